#include "windows/Unit2.h"

#include <QDir>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <algorithm>
#include <array>
#include <utility>

#include "store/FieldList.h"
#include "store/TIniFile.h"
#include "windows/DesktopScreens.h"
#include "windows/FieldRules.h"
#include "windows/Messages.h"
#include "windows/PresetArrows.h"
#include "windows/ProgramState.h"
#include "windows/Unit3.h"
#include "windows/vcl/Application.h"
#include "windows/vcl/Dialogs.h"

namespace {

// The open-file dialog offers the executables first and every file second. A program on Linux
// has no such suffix and shows under every file only.
const QString kProgramFilter =
    QStringLiteral("Spustitelné (*.exe;*.com;*.bat)|*.exe;*.com;*.bat|Všechny soubory (*.*)|*.*");

// The preset buttons keep Esc to themselves: the editor closes on Esc only from its other
// controls.
class PresetButton final : public TButton {
 public:
  explicit PresetButton(QWidget* parent) : TButton(QString(), parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape)
      event->accept();
    else
      TButton::keyPressEvent(event);
  }
};

}  // namespace

TForm2::TForm2(ProgramState& state)
    : Label6(new QLabel(QStringLiteral("Název:"), this)),
      Edit2(new TEdit(this)),
      Label7(new QLabel(QStringLiteral("Barva:"), this)),
      Button5(new TButton(QStringLiteral("&Změnit"), this)),
      Panel1(new TPanel(this)),
      Label1(new QLabel(QStringLiteral("Program:"), this)),
      Edit1(new TEdit(this)),
      Button1(new TButton(QStringLiteral("&Procházet..."), this)),
      GroupBox1(new QGroupBox(QStringLiteral("Souřadnice"), this)),
      Label3(new QLabel(QStringLiteral("x="), GroupBox1)),
      SpinEdit1(new TSpinEdit(GroupBox1)),
      Label2(new QLabel(QStringLiteral("y="), GroupBox1)),
      SpinEdit2(new TSpinEdit(GroupBox1)),
      Label5(new QLabel(QStringLiteral("šířka="), GroupBox1)),
      SpinEdit3(new TSpinEdit(GroupBox1)),
      Label4(new QLabel(QStringLiteral("výška="), GroupBox1)),
      SpinEdit4(new TSpinEdit(GroupBox1)),
      Button2(new TButton(QStringLiteral("&Určit..."), GroupBox1)),
      BitBtn1(new PresetButton(GroupBox1)),
      BitBtn2(new PresetButton(GroupBox1)),
      BitBtn3(new PresetButton(GroupBox1)),
      BitBtn4(new PresetButton(GroupBox1)),
      BitBtn5(new PresetButton(GroupBox1)),
      BitBtn6(new PresetButton(GroupBox1)),
      BitBtn7(new PresetButton(GroupBox1)),
      BitBtn8(new PresetButton(GroupBox1)),
      Button3(new TButton(QStringLiteral("&OK"), this)),
      Button4(new TButton(QStringLiteral("&Storno"), this)),
      m_state(state) {
  const std::pair<QWidget*, const char*> names[] = {
      {Label6, "Label6"},       {Edit2, "Edit2"},         {Label7, "Label7"},
      {Button5, "Button5"},     {Panel1, "Panel1"},       {Label1, "Label1"},
      {Edit1, "Edit1"},         {Button1, "Button1"},     {GroupBox1, "GroupBox1"},
      {Label3, "Label3"},       {SpinEdit1, "SpinEdit1"}, {Label2, "Label2"},
      {SpinEdit2, "SpinEdit2"}, {Label5, "Label5"},       {SpinEdit3, "SpinEdit3"},
      {Label4, "Label4"},       {SpinEdit4, "SpinEdit4"}, {Button2, "Button2"},
      {BitBtn1, "BitBtn1"},     {BitBtn2, "BitBtn2"},     {BitBtn3, "BitBtn3"},
      {BitBtn4, "BitBtn4"},     {BitBtn5, "BitBtn5"},     {BitBtn6, "BitBtn6"},
      {BitBtn7, "BitBtn7"},     {BitBtn8, "BitBtn8"},     {Button3, "Button3"},
      {Button4, "Button4"},
  };
  for (const auto& [control, name] : names) control->setObjectName(QString::fromLatin1(name));
  setObjectName(QStringLiteral("Form2"));

  // A dialog frame: a title bar with a close box, no minimise or maximise button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

  // Geometry in the designed pixels, within the client area or, below GroupBox1, within it.
  setFixedSize(kDesignedWidth, 262);
  Label6->move(8, 8);
  Edit2->setGeometry(8, 24, 137, 21);
  Label7->move(152, 8);
  Button5->setGeometry(152, 24, 51, 25);
  Panel1->setGeometry(208, 24, 17, 25);
  Label1->move(8, 48);
  Edit1->setGeometry(8, 64, 137, 21);
  Button1->setGeometry(152, 64, 75, 25);
  GroupBox1->setGeometry(8, 96, 217, 129);
  Label3->move(32, 24);
  SpinEdit1->setGeometry(48, 22, 81, 22);
  Label2->move(32, 48);
  SpinEdit2->setGeometry(48, 46, 81, 22);
  Label5->move(12, 72);
  SpinEdit3->setGeometry(48, 70, 81, 22);
  Label4->move(8, 96);
  SpinEdit4->setGeometry(48, 94, 81, 22);
  Button2->setGeometry(136, 96, 75, 25);
  BitBtn1->setGeometry(136, 24, 22, 22);
  BitBtn2->setGeometry(158, 24, 22, 22);
  BitBtn3->setGeometry(180, 24, 22, 22);
  BitBtn4->setGeometry(136, 46, 22, 22);
  BitBtn5->setGeometry(180, 46, 22, 22);
  BitBtn6->setGeometry(136, 68, 22, 22);
  BitBtn7->setGeometry(158, 68, 22, 22);
  BitBtn8->setGeometry(180, 68, 22, 22);
  Button3->setGeometry(72, 232, 75, 25);
  Button4->setGeometry(152, 232, 75, 25);
  // The labels take the size of their text from the place they were put.
  for (QLabel* label : {Label6, Label7, Label1, Label3, Label2, Label5, Label4})
    label->adjustSize();
  CentreOnScreen();

  QWidget* const tabOrder[] = {Edit2,     Button5,   Edit1,     Button1, SpinEdit1,
                               SpinEdit2, SpinEdit3, SpinEdit4, Button2, BitBtn1,
                               BitBtn2,   BitBtn3,   BitBtn4,   BitBtn5, BitBtn6,
                               BitBtn7,   BitBtn8,   Button3,   Button4};
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  // The longest text the file gives back; a longer name would lose the field's data.
  Edit2->setMaxLength(kLongestProfileText);
  Panel1->SetColor(kColorRed);
  // Until the first show each maximum equals its minimum, which lets any value in.
  for (TSpinEdit* extent : {SpinEdit3, SpinEdit4}) {
    extent->SetMinValue(1);
    extent->SetMaxValue(1);
    extent->SetValue(1);
  }
  SetDefaultButton(Button3);
  Button3->setDefault(true);

  // What a screen reader says for a field: the text of the label over or before it, with the unit
  // of a number. The arrow buttons and the colour swatch have no text, so they are named for what
  // they stand for; the swatch says its colour after its name.
  Edit2->setAccessibleName(QStringLiteral("Název"));
  Edit1->setAccessibleName(QStringLiteral("Program"));
  Panel1->setAccessibleName(QStringLiteral("Zvolená barva"));
  SpinEdit1->setAccessibleName(QStringLiteral("x, levý okraj (v pixelech)"));
  SpinEdit2->setAccessibleName(QStringLiteral("y, horní okraj (v pixelech)"));
  SpinEdit3->setAccessibleName(QStringLiteral("šířka (v pixelech)"));
  SpinEdit4->setAccessibleName(QStringLiteral("výška (v pixelech)"));

  m_presets = {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7, BitBtn8};
  const QString presetNames[kPresetCount] = {
      QStringLiteral("Levý horní roh"),  QStringLiteral("Horní okraj"),
      QStringLiteral("Pravý horní roh"), QStringLiteral("Levý okraj"),
      QStringLiteral("Pravý okraj"),     QStringLiteral("Levý dolní roh"),
      QStringLiteral("Dolní okraj"),     QStringLiteral("Pravý dolní roh")};
  for (int preset = 0; preset < kPresetCount; ++preset) {
    TButton* button = m_presets[std::size_t(preset)];
    button->setIcon(QIcon(QPixmap::fromImage(PresetArrowImage(preset))));
    button->setIconSize(QSize(16, 16));
    button->setAccessibleName(presetNames[preset]);
    button->OnClick = [this, preset] { PresetClick(preset); };
  }

  OnShow = [this] { FormShow(); };
  OnClose = [this] { FormClose(); };
  OnKeyPress = [this](QChar key) { FormKeyPress(key); };
  Button1->OnClick = [this] { Button1Click(); };
  Button2->OnClick = [this] { Button2Click(); };
  Button3->OnClick = [this] { Button3Click(); };
  Button4->OnClick = [this] { Button4Click(); };
  Button5->OnClick = [this] { Button5Click(); };
  SpinEdit1->OnChange = [this] { SpinEdit1Change(); };
  SpinEdit2->OnChange = [this] { SpinEdit2Change(); };
}

