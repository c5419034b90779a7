#pragma once
// What the windows share for the whole run: the two files, the Run key, three values and the
// windows themselves. main() makes it before the windows and keeps it until they are gone, and
// hands it to each window that needs it; a test makes its own.

#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

// The help window's size at start-up, before the user resizes it.
inline constexpr QSize kHelpWindowSize{359, 335};

class TIniFile;
class TRegistry;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;

// What the other windows use of the main window, which lives in app/.
class MainWindow {
 public:
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void ResetSelection() = 0;
  virtual int SelectedRow() const = 0;  // -1 when no row is selected
  // The name the list shows in the selected row, as it was when the list was last loaded.
  virtual QString SelectedName() const = 0;

 protected:
  ~MainWindow() = default;
};

// A window that start-up leaves until it is first needed, so that the main window shows without
// waiting for windows the user may never open. Whoever owns the windows says how to make it.
template <class Form>
class WindowOnFirstUse {
 public:
  void MakeWith(std::function<Form*()> make) { m_make = std::move(make); }
  // A window made elsewhere, which is then the one used.
  WindowOnFirstUse& operator=(Form* made) {
    m_form = made;
    return *this;
  }
  Form& operator*() {
    if (!m_form) m_form = m_make();
    return *m_form;
  }
  Form* operator->() { return &**this; }
  // The window if it has been made, without making it.
  Form* Made() const { return m_form; }

 private:
  Form* m_form = nullptr;
  std::function<Form*()> m_make;
};

struct ProgramState {
  ProgramState();
  ~ProgramState();
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  // MV.pol and MV.dat beside the executable, bound by the main window's creation.
  std::unique_ptr<TIniFile> fieldList;
  std::unique_ptr<TIniFile> settingsFile;
  // The open Run key of the autostart entry: opened by the general settings dialog's creation,
  // closed and released by the main window's close; none while the dialog has not been made.
  std::unique_ptr<TRegistry> registry;
  int overlayMode = 0;  // 0 previews the fields, 1 selects an area for the editor
  QSize helpRememberedSize = kHelpWindowSize;

  // The windows, for the hand-over from one to another; the application owns them. The main
  // window is made at start-up, the others when first needed.
  MainWindow* Form1 = nullptr;
  WindowOnFirstUse<TForm3> Form3;  // overlay
  WindowOnFirstUse<TForm2> Form2;  // field editor
  WindowOnFirstUse<TForm4> Form4;  // general settings
  WindowOnFirstUse<TForm5> Form5;  // help
  WindowOnFirstUse<TForm6> Form6;  // about
};
