#pragma once
// The application and screen objects that the windows rely on: title, executable path, first
// argument, pending-event processing, the message box, the handler of uncaught errors, the
// application-wide pointer shape and the primary display's size.

#include <QFont>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

class TForm;

// The application-wide pointer shapes, by their codes.
inline constexpr int crDefault = 0;
inline constexpr int crCross = -3;
inline constexpr int crHourGlass = -11;

class TScreen {
 public:
  int Width() const;   // of the primary display, in pixels
  int Height() const;  // of the primary display, in pixels
  int Cursor() const { return m_cursor; }
  // Any shape but crDefault overrides the pointer of every control until crDefault is set again.
  void SetCursor(int cursor);

 private:
  int m_cursor = crDefault;
};

// The Czech texts that Qt's own dialogs ask for and Qt's Czech translation lacks; every other text
// is left to that translation.
class MissingQtTexts final : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override;
};

class TApplication {
 public:
  // Needs a QApplication. exeName is the executable's full path, arguments the command line
  // without the program name. Puts the Czech locale, Qt's Czech texts and the program's font in
  // place.
  TApplication(QString exeName, QStringList arguments);
  ~TApplication();  // destroys the windows, the newest first
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  const QString& Title() const { return m_title; }
  void SetTitle(const QString& title) { m_title = title; }
  const QString& ExeName() const { return m_exeName; }
  // 0 gives the executable's path, n the n-th argument; the empty text when there is none.
  QString ParamStr(int index) const;
  // Runs every pending event, so that other handlers run nested inside the caller.
  void ProcessMessages();

  // Creates a window, hidden. The first one created is the main window: closing it ends the
  // program.
  template <class Form, class... Arguments>
  Form* CreateForm(Arguments&&... arguments) {
    auto form = std::make_unique<Form>(std::forward<Arguments>(arguments)...);
    Form* created = form.get();
    Adopt(std::move(form));
    return created;
  }
  TForm* MainForm() const { return m_mainForm; }

  // Shows the main window, as the event loop does first. When it cannot be shown, the user is told
  // why and that the program ends, and it ends: it would go on with no window at all.
  void ShowMainForm();
  // Shows the main window and runs the event loop until the main window closes; 1 when the main
  // window could not be shown.
  int Run();
  void Terminate();
  bool Terminated() const { return m_terminated; }

  // The box of the handler of uncaught errors, with the pointer back to its usual shape; the
  // caller goes on afterwards. `ending` adds that the program now ends.
  void HandleException(std::exception_ptr error, bool ending = false) noexcept;

 private:
  void Adopt(std::unique_ptr<TForm> form);

  QString m_exeName;
  QStringList m_arguments;
  QString m_title;
  QTranslator m_qtTexts;
  MissingQtTexts m_missingQtTexts;
  QLocale m_previousLocale;
  QFont m_previousFont;
  TScreen m_screen;
  std::vector<std::unique_ptr<TForm>> m_forms;
  TForm* m_mainForm = nullptr;
  bool m_terminated = false;
  bool m_mainFormFailed = false;
};

// Both exist while a TApplication does.
extern TApplication* Application;
extern TScreen* Screen;

// The directory part of a path, with its trailing separator.
QString ExtractFilePath(const QString& fileName);
// A box with the text and one OK button, titled with the application title.
void ShowMessage(const QString& text);
// What the box of uncaught errors shows for an error's message: a full stop is added when the
// last character sorts after ".".
QString UncaughtErrorText(const QString& message);