void TForm2::FormShow() {
  // The ranges follow the desktop as it is now, every screen of it; the values are left as they
  // are, so that a field kept beyond today's screens is not moved by being opened.
  const QRect desktop = DesktopNow().Bounds();
  SpinEdit1->SetMinValue(desktop.left());
  SpinEdit1->SetMaxValue(desktop.right());
  SpinEdit2->SetMinValue(desktop.top());
  SpinEdit2->SetMaxValue(desktop.bottom());
  SpinEdit3->SetMaxValue(desktop.width());
  SpinEdit4->SetMaxValue(desktop.height());
  FitCaption();
  MarkSharedEdges();
  Edit2->setFocus();
}

// Moved to another monitor, the editor offers that monitor's presets.
void TForm2::moveEvent(QMoveEvent* event) {
  TForm::moveEvent(event);
  if (isVisible()) MarkSharedEdges();
}

void TForm2::MarkSharedEdges() {
  const DesktopUnits desktop = DesktopNow();
  std::vector<QRect> screens;
  for (std::size_t i = 0; i < desktop.Count(); ++i) screens.push_back(desktop.Area(i));
  const std::array<bool, kPresetCount> shared = PresetsOnSharedEdges(screens, ScreenIndexOf(*this));
  for (int preset = 0; preset < kPresetCount; ++preset) {
    const bool corner = PresetDirection(preset).manhattanLength() == 2;
    m_presets[std::size_t(preset)]->setToolTip(
        !shared[std::size_t(preset)] ? QString()
        : corner                     ? QStringLiteral(
                                           "Roh na okraji, který tento monitor sdílí s vedlejším: ukazatel myši se "
                                                               "v něm nezastaví, ale přejde na vedlejší monitor, takže pole velké jeden "
                                                               "bod v tomto rohu se téměř nespustí; použijte roh na vnějším okraji nebo "
                                                               "pole větší.")
                 : QStringLiteral(
                       "Okraj, který tento monitor sdílí s vedlejším: ukazatel myši se na něm "
                       "nezastaví, ale přejde na vedlejší monitor, takže pole široké jeden bod "
                       "podél tohoto okraje se téměř nespustí; použijte vnější okraj nebo pole "
                       "širší."));
  }
}

