#include "app/StartUp.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include "app/Unit1.h"
#include "store/LockWait.h"
#include "windows/ProgramState.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/Unit6.h"
#include "windows/vcl/Application.h"

namespace {

// The desktop entry's icon drawn as a PNG, since reading an SVG would need one of Qt's optional
// parts; its size is the platform's (app/CMakeLists.txt). Read by Qt's own PNG reader: told the
// format but left to guess, Qt would still load every image plugin it has first, to ask each
// whether it reads PNG.
QIcon ProgramIcon() {
  QImageReader reader(QStringLiteral(":/app/window-icon.png"), "png");
  reader.setAutoDetectImageFormat(false);
  return QIcon(QPixmap::fromImage(reader.read()));
}

}  // namespace

void CreateForms(TApplication& application, ProgramState& state) {
  // Every window and the task bar show the program's icon.
  QApplication::setWindowIcon(ProgramIcon());
  // The window cannot answer while a save waits for a file that another program holds.
  SetLockWaitNotice([](bool waiting) {
    if (waiting)
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QGuiApplication::restoreOverrideCursor();
  });
  state.Form1 = application.CreateForm<TForm1>(state);
  state.Form2.MakeWith([&] { return application.CreateForm<TForm2>(state); });
  // The editor is made before the overlay that hands it the drawn area, so that it outlives it:
  // the application destroys the newest window first.
  state.Form3.MakeWith([&] {
    TForm2& editor = *state.Form2;
    TForm3* overlay = application.CreateForm<TForm3>(state);
    overlay->SetAreaRequester(&editor);
    return overlay;
  });
  state.Form4.MakeWith([&] { return application.CreateForm<TForm4>(state); });
  state.Form5.MakeWith([&] { return application.CreateForm<TForm5>(state); });
  state.Form6.MakeWith([&] { return application.CreateForm<TForm6>(); });
}
