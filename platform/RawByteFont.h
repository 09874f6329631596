#pragma once
// A small font drawn in code that shows each byte a text file held but GBK
// could not decode (see common/GbkCodec.h) as a framed pair of hexadecimal
// digits, so the user sees the byte instead of an empty box.

#include <QByteArray>
#include <QFont>
#include <QString>

namespace platform {

inline const QString RawByteFontFamily = QStringLiteral("Ostrelin Raw Bytes");

// The TrueType data of the font.
QByteArray rawByteFontData();

// Adds the font to the program's fonts, once; true when it is there.
bool registerRawByteFont();

// The font with the raw-byte font right behind its own families, so that
// those characters show their bytes in whatever font the user picked.
QFont withRawBytes(const QFont& font);
bool hasRawBytes(const QFont& font);

} // namespace platform
