#include "windows/Unit4.h"

#include <QFileInfo>
#include <QPalette>
#include <algorithm>
#include <utility>

#include "store/ProgramFiles.h"
#include "store/Registry.h"
#include "store/TIniFile.h"
#include "windows/Messages.h"
#include "windows/ProgramState.h"
#include "windows/vcl/Application.h"

namespace {

const QString kNoTrigger = QStringLiteral("Není zadáno po jaké události má být program spuštěn");
const QString kSameHotKeys = QStringLiteral("Nemohou být zadány dvě stejné klávesové skratky");
// The two lines are joined by a carriage return alone.
QString FindMonitorQuestion() {
  return QStringLiteral("Nebyl nalezen program Mivok (soubor ") + MonitorProgramFileName() +
         QStringLiteral(
             "), aby mohl být určen pro spuštění po startu Windows.\r"
             "Chcete jej nyní najít sami?");
}

// The monitor program is expected beside this program.
QString MonitorBesideUs() {
  return ExtractFilePath(Application->ExeName()) + MonitorProgramFileName();
}

// The value the spin edit would hold once the focus left it: Enter or Alt+O press OK while a typed
// value still stands unclamped, and the monitor program must never get an interval of 0.
int SpinValue(const TSpinEdit& spin) {
  return ClampSpinValue(spin.Value(), spin.MinValue(), spin.MaxValue());
}

}  // namespace

std::optional<QString> TriggerCheck(const Settings& s) {
  if (s.cas || (s.key && s.spustit != 0)) return std::nullopt;
  return kNoTrigger;
}

std::optional<QString> DuplicateCheck(const Settings& s) {
  const ShortcutCode keys[] = {s.spustit, s.stop, s.start, s.zavrit};
  for (std::size_t i = 0; i < std::size(keys); ++i)
    for (std::size_t j = i + 1; j < std::size(keys); ++j)
      if (keys[i] == keys[j]) return kSameHotKeys;
  return std::nullopt;
}

AutostartStep DecideAutostart(bool autostart, const QString& monitorPath, DialogService& dialogs,
                              const DialogService::OpenFileRequest& findMonitor) {
  if (!autostart) return {AutostartStep::Remove, {}};
  if (QFileInfo(monitorPath).isFile()) return {AutostartStep::Set, monitorPath};
  if (!dialogs.AskYesNo(FindMonitorQuestion(), kQuestionTitle)) return {};
  const std::optional<QString> chosen = dialogs.OpenFile(findMonitor);
  if (!chosen) return {};
  return {AutostartStep::Set, *chosen};
}

