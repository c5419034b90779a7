#pragma once
// Every modal box and system dialog of the program goes through this one service, so that tests
// answer them without a person and without timers.

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <memory>
#include <optional>

class DialogService {
 public:
  virtual ~DialogService() = default;

  // A box with the text and one OK button; the title is the application title.
  virtual void ShowMessage(const QString& title, const QString& text) = 0;
  // A Yes/No box with the question icon; true when the user answers Yes.
  virtual bool AskYesNo(const QString& text, const QString& title) = 0;
  // The box of the handler of uncaught errors: error icon, OK button.
  virtual void ShowError(const QString& title, const QString& text) = 0;

  struct OpenFileRequest {
    QString title;
    QString filter;  // Qt's filter form: "Programy (*.exe);;Všechny soubory (*)"
    // Each entry shows only what stands before its last pattern list in parentheses.
    bool hideFilterPatterns = false;
    QString initialDir;
    QString fileName;

    // Offers the entries of a VCL file dialog's filter ("Popis|*.a;*.b|…"), each shown by its
    // description exactly as written.
    void UseVclFilter(const QString& vclFilter);
  };
  // The chosen file's path, or nothing when the user cancels.
  virtual std::optional<QString> OpenFile(const OpenFileRequest& request) = 0;
  // The chosen colour as 0x00BBGGRR, or nothing when the user cancels.
  virtual std::optional<int> ChooseColor(int initialColor) = 0;
};

// The service in use: the real boxes unless a test has put its own in place.
DialogService& Dialogs();
// Puts a service in place (nullptr restores the real boxes); the caller keeps ownership.
void SetDialogs(DialogService* service);

// The box the service shows, not yet shown: the text (a carriage return breaking its line, as in
// Windows' boxes), the icon and the buttons, and at least as wide as its title needs beside the
// title bar's own controls. The box sizes itself for its text when it shows, and would cut a
// title such as "MVsetup" down to "M…p" over a short text.
std::unique_ptr<QMessageBox> MakeMessageBox(QMessageBox::Icon icon, const QString& title,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons, QWidget* owner);
// A VCL filter in Qt's form: each description followed by its patterns as Qt reads them, in
// parentheses, so that with the patterns hidden the description shows as written. Qt separates
// patterns by blanks, not ";", and takes "*.*" for names with a dot, where Windows means every
// file.
QString QtFilterFromVcl(const QString& vclFilter);
// The file dialog the service shows, not yet shown. Qt's own dialog shows sizes and dates in the
// program's locale, as the rest of its texts, not in the system's.
std::unique_ptr<QFileDialog> MakeOpenFileDialog(const DialogService::OpenFileRequest& request,
                                                QWidget* owner);

// A file's size as the file list shows it: up to 1023 bytes a count with the Czech plural of
// "bajt" ("1 bajt", "3 bajty", "113 bajtů"), beyond that in binary units ("4,88 KiB").
QString FileSizeText(qint64 bytes);

// The width a window's title needs: its text in the title bar's bold font and room for the window
// menu's icon and three title-bar buttons.
int TitleBarWidth(const QString& title);
