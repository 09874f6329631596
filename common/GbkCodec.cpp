#include "common/GbkCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Both directions of the double-byte half of GBK, from the platform's
// converter, each part made on first use: most text is ASCII and holds few
// other characters. A pair is kept only when its character is not ASCII,
// not a raw-byte character and encodes back to that pair, so that every
// kept pair gives back its own bytes.
class Tables {
public:
    char16_t pairChar(unsigned char lead, unsigned char trail)
    {
        const std::size_t row = std::size_t(lead - FirstLead);
        std::call_once(m_rowMade[row], [&] { makeRow(lead); });
        return m_toChar[row * TrailCount + std::size_t(trail - FirstTrail)];
    }

    // The pair of c, or 0 when it has none.
    std::uint16_t pairOf(char16_t c)
    {
        std::uint16_t p = m_toPair[c].load(std::memory_order_relaxed);
        if (p == Unknown) {
            p = findPair(c);
            m_toPair[c].store(p, std::memory_order_relaxed);
        }
        return p == NoPair ? 0 : p;
    }

private:
    static constexpr std::uint16_t Unknown = 0;
    static constexpr std::uint16_t NoPair = 1;

    void makeRow(unsigned char lead)
    {
        char16_t* row = m_toChar.data() + std::size_t(lead - FirstLead) * TrailCount;
        const std::lock_guard<std::mutex> lock(m_convertersInUse);
        if (!m_decoder.isValid() || !m_encoder.isValid())
            return; // every byte above 7FH then stays a raw byte
        QByteArray pairs(2 * (TrailCount - 1), Qt::Uninitialized);
        char* p = pairs.data();
        for (int trail = FirstTrail; trail <= LastTrail; ++trail) {
            if (isTrail(static_cast<unsigned char>(trail))) {
                *p++ = char(lead);
                *p++ = char(trail);
            }
        }
        // Normally one character a pair, all of them encoding back at once;
        // otherwise each pair is tried on its own.
        const QString text = decode(pairs);
        const bool whole = text.size() == pairs.size() / 2 && encode(text) == pairs;
        qsizetype k = 0;
        for (int trail = FirstTrail; trail <= LastTrail; ++trail) {
            if (!isTrail(static_cast<unsigned char>(trail)))
                continue;
            const QByteArrayView pair(pairs.constData() + 2 * k, 2);
            char16_t c = 0;
            if (whole) {
                c = text[k].unicode();
            } else {
                const QString one = decode(pair);
                if (one.size() == 1 && encode(one) == pair)
                    c = one[0].unicode();
            }
            ++k;
            if (c < 0x80 || c == 0xFFFD || QChar::isSurrogate(c) || isRawByteChar(QChar(c)))
                continue;
            row[trail - FirstTrail] = c;
        }
    }

    std::uint16_t findPair(char16_t c)
    {
        if (c < 0x80 || QChar::isSurrogate(c) || isRawByteChar(QChar(c)))
            return NoPair;
        QByteArray b;
        {
            const std::lock_guard<std::mutex> lock(m_convertersInUse);
            if (!m_encoder.isValid())
                return NoPair;
            b = encode(QStringView(&c, 1));
        }
        if (b.size() != 2)
            return NoPair;
        const auto lead = static_cast<unsigned char>(b[0]);
        const auto trail = static_cast<unsigned char>(b[1]);
        if (!isLead(lead) || !isTrail(trail) || pairChar(lead, trail) != c)
            return NoPair;
        return std::uint16_t(lead << 8 | trail);
    }

    // Both with the converters locked. A failed conversion gives nothing;
    // the converter is then made anew, since resetting it leaves its error
    // standing.
    QString decode(QByteArrayView bytes)
    {
        QString text = m_decoder.decode(bytes);
        if (!m_decoder.hasError())
            return text;
        m_decoder = QStringDecoder("GBK");
        return {};
    }
    QByteArray encode(QStringView text)
    {
        QByteArray bytes = m_encoder.encode(text);
        if (!m_encoder.hasError())
            return bytes;
        m_encoder = QStringEncoder("GBK");
        return {};
    }

    std::mutex m_convertersInUse;
    QStringDecoder m_decoder{"GBK"};
    QStringEncoder m_encoder{"GBK"};
    std::array<char16_t, (LastLead - FirstLead + 1) * TrailCount> m_toChar{};
    std::array<std::once_flag, LastLead - FirstLead + 1> m_rowMade;
    std::array<std::atomic<std::uint16_t>, 0x10000> m_toPair{};
};

Tables& tables()
{
    static Tables t;
    return t;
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
int encodeOne(Tables& t, QChar c, char* out)
{
    if (isRawByteChar(c)) {
        out[0] = char(rawByte(c));
        return 1;
    }
    const std::uint16_t pair = t.pairOf(c.unicode());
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
    Tables& t = tables();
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

namespace {

// Copies the run of ASCII characters at the start of s into out, narrowed;
// returns its length.
qsizetype narrowAscii(const char16_t* s, qsizetype n, char* out)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(short(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero)) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(v, v));
    }
#endif
    for (; i < n && s[i] < 0x80; ++i)
        out[i] = char(s[i]);
    return i;
}

} // namespace

qsizetype appendEncodedGbk(QStringView text, QByteArray& buffer, qsizetype used)
{
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    // Room for the worst case, two bytes a character, is asked for only
    // when the text is not all ASCII.
    if (buffer.size() < used + n)
        buffer.resize(qMax(used + n, buffer.size() * 2));
    const qsizetype ascii = narrowAscii(s, n, buffer.data() + used);
    if (ascii == n)
        return used + n;
    const qsizetype need = used + ascii + 2 * (n - ascii);
    if (buffer.size() < need)
        buffer.resize(qMax(need, buffer.size() * 2));
    char* out = buffer.data() + used + ascii;
    Tables& t = tables();
    for (qsizetype i = ascii; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0x80)
            *out++ = char(c);
        else
            out += encodeOne(t, QChar(c), out);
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
    return tables().pairOf(c.unicode()) != 0 ? 2 : 0;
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
