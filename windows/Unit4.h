#pragma once
// The general settings dialog: the monitor program's settings and the autostart entry.

#include <QGroupBox>
#include <QLabel>
#include <optional>

#include "store/Settings.h"
#include "windows/ProgramState.h"
#include "windows/vcl/Dialogs.h"
#include "windows/vcl/Form.h"
#include "windows/vcl/HotKey.h"
#include "windows/vcl/Spin.h"
#include "windows/vcl/StdCtrls.h"

// The rules of the OK procedure, on the dialog's values taken as a settings record. Each gives the
// message to show when it fails.

// A program is launched by the dwell trigger, or by the key trigger with a launch hot key.
std::optional<QString> TriggerCheck(const Settings& settings);
// No two of the launch, pause, resume and exit hot keys are equal, "no key" included; the launch
// hot key counts even while the key trigger is off.
std::optional<QString> DuplicateCheck(const Settings& settings);

// What the OK procedure does to the autostart entry.
struct AutostartStep {
  enum Kind { Set, Remove, Stop };
  Kind kind = Stop;
  QString path;  // the monitor program, when the entry is set
};
// With autostart ticked: the monitor program at monitorPath (beside this program) when it is
// there; otherwise the user is asked, and may pick it with findMonitor. Unticked: removal.
AutostartStep DecideAutostart(bool autostart, const QString& monitorPath, DialogService& dialogs,
                              const DialogService::OpenFileRequest& findMonitor);

class TForm4 : public TForm {
 public:
  explicit TForm4(ProgramState& state);

  TCheckBox* CheckBox1;  // autostart
  QLabel* Label1;
  TSpinEdit* SpinEdit1;  // polling interval
  QLabel* Label2;
  QGroupBox* GroupBox1;  // launch trigger
  TCheckBox* CheckBox2;  // dwell trigger
  TSpinEdit* SpinEdit2;  // dwell time
  QLabel* Label3;
  TCheckBox* CheckBox3;  // key trigger
  THotKey* HotKey1;      // launch
  QGroupBox* GroupBox2;  // the monitor program's own hot keys
  QLabel* Label4;
  THotKey* HotKey2;  // pause
  QLabel* Label6;
  THotKey* HotKey3;  // resume
  QLabel* Label7;
  THotKey* HotKey4;  // exit
  QLabel* Label5;
  TButton* Button2;  // OK
  TButton* Button1;  // Storno
  DialogService::OpenFileRequest OpenDialog1;

 private:
  void FormCreate();
  void FormShow();
  void FormHide();
  void FormKeyPress(QChar key);
  void Button1Click();
  void Button2Click();
  void CheckBox2Click();
  void CheckBox3Click();
  void SpinEdit2Enter();
  void HotKey1Enter();

  Settings DialogValues() const;
  ProgramState& m_state;
};