void TForm2::FitCaption() {
  // A long field name would make the title bar cut the caption; the window grows about its centre
  // to show it whole, up to its screen's width, and the controls keep their places.
  const int wanted = std::clamp(TitleBarWidth(Caption()) - kFixedFrame.width(), kDesignedWidth,
                                screen()->geometry().width() - kFixedFrame.width());
  if (wanted == width()) return;
  const int left = x() - (wanted - width()) / 2;
  setFixedWidth(wanted);
  move(left, y());
}

void TForm2::SetStoredArea(const FieldRect& area) {
  SpinEdit1->SetText(QString::number(area.x));
  SpinEdit2->SetText(QString::number(area.y));
  SpinEdit3->SetText(QString::number(area.s));
  SpinEdit4->SetText(QString::number(area.v));
}

void TForm2::TakeDrawnArea(const QRect& area) {
  SpinEdit1->SetValue(area.x());
  SpinEdit2->SetValue(area.y());
  SpinEdit3->SetValue(area.width());
  SpinEdit4->SetValue(area.height());
}

void TForm2::ComeBackFromOverlay() {
  Show();
  Button3->setFocus();
}

void TForm2::FormClose() {
  m_state.Form1->ResetSelection();
  m_state.Form1->Show();
}

void TForm2::FormKeyPress(QChar key) { CloseOnEscape(key); }

