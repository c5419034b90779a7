#pragma once
// The field editor: a new or a listed active field's name, colour, program and rectangle.

#include <QGroupBox>
#include <QLabel>

#include "windows/FieldRules.h"
#include "windows/ProgramState.h"
#include "windows/Unit3.h"
#include "windows/vcl/Form.h"
#include "windows/vcl/Spin.h"
#include "windows/vcl/StdCtrls.h"

class TForm2 : public TForm, public AreaRequester {
 public:
  explicit TForm2(ProgramState& state);

  QLabel* Label6;
  TEdit* Edit2;  // name
  QLabel* Label7;
  TButton* Button5;  // colour
  TPanel* Panel1;    // colour swatch
  QLabel* Label1;
  TEdit* Edit1;      // program
  TButton* Button1;  // browse
  QGroupBox* GroupBox1;
  QLabel* Label3;
  TSpinEdit* SpinEdit1;  // x
  QLabel* Label2;
  TSpinEdit* SpinEdit2;  // y
  QLabel* Label5;
  TSpinEdit* SpinEdit3;  // width
  QLabel* Label4;
  TSpinEdit* SpinEdit4;  // height
  TButton* Button2;      // draw the rectangle on the overlay
  TButton* BitBtn1;
  TButton* BitBtn2;
  TButton* BitBtn3;
  TButton* BitBtn4;
  TButton* BitBtn5;
  TButton* BitBtn6;
  TButton* BitBtn7;
  TButton* BitBtn8;
  TButton* Button3;  // OK
  TButton* Button4;  // cancel

  // A field's rectangle as the file holds it, into no range: what the user has not touched is
  // written back unchanged, wherever it lies.
  void SetStoredArea(const FieldRect& area);

  // The overlay's hand-over of a drawn rectangle, and its return in area-selection mode.
  void TakeDrawnArea(const QRect& area) override;
  void ComeBackFromOverlay() override;

  void FormShow();
  void FormClose();
  void FormKeyPress(QChar key);
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void SpinEdit1Change();
  void SpinEdit2Change();
  // BitBtn1 .. BitBtn8 as preset 0 .. 7.
  void PresetClick(int preset);

 protected:
  void moveEvent(QMoveEvent* event) override;

 private:
  static constexpr int kDesignedWidth = 233;
  void FitCaption();
  // The presets where the screen the editor is on borders on another say so in their tooltips.
  void MarkSharedEdges();

  std::array<TButton*, kPresetCount> m_presets;
  ProgramState& m_state;
};
