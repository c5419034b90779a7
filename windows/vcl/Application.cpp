#include "windows/vcl/Application.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QScreen>
#include <cstdio>

#include "windows/vcl/AccessibleControls.h"
#include "windows/vcl/Dialogs.h"
#include "windows/vcl/Form.h"
#include "windows/vcl/Guard.h"
#include "windows/vcl/MenuBarArrow.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// The windows were designed in MS Sans Serif with a character height of 11 pixels; Liberation Sans
// (Arial's metrics) at the same pixel size keeps their captions within their designed sizes.
QFont DesignedFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

// Qt 6 looks up the words of the file list's type column under QAbstractFileIconProvider, and its
// Czech translation still holds them under QFileDialog only, so a folder's type would read
// "Folder". Installed after Qt's translation, this one is asked first and answers only these.
struct FileTypeWord {
  const char* english;
  const char* czech;
};
constexpr FileTypeWord kFileTypeWords[] = {
    {"Folder", "Složka"},
    {"Drive", "Disková jednotka"},  // the root folder
    {"Shortcut", "Odkaz"},          // a link whose target is gone
    {"Unknown", "Neznámý"},         // a device or a socket
};

QString MessageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Neznámá chyba");
  }
}

}  // namespace

QString MissingQtTexts::translate(const char* context, const char* sourceText, const char*,
                                  int) const {
  if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
  for (const FileTypeWord& word : kFileTypeWords)
    if (qstrcmp(sourceText, word.english) == 0) return QString::fromUtf8(word.czech);
  return {};
}

TApplication::TApplication(QString exeName, QStringList arguments)
    : m_exeName(std::move(exeName)),
      m_arguments(std::move(arguments)),
      m_title(QFileInfo(m_exeName).completeBaseName()),
      m_previousLocale(QLocale()),
      m_previousFont(QApplication::font()) {
  Application = this;
  Screen = &m_screen;
  SetUncaughtErrorHandler([this](std::exception_ptr error) { HandleException(error); });
  // Yes and No, and the file and colour dialogs, speak Czech like the rest of the program, and
  // write numbers, sizes and dates the Czech way whatever the system's locale.
  QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
  if (m_qtTexts.load(QStringLiteral("qtbase_cs"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      m_qtTexts.load(QStringLiteral("qtbase_cs"), ExtractFilePath(m_exeName) + "translations")) {
    QCoreApplication::installTranslator(&m_qtTexts);
  }
  QCoreApplication::installTranslator(&m_missingQtTexts);
  // Before the font: a new style gives menus the desktop's menu font again.
  ReadMenuBarArrowWhenDrawn();
  QApplication::setFont(DesignedFont());
  // Windows come and go by hiding; only the main window's close ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  // A window's menu bar stays in the window, as on Windows, also where the desktop shows a global
  // menu; nor does Qt then ask the session bus whether there is one as each menu bar is made.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  InstallAccessibleControls();
}

TApplication::~TApplication() {
  while (!m_forms.empty()) m_forms.pop_back();
  RemoveAccessibleControls();
  m_screen.SetCursor(crDefault);
  QCoreApplication::removeTranslator(&m_missingQtTexts);
  QCoreApplication::removeTranslator(&m_qtTexts);
  QLocale::setDefault(m_previousLocale);
  QApplication::setFont(m_previousFont);
  SetUncaughtErrorHandler(nullptr);
  Screen = nullptr;
  Application = nullptr;
}

QString TApplication::ParamStr(int index) const {
  if (index == 0) return m_exeName;
  return m_arguments.value(index - 1);
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::Adopt(std::unique_ptr<TForm> form) {
  if (!m_mainForm) {
    m_mainForm = form.get();
    m_mainForm->EndProgramOnClose([this] { Terminate(); });
  }
  m_forms.push_back(std::move(form));
}

void TApplication::ShowMainForm() {
  if (!m_mainForm) return;
  try {
    m_mainForm->Show();
  } catch (...) {
    m_mainFormFailed = true;
    HandleException(std::current_exception(), true);
    Terminate();
  }
}

int TApplication::Run() {
  ShowMainForm();
  if (m_mainFormFailed) return 1;
  if (m_terminated || !m_mainForm) return 0;
  return QApplication::exec();
}

void TApplication::Terminate() {
  m_terminated = true;
  QCoreApplication::exit(0);
}

void TApplication::HandleException(std::exception_ptr error, bool ending) noexcept {
  try {
    // An hourglass set before the failure would stay over every window.
    m_screen.SetCursor(crDefault);
    QString text = UncaughtErrorText(MessageOf(error));
    if (ending) text += QStringLiteral("\nHlavní okno nelze zobrazit, program bude ukončen.");
    Dialogs().ShowError(m_title, text);
  } catch (...) {
    // The box itself failed; stderr is the last place left to tell.
    std::fputs("MVsetup: an error could not be shown\n", stderr);
  }
}

int TScreen::Width() const { return QGuiApplication::primaryScreen()->geometry().width(); }

int TScreen::Height() const { return QGuiApplication::primaryScreen()->geometry().height(); }

void TScreen::SetCursor(int cursor) {
  if (cursor == m_cursor) return;
  m_cursor = cursor;
  if (cursor == crDefault) {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    return;
  }
  const QCursor shape(cursor == crCross ? Qt::CrossCursor : Qt::WaitCursor);
  if (QGuiApplication::overrideCursor()) {
    QGuiApplication::changeOverrideCursor(shape);
  } else {
    QGuiApplication::setOverrideCursor(shape);
  }
}

// The executable's path comes in the platform's own form, as the file messages show it; "/"
// separates on every platform.
QString ExtractFilePath(const QString& fileName) {
  return fileName.left(
      std::max(fileName.lastIndexOf('/'), fileName.lastIndexOf(QDir::separator())) + 1);
}

void ShowMessage(const QString& text) {
  Dialogs().ShowMessage(Application ? Application->Title() : QString(), text);
}

QString UncaughtErrorText(const QString& message) {
  if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
  return message;
}
