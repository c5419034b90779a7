// The floor that bench/startup.sh sets beside MVsetup: the least a Qt program does to show the
// names of MV.pol beside it in a list in a window of the main window's title and size. It reads
// the file whole and takes the entries of its [pole] section, with no check of any kind.

#include <QApplication>
#include <QFile>
#include <QListWidget>

#include "store/Windows1250.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Nastavení Mivok"));
  window.setFixedSize(257, 220);
  auto* list = new QListWidget(&window);
  list->setGeometry(8, 8, 153, 89);

  QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/MV.pol"));
  if (!file.open(QIODevice::ReadOnly)) return 1;
  const QByteArray text = file.readAll();
  bool inList = false;
  for (qsizetype start = 0, end; start < text.size(); start = end + 1) {
    end = text.indexOf('\n', start);
    if (end < 0) end = text.size();
    const QByteArrayView line = QByteArrayView(text).sliced(start, end - start).trimmed();
    if (line.startsWith('[')) {
      if (inList) break;
      inList = line == "[pole]";
    } else if (inList && !line.startsWith("pocet=")) {
      const qsizetype equals = line.indexOf('=');
      if (equals > 0) list->addItem(DecodeWindows1250(line.sliced(equals + 1)));
    }
  }
  window.show();
  return application.exec();
}
