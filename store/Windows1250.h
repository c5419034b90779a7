#pragma once
// Windows-1250, the code page of the field list and settings files, converted with our own table:
// Qt offers it only through ICU, which many Qt builds leave out, and a file read or written without
// it would lose every line.

#include <QByteArray>
#include <QString>
#include <optional>

// Every byte has a character: the five bytes the code page leaves undefined come back as the C1
// control of the same number, so they are written back unchanged.
QString DecodeWindows1250(QByteArrayView bytes);
// The same into `out`, which has room for one character per byte.
void DecodeWindows1250(QByteArrayView bytes, char16_t* out);
// Nothing when the text holds a character the code page has no byte for.
std::optional<QByteArray> EncodeWindows1250(QStringView text);
// The same into `out`, which has room for one byte per character; false, with `out` written only
// in part, when a character has no byte.
bool EncodeWindows1250(QStringView text, char* out);
bool Windows1250CanHold(QStringView text);
// Whether the bytes decode to exactly this text: as the code page decodes byte for byte and back,
// whether they are the text's bytes.
bool Windows1250Matches(QByteArrayView bytes, QStringView text);
