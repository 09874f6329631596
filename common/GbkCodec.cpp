#include "common/GbkCodec.h"

#include <QStringDecoder>

#include <array>
#include <cstring>
#include <memory>

namespace textfile {

namespace {

constexpr int FirstLead = 0x81;
constexpr int LastLead = 0xFE;
constexpr int FirstTrail = 0x40;
constexpr int LastTrail = 0xFE;
constexpr int TrailCount = LastTrail - FirstTrail + 1;

constexpr bool isLead(unsigned char b)
{
    return b >= FirstLead && b <= LastLead;
}
constexpr bool isTrail(unsigned char b)
{
    return b >= FirstTrail && b <= LastTrail && b != 0x7F;
}

// Both directions of the double-byte half of GBK, built once from the
// platform's converter. A pair is kept only when its character is not
// ASCII, not a raw-byte character and not already taken by another pair,
// so that every kept pair encodes back to itself.
struct Tables {
    std::array<char16_t, (LastLead - FirstLead + 1) * TrailCount> toChar{};
    std::array<std::uint16_t, 0x10000> toPair{};

    Tables()
    {
        QStringDecoder decoder("GBK");
        if (!decoder.isValid())
            return; // every byte above 7FH then stays a raw byte
        // All pairs at once, each followed by a line end that resets the decoder.
        QByteArray all;
        all.reserve(toChar.size() * 3);
        for (int lead = FirstLead; lead <= LastLead; ++lead) {
            for (int trail = FirstTrail; trail <= LastTrail; ++trail) {
                all += char(lead);
                all += char(trail);
                all += '\n';
            }
        }
        const QString text = decoder.decode(all);
        qsizetype at = 0;
        for (int lead = FirstLead; lead <= LastLead; ++lead) {
            for (int trail = FirstTrail; trail <= LastTrail; ++trail) {
                const qsizetype end = text.indexOf(u'\n', at);
                if (end < 0)
                    return;
                const QStringView one = QStringView(text).mid(at, end - at);
                at = end + 1;
                if (!isTrail(static_cast<unsigned char>(trail)) || one.size() != 1)
                    continue;
                const char16_t c = one[0].unicode();
                if (c < 0x80 || c == 0xFFFD || QChar::isSurrogate(c) || isRawByteChar(QChar(c))
                    || toPair[c] != 0)
                    continue;
                toChar[std::size_t((lead - FirstLead) * TrailCount + (trail - FirstTrail))] = c;
                toPair[c] = std::uint16_t(lead << 8 | trail);
            }
        }
    }

    char16_t pairChar(unsigned char lead, unsigned char trail) const
    {
        return toChar[std::size_t((lead - FirstLead) * TrailCount + (trail - FirstTrail))];
    }
};

const Tables& tables()
{
    static const std::unique_ptr<const Tables> t = std::make_unique<const Tables>();
    return *t;
}

// Length of the run of ASCII bytes at the start.
qsizetype asciiPrefix(const char* p, qsizetype n)
{
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ull)
            break;
    }
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80)
        ++i;
    return i;
}

qsizetype asciiPrefix(const char16_t* p, qsizetype n)
{
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0xFF80FF80FF80FF80ull)
            break;
    }
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
}

// Encodes one character that is not ASCII; returns the bytes written (the
// room for two is there). One without a code gives "?".
int encodeOne(const Tables& t, QChar c, char* out)
{
    if (isRawByteChar(c)) {
        out[0] = char(rawByte(c));
        return 1;
    }
    const std::uint16_t pair = t.toPair[c.unicode()];
    if (pair == 0) {
        out[0] = '?';
        return 1;
    }
    out[0] = char(pair >> 8);
    out[1] = char(pair & 0xFF);
    return 2;
}

} // namespace

void appendDecodedGbk(QByteArrayView bytes, QString& out)
{
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = asciiPrefix(p, n);
    out.append(QLatin1StringView(p, i));
    if (i == n)
        return;
    const Tables& t = tables();
    const qsizetype at = out.size();
    out.resize(at + (n - i)); // never more characters than bytes
    char16_t* d = reinterpret_cast<char16_t*>(out.data()) + at;
    char16_t* const start = d;
    while (i < n) {
        const auto b = static_cast<unsigned char>(p[i]);
        if (b < 0x80) {
            *d++ = b;
            ++i;
            continue;
        }
        if (isLead(b) && i + 1 < n && isTrail(static_cast<unsigned char>(p[i + 1]))) {
            if (const char16_t c = t.pairChar(b, static_cast<unsigned char>(p[i + 1]))) {
                *d++ = c;
                i += 2;
                continue;
            }
        }
        *d++ = rawByteChar(b).unicode();
        ++i;
    }
    out.truncate(at + (d - start));
}

QString decodeGbk(QByteArrayView bytes)
{
    QString out;
    appendDecodedGbk(bytes, out);
    return out;
}

qsizetype appendEncodedGbk(QStringView text, QByteArray& buffer, qsizetype used)
{
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    const qsizetype ascii = asciiPrefix(s, n);
    const qsizetype need = used + (ascii == n ? n : ascii + 2 * (n - ascii));
    if (buffer.size() < need)
        buffer.resize(qMax(need, buffer.size() * 2));
    char* out = buffer.data() + used;
    for (qsizetype i = 0; i < ascii; ++i)
        out[i] = char(s[i]);
    out += ascii;
    if (ascii < n) {
        const Tables& t = tables();
        for (qsizetype i = ascii; i < n; ++i) {
            const char16_t c = s[i];
            if (c < 0x80)
                *out++ = char(c);
            else
                out += encodeOne(t, QChar(c), out);
        }
    }
    return out - buffer.constData();
}

QByteArray encodeGbk(QStringView text)
{
    QByteArray bytes;
    bytes.truncate(appendEncodedGbk(text, bytes, 0));
    return bytes;
}

qsizetype firstCharWithoutCode(QStringView text)
{
    const qsizetype ascii = asciiPrefix(text.utf16(), text.size());
    for (qsizetype i = ascii; i < text.size(); ++i) {
        if (gbkLength(text[i]) == 0)
            return i;
    }
    return -1;
}

bool encodeGbkLossless(QStringView text, QByteArray& bytes)
{
    bytes = encodeGbk(text);
    return firstCharWithoutCode(text) < 0;
}

int gbkLength(QChar c)
{
    if (c.unicode() < 0x80 || isRawByteChar(c))
        return 1;
    return tables().toPair[c.unicode()] != 0 ? 2 : 0;
}

QString upperKeepingBytes(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (const QChar c : text)
        *d++ = upperKeepingBytes(c);
    return out;
}

} // namespace textfile
