#pragma once
// The application's style swapped for a test's own and put back when the test ends, however it
// ends. The style is put back as the object it was, not by its name: the program's style stands in
// front of Qt's, and no name makes it again.

#include <QApplication>
#include <QStyle>

class StyleForTheTest {
 public:
  explicit StyleForTheTest(QStyle* style) : m_before(QApplication::style()) {
    m_before->setParent(nullptr);  // or QApplication would delete it for the new one
    QApplication::setStyle(style);
  }
  ~StyleForTheTest() { QApplication::setStyle(m_before); }
  StyleForTheTest(const StyleForTheTest&) = delete;
  StyleForTheTest& operator=(const StyleForTheTest&) = delete;

 private:
  QStyle* m_before;
};
