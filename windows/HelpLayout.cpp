#include "windows/HelpLayout.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

void FollowHelpResize(HelpLayout& layout, QSize& remembered, QSize outerNow) {
  const QSize delta = outerNow - remembered;
  layout.Button1.translate(delta.width(), delta.height());
  for (QRect* line : {&layout.Label1, &layout.LinkLabel1, &layout.LinkLabel2}) {
    line->translate(0, delta.height());
  }
  layout.Memo1.setSize(layout.Memo1.size() + delta);
  remembered = outerNow;
}

void LayOutHelpText(QTextDocument& document, const QString& text, const QFont& font) {
  document.clear();
  document.setDefaultFont(font);
  const QFontMetricsF metrics(font);
  QTextCursor cursor(&document);
  const QStringList lines = text.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    QTextBlockFormat block;
    const qsizetype dash =
        line.startsWith(QStringLiteral("- ")) ? line.indexOf(QStringLiteral(" – ")) : -1;
    if (dash > 0) {
      const qreal head = metrics.horizontalAdvance(line.left(dash + 3));
      block.setLeftMargin(head);
      block.setTextIndent(-head);
    }
    if (i > 0)
      cursor.insertBlock(block);
    else
      cursor.setBlockFormat(block);
    cursor.insertText(line);
  }
}