TForm4::TForm4(ProgramState& state)
    : CheckBox1(new TCheckBox(QStringLiteral("Spustit po startu Windows"), this)),
      Label1(new QLabel(QStringLiteral("Kontrolovat každých"), this)),
      SpinEdit1(new TSpinEdit(this)),
      Label2(new QLabel(QStringLiteral("ms"), this)),
      GroupBox1(new QGroupBox(QStringLiteral("Spustit po"), this)),
      CheckBox2(new TCheckBox(QString(), GroupBox1)),
      SpinEdit2(new TSpinEdit(GroupBox1)),
      Label3(new QLabel(QStringLiteral("ms"), GroupBox1)),
      CheckBox3(new TCheckBox(QStringLiteral("stisknutí kláves(y)"), GroupBox1)),
      HotKey1(new THotKey(GroupBox1)),
      GroupBox2(new QGroupBox(QStringLiteral("Klávesové zkratky"), this)),
      Label4(new QLabel(QStringLiteral("Pozastavit"), GroupBox2)),
      HotKey2(new THotKey(GroupBox2)),
      Label6(new QLabel(QStringLiteral("Znovu spustit"), GroupBox2)),
      HotKey3(new THotKey(GroupBox2)),
      Label7(new QLabel(QStringLiteral("Ukončit"), GroupBox2)),
      HotKey4(new THotKey(GroupBox2)),
      Label5(new QLabel(QStringLiteral("(1 sekunda = 1000 ms)"), this)),
      Button2(new TButton(QStringLiteral("&OK"), this)),
      Button1(new TButton(QStringLiteral("&Storno"), this)),
      m_state(state) {
  const std::pair<QWidget*, const char*> names[] = {
      {CheckBox1, "CheckBox1"}, {Label1, "Label1"},       {SpinEdit1, "SpinEdit1"},
      {Label2, "Label2"},       {GroupBox1, "GroupBox1"}, {CheckBox2, "CheckBox2"},
      {SpinEdit2, "SpinEdit2"}, {Label3, "Label3"},       {CheckBox3, "CheckBox3"},
      {HotKey1, "HotKey1"},     {GroupBox2, "GroupBox2"}, {Label4, "Label4"},
      {HotKey2, "HotKey2"},     {Label6, "Label6"},       {HotKey3, "HotKey3"},
      {Label7, "Label7"},       {HotKey4, "HotKey4"},     {Label5, "Label5"},
      {Button2, "Button2"},     {Button1, "Button1"},
  };
  for (const auto& [control, name] : names) control->setObjectName(QString::fromLatin1(name));
  setObjectName(QStringLiteral("Form4"));
  SetCaption(QStringLiteral("Obecné nastavení Mivok"));

  // A dialog frame: a title bar with a close box, no minimise or maximise button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

  // Geometry in the designed pixels, within the client area or within the group box.
  setFixedSize(344, 198);
  // The two check boxes are wider than designed (145 and 105), which was made for a narrower font:
  // they reach as far right as the group boxes beside and around them leave room.
  CheckBox1->setGeometry(8, 8, 185, 17);
  Label1->move(8, 32);
  SpinEdit1->setGeometry(114, 29, 60, 22);
  Label2->move(178, 32);
  GroupBox1->setGeometry(8, 56, 185, 105);
  CheckBox2->setGeometry(8, 21, 17, 17);
  SpinEdit2->setGeometry(26, 19, 60, 22);
  Label3->move(88, 22);
  CheckBox3->setGeometry(8, 55, 160, 17);
  HotKey1->setGeometry(24, 75, 153, 19);
  GroupBox2->setGeometry(200, 8, 137, 137);
  // Not above the group's contents, where the style draws the title and the frame's line.
  Label4->move(8, std::max(16, GroupBox2->contentsRect().top()));
  HotKey2->setGeometry(8, 32, 121, 19);
  Label6->move(8, 56);
  HotKey3->setGeometry(8, 72, 121, 19);
  Label7->move(8, 96);
  HotKey4->setGeometry(8, 112, 121, 19);
  Label5->move(200, 151);
  Button2->setGeometry(184, 168, 75, 25);
  Button1->setGeometry(264, 168, 75, 25);
  // The labels take the size of their text from the place they were put.
  for (QLabel* label : {Label1, Label2, Label3, Label4, Label6, Label7, Label5})
    label->adjustSize();
  CentreOnScreen();

  // The designed order within each parent, parents in the window's own order.
  QWidget* const tabOrder[] = {CheckBox1, SpinEdit1, CheckBox2, CheckBox3, HotKey1, SpinEdit2,
                               Button1,   HotKey2,   HotKey3,   HotKey4,   Button2};
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  // What a screen reader says for a field: the text of the label before or over it, with the unit
  // of a number. The dwell check box, its time and the launch hot key have none, so they are named
  // for what they set.
  SpinEdit1->setAccessibleName(QStringLiteral("Kontrolovat každých (ms)"));
  CheckBox2->setAccessibleName(QStringLiteral("Spustit po setrvání ukazatele myši"));
  SpinEdit2->setAccessibleName(QStringLiteral("Doba setrvání ukazatele myši (ms)"));
  HotKey1->setAccessibleName(QStringLiteral("Klávesová zkratka pro spuštění"));
  HotKey2->setAccessibleName(QStringLiteral("Pozastavit"));
  HotKey3->setAccessibleName(QStringLiteral("Znovu spustit"));
  HotKey4->setAccessibleName(QStringLiteral("Ukončit"));

  CheckBox2->setChecked(true);
  for (TSpinEdit* spin : {SpinEdit1, SpinEdit2}) {
    spin->SetMinValue(1);
    spin->SetMaxValue(10000);
    spin->SetValue(500);
  }
  SetDefaultButton(Button2);
  Button2->setDefault(true);

  OnShow = [this] { FormShow(); };
  OnHide = [this] { FormHide(); };
  OnKeyPress = [this](QChar key) { FormKeyPress(key); };
  Button1->OnClick = [this] { Button1Click(); };
  Button2->OnClick = [this] { Button2Click(); };
  CheckBox2->OnClick = [this] { CheckBox2Click(); };
  CheckBox3->OnClick = [this] { CheckBox3Click(); };
  SpinEdit2->OnEnter = [this] { SpinEdit2Enter(); };
  HotKey1->OnEnter = [this] { HotKey1Enter(); };

  FormCreate();
}

