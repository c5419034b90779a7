#include "windows/Unit6.h"

#include <QFontInfo>
#include <QPixmap>
#include <QTextOption>

#include "windows/Authorship.h"

namespace {

// The blanks at the ends of the lines are part of the text: they shift the centred lines.
QStringList AboutLines() {
  return QStringList{QStringLiteral("Informace o programu"), QStringLiteral("MV - Mivok"),
                     QStringLiteral("Verze " MV_VERSION)} +
         AuthorshipLines() +
         QStringList{QStringLiteral("Tento program slouží ke spuštění "),
                     QStringLiteral("programů pouhým najetím myši na "),
                     QStringLiteral("určené místo a případným "),
                     QStringLiteral("potvrzením klávesou.")};
}

}  // namespace

TForm6::TForm6()
    : Image2(new QLabel(this)),
      Panel1(new QFrame(this)),
      Memo1(new QPlainTextEdit(Panel1)),
      Button1(new TButton(QStringLiteral("&OK"), this)) {
  setObjectName(QStringLiteral("Form6"));
  Image2->setObjectName(QStringLiteral("Image2"));
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Button1->setObjectName(QStringLiteral("Button1"));
  SetCaption(QStringLiteral("O programu MV"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  Image2->setAccessibleName(QStringLiteral("Logo programu Mivok"));
  Panel1->setAccessibleName(QStringLiteral("Informace o programu"));
  Memo1->setAccessibleName(QStringLiteral("Informace o programu"));
  Image2->setPixmap(QPixmap(QStringLiteral(":/helpabout/logo.jpg")));
  Panel1->setFrameShape(QFrame::NoFrame);
  // The text takes the focus, so that a screen reader reads it and the keyboard moves through it;
  // OK has the focus when the window shows, so that Enter closes it.
  Memo1->setReadOnly(true);
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette face = Memo1->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    face.setColor(group, QPalette::Base, face.color(QPalette::Active, QPalette::Window));
    face.setColor(group, QPalette::Text, face.color(QPalette::Active, QPalette::WindowText));
  }
  Memo1->setPalette(face);
  // The designed font set these lines narrower than the sans font that stands in for it does; one
  // pixel less keeps the longest line within the memo instead of breaking it in two.
  QFont narrower = font();
  narrower.setPixelSize(QFontInfo(font()).pixelSize() - 1);
  Memo1->setFont(narrower);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->document()->setDocumentMargin(2);
  Memo1->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
  Memo1->setPlainText(AboutLines().join('\n'));
  Button1->setToolTip(QStringLiteral("Zavřít"));

  setFixedSize(QSize(218, 181) - kFrame);
  Image2->setGeometry(0, 0, 35, 64);
  Panel1->setGeometry(40, 0, 169, 121);
  Memo1->setGeometry(0, 0, 161, 121);
  Button1->setGeometry(135, 121, 75, 25);
  CentreOnScreen();

  setTabOrder(Memo1, Button1);
  OnShow = [this] { Button1->setFocus(); };
  OnKeyPress = [this](QChar key) { CloseOnEscape(key); };
  Button1->OnClick = [this] { Button1Click(); };
}

void TForm6::Button1Click() { Hide(); }
