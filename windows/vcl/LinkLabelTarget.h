#pragma once
// The target that a link label hands to the desktop, joined from the label's parts.

#include <QString>

// The kinds of link this program's labels use.
enum class TLinkType { ltmailto, lthttp };

// Joins the parts as they are, without any escaping: a mail subject with blanks or letters outside
// ASCII reaches the desktop exactly as typed. A mail link joins "mailto:", the address,
// "?Subject=", the subject, "&Body=" and the text; a web link "http://" and the address.
QString LinkTarget(TLinkType type, const QString& hyperLink, const QString& mailSubject,
                   const QString& mailText);
