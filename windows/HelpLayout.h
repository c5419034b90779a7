#pragma once
// How the help window's controls follow a change of the window's size: the text grows and shrinks
// with the window, the close button keeps its distance from the bottom-right corner, and the three
// lines under the text keep theirs from the bottom edge.

#include <QRect>
#include <QSize>

class QFont;
class QString;
class QTextDocument;

// The places of the help window's controls that move, named after them.
struct HelpLayout {
  QRect Memo1;
  QRect Label1;
  QRect LinkLabel1;
  QRect LinkLabel2;
  QRect Button1;

  bool operator==(const HelpLayout&) const = default;
};

// Moves the controls by the difference between the window's outer size now and the remembered
// size, then remembers the size now. The remembered size is the change's only reference, so
// maximizing and restoring bring every control back to where it stood.
void FollowHelpResize(HelpLayout& layout, QSize& remembered, QSize outerNow);

// The help text as the help window shows it: a paragraph to each line of the text, wrapped to the
// width of the window. An entry ("- „Název“ – what it is") hangs its later lines under its
// explanation: its block is indented by the width its head ("- „Název“ – ") takes in this font,
// and its first line starts that much to the left.
void LayOutHelpText(QTextDocument& document, const QString& text, const QFont& font);
