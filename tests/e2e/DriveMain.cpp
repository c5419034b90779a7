// The main function of the tests that drive a program on a desktop of their own: the desktop
// made once for every case, and a picture of the screen left for each failed check.

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <iostream>

#include "tests/e2e/VirtualDesktop.h"

namespace {

// A failed check leaves a picture of the screen in the test's output folder and says what
// windows were up.
class FailureRecorder : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& test) override {
    // A case of a table is named "<name>/<row>"; its picture stays in the one folder.
    m_test = QString::fromUtf8(test.test_suite_name()) + u'.' + QString::fromUtf8(test.name());
    m_test.replace(u'/', u'-');
    m_failures = 0;
  }

  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    VirtualDesktop* desktop = VirtualDesktop::Current();
    if (!result.failed() || !desktop) return;
    const QString folder = qEnvironmentVariable("MV_E2E_OUTPUT", QStringLiteral("e2e-output"));
    QDir().mkpath(folder);
    const QString path =
        QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(m_test).arg(++m_failures));
    try {
      const bool saved = desktop->GrabScreen().save(path);
      std::cout << (saved ? "screen saved in " : "could not save the screen in ")
                << path.toStdString() << "\nvisible windows:\n";
      for (const QString& window : desktop->VisibleWindows())
        std::cout << "  " << window.toStdString() << '\n';
    } catch (const DriveError& error) {
      std::cout << "no report of the desktop: " << error.what() << '\n';
    }
  }
  QString m_test;
  int m_failures = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the cases needs no desktop.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  try {
    VirtualDesktop desktop(QSize(1280, 1024));
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailureRecorder);
    return RUN_ALL_TESTS();
  } catch (const DriveError& error) {
    std::cerr << argv[0] << ": " << error.what() << '\n';
    return 1;
  }
}
