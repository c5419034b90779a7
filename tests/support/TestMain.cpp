// The main of every widget test: one QApplication for the whole run.

#include <gtest/gtest.h>

#include <QApplication>

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform cannot raise windows and says so at every show; nothing else is hidden.
void QuietOffscreenRaise(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text == QLatin1String("This plugin does not support raise()")) return;
  previousHandler(type, context, text);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  previousHandler = qInstallMessageHandler(QuietOffscreenRaise);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
