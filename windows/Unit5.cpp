#include "windows/Unit5.h"

#include <QFile>

#include "store/ProgramFiles.h"
#include "windows/Authorship.h"
#include "windows/HelpLayout.h"
#include "windows/OpenLink.h"
#include "windows/ProgramState.h"

namespace {

// The file holds a paragraph or an entry to a line; the pair's programs by the names their files
// have on this system.
QString HelpText() {
  QFile file(QStringLiteral(":/helpabout/help.txt"));
  file.open(QIODevice::ReadOnly);
  QString text = QString::fromUtf8(file.readAll());
  // The file ends its last line as a text file does; the memo would show that as one more, empty.
  if (text.endsWith(u'\n')) text.chop(1);
  return text.replace(QStringLiteral("%MVsetup%"), SetupProgramFileName())
      .replace(QStringLiteral("%MV%"), MonitorProgramFileName());
}

}  // namespace

TForm5::TForm5(ProgramState& state)
    : Memo1(new QTextEdit(this)),
      Label1(new QLabel(AuthorshipLine(), this)),
      LinkLabel1(new TLinkLabel(MailAddress(), this)),
      LinkLabel2(new TLinkLabel("http://" + WebAddress(), this)),
      Button1(new TButton(QStringLiteral("&Zavřít nápovědu"), this)),
      m_state(state) {
  setObjectName(QStringLiteral("Form5"));
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Label1->setObjectName(QStringLiteral("Label1"));
  LinkLabel1->setObjectName(QStringLiteral("LinkLabel1"));
  LinkLabel2->setObjectName(QStringLiteral("LinkLabel2"));
  Button1->setObjectName(QStringLiteral("Button1"));
  SetCaption(QStringLiteral("Nápověda programu Mivok"));

  Memo1->setAccessibleName(QStringLiteral("Text nápovědy"));
  Memo1->setReadOnly(true);
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Memo1->setFocusPolicy(Qt::StrongFocus);
  // The paragraphs wrap to the window's width, a long path anywhere, so nothing needs scrolling
  // across.
  Memo1->setLineWrapMode(QTextEdit::WidgetWidth);
  Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  LayOutHelpText(*Memo1->document(), HelpText(), Memo1->font());
  Label1->setTextFormat(Qt::PlainText);
  LinkLabel1->LinkType = TLinkType::ltmailto;
  LinkLabel1->HyperLink = MailAddress();
  LinkLabel1->MailSubject = QStringLiteral("Program Mivok");
  LinkLabel2->LinkType = TLinkType::lthttp;
  LinkLabel1->OpenLink = LinkLabel2->OpenLink = OpenLinkOnDesktop;
  LinkLabel2->HyperLink = WebAddress();
  Button1->setToolTip(QStringLiteral("Zavřít nápovědu programu Mivok"));

  resize(kHelpWindowSize - kFrame);
  setMinimumSize(QSize(270, 135) - kFrame);
  Memo1->setGeometry(0, 0, 346, 249);
  Label1->setGeometry(8, 253, 206, 13);
  LinkLabel1->setGeometry(8, 269, 101, 13);
  LinkLabel2->setGeometry(8, 285, 156, 13);
  Button1->setGeometry(257, 272, 91, 25);
  CentreOnScreen();
  // The links take the focus after the designed two, so that the keyboard reaches them too.
  setTabOrder(Memo1, Button1);
  setTabOrder(Button1, LinkLabel1);
  setTabOrder(LinkLabel1, LinkLabel2);

  Button1->OnClick = [this] { Button1Click(); };
  OnResize = [this] { FormResize(); };
  OnKeyPress = [this](QChar key) { CloseOnEscape(key); };
}

void TForm5::Button1Click() { Hide(); }

void TForm5::FormResize() {
  HelpLayout layout{Memo1->geometry(), Label1->geometry(), LinkLabel1->geometry(),
                    LinkLabel2->geometry(), Button1->geometry()};
  FollowHelpResize(layout, m_state.helpRememberedSize, OuterSize());
  Memo1->setGeometry(layout.Memo1);
  Label1->setGeometry(layout.Label1);
  LinkLabel1->setGeometry(layout.LinkLabel1);
  LinkLabel2->setGeometry(layout.LinkLabel2);
  Button1->setGeometry(layout.Button1);
}
