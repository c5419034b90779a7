#pragma once
// The main window: the list of active fields and the way to every other window.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <memory>

#include "store/TIniFile.h"
#include "windows/ProgramState.h"
#include "windows/vcl/Form.h"
#include "windows/vcl/StdCtrls.h"

class TForm1 : public TForm, public MainWindow {
 public:
  explicit TForm1(ProgramState& state);

  // What the other windows use of the main window.
  void Show() override { TForm::Show(); }
  void Hide() override { TForm::Hide(); }
  // No row selected; Edit and Delete disabled.
  void ResetSelection() override;
  int SelectedRow() const override { return ListBox1->ItemIndex(); }
  QString SelectedName() const override;

  QMenuBar* MainMenu1;
  QMenu* Soubor1;
  QAction* Nov1;
  QAction* Upravit1;
  QAction* Smazat1;
  QAction* N1;
  QAction* Konec1;
  QMenu* Dalmonosti1;
  QAction* Smazatve1;
  QAction* Celkovnhled1;
  QAction* Obecnnastaven1;
  QMenu* Npovda1;
  QAction* Npovda2;
  QAction* N2;
  QAction* OprogramuMV1;

  TListBox* ListBox1;
  TButton* Button1;
  TButton* Button2;
  TButton* Button3;
  TButton* Button7;
  TButton* Button5;
  TButton* Button6;
  TButton* Button4;

 private:
  void BuildControls();

  void FormCreate();
  void FormShow();
  void FormClose();
  void ListBox1Click();
  void ListBox1KeyDown(QKeyEvent& key);
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button7Click();
  void Button6Click();
  void Button4Click();
  void Npovda2Click();
  void OprogramuMV1Click();
  void Button5Click();

  // Edit and Delete, as buttons and as menu items.
  void EnableSelectionCommands(bool enabled);

  ProgramState& m_state;
  // The control that last had the focus while the window was shown, the menu bar never: a command
  // chosen from the menu leaves the focus where it was, and the window gives it back when it shows
  // again.
  QPointer<QWidget> m_activeControl;
};
