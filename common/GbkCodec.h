#pragma once
// The one text codec of the program: GBK that keeps every byte. A byte
// that does not start a GBK character (80H, FFH, a lead byte whose trail
// is missing or not a trail byte) decodes to a character of its own in a
// private-use block that GBK never produces, and encodes back to exactly
// that byte, so decoding any bytes and encoding the text again gives the
// same bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

namespace textfile {

// The character that stands for byte b (80H-FFH) that GBK could not decode.
constexpr QChar rawByteChar(unsigned char b)
{
    return QChar(char16_t(0xEF00 | b));
}
constexpr bool isRawByteChar(QChar c)
{
    return c.unicode() >= 0xEF80 && c.unicode() <= 0xEFFF;
}
constexpr unsigned char rawByte(QChar c)
{
    return static_cast<unsigned char>(c.unicode() & 0xFF);
}

QString decodeGbk(QByteArrayView bytes);
// Appends the decoded bytes to out.
void appendDecodedGbk(QByteArrayView bytes, QString& out);

// A character that has no code (typed, not read from a file) becomes "?".
QByteArray encodeGbk(QStringView text);
// Encodes text at buffer[used..], growing the buffer as needed; returns
// the new count of used bytes.
qsizetype appendEncodedGbk(QStringView text, QByteArray& buffer, qsizetype used);
// False when a character has no code; bytes then hold "?" in its place.
bool encodeGbkLossless(QStringView text, QByteArray& bytes);
// The first character that has no code, or -1.
qsizetype firstCharWithoutCode(QStringView text);

// Bytes the character encodes to: 1, 2, or 0 when it has no code.
int gbkLength(QChar c);
inline bool gbkCanHold(QChar c)
{
    return gbkLength(c) != 0;
}

// The upper-case form of c when that keeps the bytes it encodes to as many:
// every ASCII letter, and another letter only where its capital has a code
// of the same length. Any other character is returned unchanged, so an
// upper-cased text loses nothing.
inline QChar upperKeepingBytes(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'a' && u <= u'z' ? QChar(char16_t(u - 32)) : c;
    const QChar up = c.toUpper();
    return up != c && gbkLength(up) == gbkLength(c) ? up : c;
}
QString upperKeepingBytes(QStringView text);

} // namespace textfile