void TForm2::Button1Click() {
  DialogService::OpenFileRequest request;
  request.UseVclFilter(kProgramFilter);
  request.fileName = Edit1->text();
  if (const std::optional<QString> chosen = Dialogs().OpenFile(request))
    Edit1->SetText(QDir::toNativeSeparators(*chosen));
}

void TForm2::Button2Click() {
  Screen->SetCursor(crHourGlass);
  Hide();
  m_state.Form1->Hide();
  m_state.overlayMode = 1;
  // The windows just hidden must be gone from the screen before the overlay takes its snapshot.
  Application->ProcessMessages();
  ShowInPlaceOf(*m_state.Form3, *this);
}

void TForm2::Button3Click() {
  const bool newField = IsNewFieldCaption(Caption());
  const int position = m_state.Form1->SelectedRow() + 1;
  const std::optional<int> own = newField ? std::nullopt : std::optional<int>(position);
  TIniFile& list = *m_state.fieldList;
  // Nothing is written then; the main window shows the list as it is now.
  auto listChanged = [this] {
    ShowMessage(FileMessages::kListChangedNotSaved);
    Close();
  };
  // Before the name is checked, since the field's own name counts as another's where the
  // positions have moved.
  if (!newField && list.Readable() && !HoldsNameAt(list, position, m_state.Form1->SelectedName())) {
    listChanged();
    return;
  }
  if (const std::optional<QString> refusal =
          FirstRefusal(list, Edit1->text(), Edit2->text(), own)) {
    ShowMessage(*refusal);
    return;
  }
  ActiveField field;
  field.name = Edit2->text();
  field.program = Edit1->text();
  field.color = Panel1->Color();
  field.x = SpinEdit1->Value();
  field.y = SpinEdit2->Value();
  field.s = SpinEdit3->Value();
  field.v = SpinEdit4->Value();
  try {
    if (newField)
      AppendField(list, field);
    else
      UpdateFieldAt(list, position, m_state.Form1->SelectedName(), field);
  } catch (const EFileChangedMeanwhile&) {
    listChanged();
    return;
  } catch (const EIniFileException&) {
    ShowMessage(FieldNotSavedMessage(list.FileName()));
    return;
  }
  Close();
}

void TForm2::Button4Click() { Close(); }

void TForm2::Button5Click() {
  if (const std::optional<int> chosen = Dialogs().ChooseColor(Panel1->Color()))
    Panel1->SetColor(*chosen);
}

void TForm2::SpinEdit1Change() {
  const QRect desktop = DesktopNow().Bounds();
  const ExtentLimit limit = ExtentAfterOriginChange(desktop.x() + desktop.width(),
                                                    SpinEdit1->Value(), SpinEdit3->Value());
  SpinEdit3->SetMaxValue(limit.maximum);
  if (limit.loweredValue) SpinEdit3->SetValue(*limit.loweredValue);
}

void TForm2::SpinEdit2Change() {
  const QRect desktop = DesktopNow().Bounds();
  const ExtentLimit limit = ExtentAfterOriginChange(desktop.y() + desktop.height(),
                                                    SpinEdit2->Value(), SpinEdit4->Value());
  SpinEdit4->SetMaxValue(limit.maximum);
  if (limit.loweredValue) SpinEdit4->SetValue(*limit.loweredValue);
}

void TForm2::PresetClick(int preset) {
  // x and y first, so that their change rules have set the limits that width and height meet.
  const FieldRect area = Presets(DesktopNow().Area(ScreenIndexOf(*this)))[preset];
  SpinEdit1->SetValue(area.x);
  SpinEdit2->SetValue(area.y);
  SpinEdit3->SetValue(area.s);
  SpinEdit4->SetValue(area.v);
}
