#pragma once
// A label that opens a mail or web link when the left mouse button goes down on it, or when it has
// the focus and the user presses Enter or the space bar.

#include <QLabel>
#include <functional>

#include "windows/vcl/LinkLabelTarget.h"

class TLinkLabel : public QLabel {
 public:
  // Shows the caption in blue, underlined, in the parent's font, with the hand pointer.
  TLinkLabel(const QString& caption, QWidget* parent);

  TLinkType LinkType = TLinkType::lthttp;
  QString HyperLink;
  QString MailSubject;
  QString MailText;

  // Where the joined target goes: the window hands it to the desktop, a test to its own receiver.
  std::function<void(QWidget* owner, const QString& target)> OpenLink;

  // Joins the target and hands it on, as a press of the left button does.
  void Open();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};
