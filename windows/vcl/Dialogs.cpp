#include "windows/vcl/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTreeView>

#include "windows/vcl/Graphics.h"

namespace {

// The boxes belong to the window the user is working in.
QWidget* Owner() { return QApplication::activeWindow(); }

// QFileSystemModel's columns: name, size, type, date modified.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// Qt's file list writes sizes and dates in the system's locale, which QLocale::setDefault does not
// reach; these two columns are written anew in the default locale, the one of every other text.
class SizesAndDatesInDefaultLocale final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid())
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
      case kSizeColumn:
        // A folder has no size, as in Qt's own column.
        if (files->isDir(source)) return QString();
        return FileSizeText(files->size(source));
      case kDateColumn:
        return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
      default:
        return QIdentityProxyModel::data(index, role);
    }
  }
};

class SystemDialogs final : public DialogService {
 public:
  void ShowMessage(const QString& title, const QString& text) override {
    MakeMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok, Owner())->exec();
  }

  bool AskYesNo(const QString& text, const QString& title) override {
    const std::unique_ptr<QMessageBox> box = MakeMessageBox(
        QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, Owner());
    box->setDefaultButton(QMessageBox::Yes);
    return box->exec() == QMessageBox::Yes;
  }

  void ShowError(const QString& title, const QString& text) override {
    MakeMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, Owner())->exec();
  }

  std::optional<QString> OpenFile(const OpenFileRequest& request) override {
    const std::unique_ptr<QFileDialog> dialog = MakeOpenFileDialog(request, Owner());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
      return std::nullopt;
    return dialog->selectedFiles().front();
  }

  std::optional<int> ChooseColor(int initialColor) override {
    const QColor chosen = QColorDialog::getColor(ColorToQColor(initialColor), Owner());
    if (!chosen.isValid()) return std::nullopt;
    return QColorToColor(chosen);
  }
};

SystemDialogs systemDialogs;
DialogService* current = &systemDialogs;

}  // namespace

void DialogService::OpenFileRequest::UseVclFilter(const QString& vclFilter) {
  filter = QtFilterFromVcl(vclFilter);
  hideFilterPatterns = true;
}

QString QtFilterFromVcl(const QString& vclFilter) {
  const QStringList parts = vclFilter.split(u'|');
  QStringList entries;
  // A description without its patterns after it offers nothing, and is left out.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
      const QString trimmed = pattern.trimmed();
      if (trimmed.isEmpty()) continue;
      patterns << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    entries << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return entries.join(QStringLiteral(";;"));
}

std::unique_ptr<QFileDialog> MakeOpenFileDialog(const DialogService::OpenFileRequest& request,
                                                QWidget* owner) {
  auto dialog =
      std::make_unique<QFileDialog>(owner, request.title, request.initialDir, request.filter);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setOption(QFileDialog::HideNameFilterDetails, request.hideFilterPatterns);
  // Only Qt's own dialog uses it; a native one shows the system's sizes and dates.
  dialog->setProxyModel(new SizesAndDatesInDefaultLocale(dialog.get()));
  // Qt gives the size and type columns widths made for English; the Czech words are longer.
  if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    for (int column : {kSizeColumn, kTypeColumn})
      list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  if (!request.fileName.isEmpty()) dialog->selectFile(request.fileName);
  return dialog;
}

QString FileSizeText(qint64 bytes) {
  if (bytes < 0 || bytes >= 1024) return QLocale().formattedDataSize(bytes);
  const QString count = QLocale().toString(bytes);
  if (bytes == 1) return count + QStringLiteral(" bajt");
  if (bytes >= 2 && bytes <= 4) return count + QStringLiteral(" bajty");
  return count + QStringLiteral(" bajtů");
}

int TitleBarWidth(const QString& title) {
  // Window managers draw the title bold; the icon and each button take about 28 pixels, and the
  // text keeps a margin on either side.
  constexpr int kIconAndButtons = 4 * 28;
  constexpr int kTextMargins = 2 * 8;
  QFont bold = QApplication::font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(title) + kIconAndButtons + kTextMargins;
}

std::unique_ptr<QMessageBox> MakeMessageBox(QMessageBox::Icon icon, const QString& title,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons, QWidget* owner) {
  // Windows' own boxes break a line at a carriage return alone, as the program's texts have it;
  // Qt breaks a plain text only at a line feed in some styles ("Windows" among them).
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  auto box = std::make_unique<QMessageBox>(icon, title, lines, buttons, owner);
  // The box fixes its size from its layout's minimum width when it shows, so the width the title
  // needs goes into the layout as an empty row under everything else.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    grid->addItem(
        new QSpacerItem(TitleBarWidth(title), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
        grid->rowCount(), 0, 1, grid->columnCount());
  }
  return box;
}

DialogService& Dialogs() { return *current; }

void SetDialogs(DialogService* service) { current = service ? service : &systemDialogs; }
