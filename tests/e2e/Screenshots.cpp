// The README's screenshots: every window of the real program, on a desktop of its own, reached by
// the same steps as the end-to-end tests. scripts/screenshots.sh builds and runs this.
//
//   mvscreenshots <folder> [<Windows folder>]
//     writes main-window.png, editor.png, overlay-selection.png, overlay-preview.png,
//     settings.png, help.png and about.png; of the deployed Windows build under Wine when its
//     folder is given (scripts/screenshots.sh --windows).

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSet>
#include <iostream>

#include "tests/e2e/MVsetupCopy.h"
#include "tests/e2e/VirtualDesktop.h"

namespace {

// A window is ready for its picture once it has painted: two grabs in a row are the same.
QImage SettledPicture(VirtualDesktop& desktop, const QRect& area) {
  QImage previous;
  QImage picture;
  desktop.WaitFor(
      [&] {
        previous = picture;
        picture = desktop.GrabScreen().copy(area);
        return picture == previous;
      },
      QStringLiteral("the screen to settle"));
  return picture;
}

// With a palette where the picture has no more than 256 colours, which keeps the file small.
void Save(const QImage& picture, const QString& path) {
  QSet<QRgb> colours;
  for (int y = 0; y < picture.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < picture.width(); ++x) colours.insert(line[x] | 0xFF000000u);
  }
  const QImage stored = colours.size() <= 256
                            ? picture.convertToFormat(QImage::Format_Indexed8,
                                                      QList<QRgb>(colours.begin(), colours.end()),
                                                      Qt::ThresholdDither)
                            : picture.convertToFormat(QImage::Format_RGB888);
  if (!stored.save(path)) throw DriveError("cannot write " + path.toStdString());
  std::cout << path.toStdString() << '\n';
}

void TakeWindow(VirtualDesktop& desktop, WindowId window, const QString& path) {
  Save(SettledPicture(desktop, desktop.Geometry(window, true)), path);
}

void TakeScreen(VirtualDesktop& desktop, const QString& path) {
  Save(SettledPicture(desktop, QRect(QPoint(0, 0), desktop.GrabScreen().size())), path);
}

// The programs the fields start, as the system names them.
struct Programs {
  QString notes;
  QString calculator;
  QString screenSaver;
  QString browser;
};

void TourSteps(VirtualDesktop& desktop, MVsetupCopy& copy, const Programs& programs,
               const QDir& folder) {
  const QString calculator = QStringLiteral("Kalkulačka");
  copy.WriteFields({
      {QStringLiteral("Poznámkový blok"), programs.notes, 255, 0, 0, 120, 80},
      {calculator, programs.calculator, 0x00B000, 904, 0, 120, 80},
      {QStringLiteral("Spořič obrazovky"), programs.screenSaver, 0xD07000, 0, 748, 1024, 20},
  });
  // The pointer out of the way of the windows.
  desktop.MouseMove({1000, 600});

  const WindowId mainWindow = copy.Start();
  TakeWindow(desktop, mainWindow, folder.filePath(QStringLiteral("main-window.png")));
  copy.SelectRow(1);
  TakeWindow(desktop, copy.EditSelected(calculator), folder.filePath(QStringLiteral("editor.png")));
  copy.CloseToMainWindow(EditFieldTitle(calculator), QStringLiteral("Escape"));
  TakeWindow(desktop, copy.OpenSettingsFromMenu(), folder.filePath(QStringLiteral("settings.png")));
  copy.CloseToMainWindow(kSettingsTitle, QStringLiteral("Escape"));

  // The help window stays open beside the others, so the overlay's snapshot of the screen shows
  // it under the fields.
  const WindowId help = copy.OpenHelp();
  TakeWindow(desktop, help, folder.filePath(QStringLiteral("help.png")));
  // Clear of the main window and the editor: the part of it that they covered would show their
  // old pixels in the snapshot, taken before the program has repainted it.
  desktop.MoveWindow(help, {10, 200});
  // A click on the main window's title bar brings it back to the front.
  const QRect mainArea = desktop.Geometry(mainWindow, false);
  desktop.MouseMove({mainArea.center().x(), mainArea.top() - 8});
  desktop.MouseDown();
  desktop.MouseUp();
  desktop.WaitUntilActive(mainWindow);
  copy.OpenNewField();
  copy.TypeNameAndProgram(QStringLiteral("Prohlížeč"), programs.browser);
  copy.StartAreaSelection();
  copy.PressAndDrag({500, 250}, {820, 430});
  TakeScreen(desktop, folder.filePath(QStringLiteral("overlay-selection.png")));
  copy.ReleaseDrag(kNewFieldTitle);
  // The editor closes without saving.
  copy.CloseToMainWindow(kNewFieldTitle, QStringLiteral("Escape"));
  copy.OpenPreview();
  desktop.MouseMove({950, 40});  // on the calculator's field, which the readout names
  TakeScreen(desktop, folder.filePath(QStringLiteral("overlay-preview.png")));
  copy.ClosePreview();

  TakeWindow(desktop, copy.OpenAbout(), folder.filePath(QStringLiteral("about.png")));
  copy.CloseToMainWindow(kAboutTitle, QStringLiteral("Return"));
  if (copy.Quit() != 0)
    throw DriveError("MVsetup ended with an error: " + copy.Output().toStdString());
}

// A step that fails says what MVsetup printed as well.
void Tour(VirtualDesktop& desktop, MVsetupCopy& copy, const Programs& programs,
          const QDir& folder) {
  try {
    TourSteps(desktop, copy, programs, folder);
  } catch (const DriveError& error) {
    throw DriveError(std::string(error.what()) + "\nMVsetup printed:\n" +
                     copy.Output().toStdString());
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: mvscreenshots <folder> [<deployed Windows folder>]\n";
    return 2;
  }
  try {
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists()) throw DriveError(std::string("no folder ") + argv[1]);
    VirtualDesktop desktop(QSize(1024, 768));
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    if (argc == 2) {
      MVsetupCopy copy(desktop);
      Tour(desktop, copy,
           {QStringLiteral("/usr/bin/mousepad"), QStringLiteral("/usr/bin/galculator"),
            QStringLiteral("/usr/bin/xscreensaver-command -activate"),
            QStringLiteral("/usr/bin/firefox")},
           folder);
    } else {
      MVsetupCopy copy(desktop, UnderWine{QString::fromLocal8Bit(argv[2])});
      Tour(desktop, copy,
           {QStringLiteral("C:\\Windows\\notepad.exe"), QStringLiteral("C:\\Windows\\calc.exe"),
            QStringLiteral("C:\\Windows\\System32\\scrnsave.scr /s"),
            QStringLiteral("iexplore.exe")},
           folder);
    }
    return 0;
  } catch (const DriveError& error) {
    std::cerr << "mvscreenshots: " << error.what() << '\n';
    return 1;
  }
}