void TForm4::FormCreate() {
  // The main window's close closes and releases the Run key.
  m_state.registry = std::make_unique<TRegistry>();
  m_state.registry->OpenRunKey();
  OpenDialog1.title = QStringLiteral("Najít program Mivok");
  OpenDialog1.filter =
      QStringLiteral("Spustitelné soubory (") + ExecutableFilePattern() + QStringLiteral(")");
  OpenDialog1.fileName = MonitorBesideUs();
  OpenDialog1.initialDir = ExtractFilePath(OpenDialog1.fileName);
}

void TForm4::FormShow() {
  const TIniFile& file = *m_state.settingsFile;
  if (!file.Readable()) ShowMessage(CannotReadMessage(file.FileName()));
  const Settings s = LoadSettings(file);
  CheckBox1->SetChecked(s.autostart);
  SpinEdit1->SetValue(s.kontrola);
  CheckBox2->SetChecked(s.cas);
  CheckBox2Click();
  CheckBox3->SetChecked(s.key);
  CheckBox3Click();
  SpinEdit2->SetValue(s.pocas);
  HotKey1->SetHotKey(HotKeyWordFromShortcut(s.spustit));
  HotKey2->SetHotKey(HotKeyWordFromShortcut(s.stop));
  HotKey3->SetHotKey(HotKeyWordFromShortcut(s.start));
  HotKey4->SetHotKey(HotKeyWordFromShortcut(s.zavrit));
  // The window would give the keys back to the control that had them when it was last hidden; a
  // hot-key field there would take Esc and Alt+letters as its key instead of leaving the dialog.
  CheckBox1->setFocus();
}

void TForm4::FormHide() { ShowInPlaceOf(*m_state.Form1, *this); }

void TForm4::FormKeyPress(QChar key) { CloseOnEscape(key); }

void TForm4::Button1Click() { Close(); }

void TForm4::Button2Click() {
  const Settings s = DialogValues();
  if (const std::optional<QString> failure = TriggerCheck(s)) {
    ShowMessage(*failure);
    return;
  }
  // The question and the file dialog are part of what the user decides with OK, so they come
  // before anything is written.
  const AutostartStep step =
      DecideAutostart(s.autostart, MonitorBesideUs(), Dialogs(), OpenDialog1);
  if (step.kind == AutostartStep::Stop) return;
  if (const std::optional<QString> failure = DuplicateCheck(s)) {
    ShowMessage(*failure);
    return;
  }
  if (step.kind == AutostartStep::Set) {
    if (const std::optional<QString> refusal = m_state.registry->AutostartPathRefusal(step.path)) {
      ShowMessage(*refusal);
      return;
    }
  }
  TIniFile& file = *m_state.settingsFile;
  try {
    SaveSettings(file, s);
  } catch (const EIniFileException&) {
    ShowMessage(CannotWriteMessage(file.FileName(), QStringLiteral(", nastavení nebylo uloženo.")));
    return;
  }
  // The entry changes only after the save: a refused or failed save says that nothing was saved,
  // and the entry must not say otherwise. A failure to set it goes to the handler of uncaught
  // errors with the settings already saved, and the dialog stays open for another try.
  if (step.kind == AutostartStep::Set) {
    m_state.registry->SetAutostartEntry(step.path);
  } else {
    m_state.registry->RemoveAutostartEntry();
  }
  Close();
}

void TForm4::CheckBox2Click() {
  const bool ticked = CheckBox2->Checked();
  SpinEdit2->setEnabled(ticked);
  QPalette palette = SpinEdit2->palette();
  palette.setColor(QPalette::Base,
                   ticked ? QPalette().color(QPalette::Base) : QPalette().color(QPalette::Button));
  SpinEdit2->setPalette(palette);
}

void TForm4::CheckBox3Click() { HotKey1->setEnabled(CheckBox3->Checked()); }

void TForm4::SpinEdit2Enter() { CheckBox2->SetChecked(true); }

void TForm4::HotKey1Enter() { CheckBox3->SetChecked(true); }

Settings TForm4::DialogValues() const {
  Settings s;
  s.autostart = CheckBox1->Checked();
  s.kontrola = SpinValue(*SpinEdit1);
  s.cas = CheckBox2->Checked();
  s.key = CheckBox3->Checked();
  s.pocas = SpinValue(*SpinEdit2);
  s.spustit = ShortcutFromHotKeyWord(HotKey1->HotKey());
  s.stop = ShortcutFromHotKeyWord(HotKey2->HotKey());
  s.start = ShortcutFromHotKeyWord(HotKey3->HotKey());
  s.zavrit = ShortcutFromHotKeyWord(HotKey4->HotKey());
  return s;
}
