#pragma once
// Hands a mail or web target to the desktop's mail program or browser.

#include <QString>

class QWidget;

// The target goes as it is, as one whole. Whether the desktop opens it is not looked at: when no
// mail program or browser is set up, nothing is reported. owner is the window that asks.
void OpenLinkOnDesktop(QWidget* owner, const QString& target);
