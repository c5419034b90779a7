#include "tests/windows/WaylandOverlay.h"

#include <QApplication>
#include <QPixmap>
#include <iostream>

#include "store/FieldList.h"
#include "store/TIniFile.h"

WaylandOverlay::WaylandOverlay() {
  m_state.Form1 = &m_main;
  m_state.Form2 = &m_editor;
  m_state.Form3 = &m_overlay;
  m_overlay.SetAreaRequester(&m_editor);
  m_state.fieldList = std::make_unique<TIniFile>(m_dir.filePath("MV.pol"));
  AppendField(*m_state.fieldList, {"Roh", "/bin/true", 0x0000FF, 20, 20, 40, 30});  // red
}

QImage WaylandOverlay::Snapshot() const {
  return m_overlay.Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

// Qt's Wayland platform leaves some of its protocol objects to the end of the process; the leak
// checker of a sanitizer build reads this list of what to pass over.
extern "C" const char* __lsan_default_suppressions() { return "leak:libwayland-client.so\n"; }

int RunOnCompositor(int argc, char* argv[],
                    const std::function<QString(QProcessEnvironment& session)>& start) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) {
    QApplication listing(argc, argv);
    return RUN_ALL_TESTS();
  }
  QProcessEnvironment session;
  if (const QString failure = start(session); !failure.isEmpty()) {
    std::cerr << "No compositor: " << failure.toStdString() << '\n';
    return 1;
  }
  for (const QString& name : session.keys())
    qputenv(name.toLocal8Bit().constData(), session.value(name).toLocal8Bit());
  qputenv("QT_QPA_PLATFORM", "wayland");
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
