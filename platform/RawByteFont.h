#pragma once
// A small font drawn in code that shows each byte a text file held but GBK
// could not decode (see common/GbkCodec.h) as a filled box with the byte's
// two hexadecimal digits cut out of it, one above the other, so the user
// sees the byte instead of an empty box.

#include <QByteArray>
#include <QFont>
#include <QString>

namespace platform {

inline const QString RawByteFontFamily = QStringLiteral("Ostrelin Raw Bytes");

// The TrueType data of the font: outlines, and bitmaps for the small
// sizes. The italic face has the same upright glyphs.
QByteArray rawByteFontData(bool italic = false);

// Adds the font (an upright and an italic face) to the program's fonts,
// once, and has its small sizes drawn from their bitmaps where fontconfig
// says how fonts are drawn; true when the font is there.
bool registerRawByteFont();

// The font with the raw-byte font right behind its own families and their
// stand-ins (see platform/Fonts.h), so that those characters show their
// bytes in whatever font the user picked.
QFont withRawBytes(const QFont& font);
bool hasRawBytes(const QFont& font);

} // namespace platform
