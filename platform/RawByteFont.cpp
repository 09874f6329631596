#include "platform/RawByteFont.h"

#include "common/GbkCodec.h"

#include <QFontDatabase>
#include <QStringList>
#include <QtEndian>

#include <array>
#include <vector>

namespace platform {

namespace {

// Font units: a glyph is one Chinese character wide, so its two digits read
// at the sizes the editor uses.
constexpr int Em = 1000;
constexpr int Ascent = 880;
constexpr int Descent = 120;
constexpr int Advance = 1000;
constexpr int FirstCode = 0xEF80;
constexpr int GlyphCount = 1 + 128; // .notdef, then one glyph per byte 80H-FFH

// The 3x5 pixel shapes of the hexadecimal digits, top row first; bit 2 is
// the left column.
constexpr std::array<std::array<std::uint8_t, 5>, 16> Digits = {{
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
    {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {7, 5, 7, 5, 5}, {6, 5, 6, 5, 6},
    {7, 4, 4, 4, 7}, {6, 5, 5, 5, 6}, {7, 4, 7, 4, 7}, {7, 4, 7, 4, 4},
}};

struct Point {
    int x, y;
};
using Contour = std::vector<Point>;

// A rectangle, clockwise as TrueType fills it.
Contour rect(int x0, int y0, int x1, int y1)
{
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

// The same rectangle the other way round: a hole.
Contour hole(int x0, int y0, int x1, int y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A filled box with the byte's two digits cut out of it.
std::vector<Contour> glyphContours(int byte)
{
    std::vector<Contour> c;
    const int left = 40, right = Advance - 40, bottom = -Descent + 40, top = Ascent - 40;
    c.push_back(rect(left, bottom, right, top));
    const int pixel = 130;
    const int digitWidth = 3 * pixel;
    const int gap = (right - left - 2 * digitWidth) / 3;
    const int digitTop = (top + bottom) / 2 + 5 * pixel / 2;
    for (int d = 0; d < 2; ++d) {
        const int nibble = d == 0 ? byte >> 4 : byte & 0xF;
        const int x0 = left + gap + d * (digitWidth + gap);
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (Digits[std::size_t(nibble)][std::size_t(row)] & (4 >> col)) {
                    const int x = x0 + col * pixel;
                    const int y = digitTop - (row + 1) * pixel;
                    c.push_back(hole(x, y, x + pixel, y + pixel));
                }
            }
        }
    }
    return c;
}

class Writer {
public:
    void u8(int v) { m_bytes += char(v); }
    void u16(int v)
    {
        u8((v >> 8) & 0xFF);
        u8(v & 0xFF);
    }
    void u32(quint32 v)
    {
        u16(int(v >> 16));
        u16(int(v & 0xFFFF));
    }
    void tag(const char* t) { m_bytes.append(t, 4); }
    void bytes(const QByteArray& b) { m_bytes += b; }
    void pad4()
    {
        while (m_bytes.size() % 4)
            u8(0);
    }
    qsizetype size() const { return m_bytes.size(); }
    QByteArray& data() { return m_bytes; }

private:
    QByteArray m_bytes;
};

quint32 checksum(const QByteArray& table)
{
    QByteArray padded = table;
    while (padded.size() % 4)
        padded += '\0';
    quint32 sum = 0;
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += qFromBigEndian<quint32>(padded.constData() + i);
    return sum;
}

QByteArray glyph(const std::vector<Contour>& contours)
{
    Writer w;
    if (contours.empty())
        return {};
    int xMin = 1 << 30, yMin = 1 << 30, xMax = -(1 << 30), yMax = -(1 << 30);
    for (const Contour& c : contours) {
        for (const Point& p : c) {
            xMin = std::min(xMin, p.x);
            yMin = std::min(yMin, p.y);
            xMax = std::max(xMax, p.x);
            yMax = std::max(yMax, p.y);
        }
    }
    w.u16(int(contours.size()));
    w.u16(xMin);
    w.u16(yMin);
    w.u16(xMax);
    w.u16(yMax);
    int end = -1;
    for (const Contour& c : contours) {
        end += int(c.size());
        w.u16(end);
    }
    w.u16(0); // no instructions
    for (const Contour& c : contours) {
        for (std::size_t i = 0; i < c.size(); ++i)
            w.u8(0x01); // on the curve, coordinates as words
    }
    Point last{0, 0};
    for (const Contour& c : contours) {
        for (const Point& p : c) {
            w.u16(p.x - last.x);
            last.x = p.x;
        }
    }
    last = {0, 0};
    for (const Contour& c : contours) {
        for (const Point& p : c) {
            w.u16(p.y - last.y);
            last.y = p.y;
        }
    }
    w.pad4();
    return w.data();
}

QByteArray nameTable()
{
    const QString names[] = {
        QString(), RawByteFontFamily, QStringLiteral("Regular"), QString(), RawByteFontFamily,
        QStringLiteral("Version 1.0"), QStringLiteral("OstrelinRawBytes-Regular"),
    };
    Writer strings;
    Writer records;
    int count = 0;
    for (int id = 1; id <= 6; ++id) {
        if (names[id].isEmpty())
            continue;
        const qsizetype at = strings.size();
        for (const QChar ch : names[id])
            strings.u16(ch.unicode());
        records.u16(3);      // Windows
        records.u16(1);      // Unicode BMP
        records.u16(0x0409); // English
        records.u16(id);
        records.u16(int(strings.size() - at));
        records.u16(int(at));
        ++count;
    }
    Writer w;
    w.u16(0);
    w.u16(count);
    w.u16(6 + 12 * count);
    w.bytes(records.data());
    w.bytes(strings.data());
    return w.data();
}

} // namespace

QByteArray rawByteFontData()
{
    std::vector<QByteArray> glyphs;
    glyphs.emplace_back(); // .notdef draws nothing
    int maxPoints = 0, maxContours = 0;
    for (int b = 0x80; b <= 0xFF; ++b) {
        const std::vector<Contour> c = glyphContours(b);
        int points = 0;
        for (const Contour& one : c)
            points += int(one.size());
        maxPoints = std::max(maxPoints, points);
        maxContours = std::max(maxContours, int(c.size()));
        glyphs.push_back(glyph(c));
    }

    Writer glyf, loca;
    for (const QByteArray& g : glyphs) {
        loca.u32(quint32(glyf.size()));
        glyf.bytes(g);
    }
    loca.u32(quint32(glyf.size()));

    Writer head;
    head.u32(0x00010000);
    head.u32(0x00010000);
    head.u32(0); // checkSumAdjustment, set below
    head.u32(0x5F0F3CF5);
    head.u16(0x000B);
    head.u16(Em);
    head.u32(0);
    head.u32(0); // created
    head.u32(0);
    head.u32(0); // modified
    head.u16(0);
    head.u16(-Descent);
    head.u16(Advance);
    head.u16(Ascent);
    head.u16(0); // macStyle
    head.u16(8); // lowestRecPPEM
    head.u16(2);
    head.u16(1); // long offsets in loca
    head.u16(0);

    Writer hhea;
    hhea.u32(0x00010000);
    hhea.u16(Ascent);
    hhea.u16(-Descent);
    hhea.u16(0);
    hhea.u16(Advance);
    hhea.u16(0);
    hhea.u16(0);
    hhea.u16(Advance);
    hhea.u16(1);
    hhea.u16(0);
    hhea.u16(0);
    for (int i = 0; i < 5; ++i)
        hhea.u16(0);
    hhea.u16(GlyphCount);

    Writer maxp;
    maxp.u32(0x00010000);
    maxp.u16(GlyphCount);
    maxp.u16(maxPoints);
    maxp.u16(maxContours);
    maxp.u16(0);
    maxp.u16(0);
    maxp.u16(2);
    for (int i = 0; i < 8; ++i)
        maxp.u16(0);

    Writer hmtx;
    for (int g = 0; g < GlyphCount; ++g) {
        hmtx.u16(Advance);
        hmtx.u16(g == 0 ? 0 : 60);
    }

    // One segment maps the 128 characters onto glyphs 1-128, then the
    // segment every format 4 table ends with.
    Writer cmap;
    cmap.u16(0);
    cmap.u16(1);
    cmap.u16(3);
    cmap.u16(1);
    cmap.u32(12);
    cmap.u16(4);
    cmap.u16(32);
    cmap.u16(0);
    cmap.u16(4); // segCountX2
    cmap.u16(4);
    cmap.u16(1);
    cmap.u16(0);
    cmap.u16(FirstCode + 127);
    cmap.u16(0xFFFF);
    cmap.u16(0);
    cmap.u16(FirstCode);
    cmap.u16(0xFFFF);
    cmap.u16((1 - FirstCode) & 0xFFFF);
    cmap.u16(1);
    cmap.u16(0);
    cmap.u16(0);

    Writer post;
    post.u32(0x00030000);
    post.u32(0);
    post.u16(-100);
    post.u16(50);
    post.u32(1); // fixed pitch
    for (int i = 0; i < 4; ++i)
        post.u32(0);

    Writer os2;
    os2.u16(4);
    os2.u16(Advance);
    os2.u16(400);
    os2.u16(5);
    os2.u16(0);
    for (int i = 0; i < 10; ++i)
        os2.u16(i % 2 ? 0 : Em / 2); // sub- and superscript, strikeout
    os2.u16(0);                      // sFamilyClass
    for (int i = 0; i < 10; ++i)
        os2.u8(0); // panose
    os2.u32(0);
    os2.u32(1u << 28); // private use area
    os2.u32(0);
    os2.u32(0);
    os2.tag("NONE");
    os2.u16(0x0040); // regular
    os2.u16(FirstCode);
    os2.u16(FirstCode + 127);
    os2.u16(Ascent);
    os2.u16(-Descent);
    os2.u16(0);
    os2.u16(Ascent);
    os2.u16(Descent);
    os2.u32(0);
    os2.u32(0);
    os2.u16(500);
    os2.u16(700);
    os2.u16(0);
    os2.u16(0x20);
    os2.u16(0);

    struct Table {
        const char* tag;
        QByteArray data;
    };
    // In the order of their tags, as the directory must be.
    std::vector<Table> tables = {
        {"OS/2", os2.data()}, {"cmap", cmap.data()}, {"glyf", glyf.data()}, {"head", head.data()},
        {"hhea", hhea.data()}, {"hmtx", hmtx.data()}, {"loca", loca.data()}, {"maxp", maxp.data()},
        {"name", nameTable()}, {"post", post.data()},
    };

    Writer font;
    const int n = int(tables.size());
    font.u32(0x00010000);
    font.u16(n);
    font.u16(128); // searchRange: 16 * 8, the largest power of two below n
    font.u16(3);
    font.u16(n * 16 - 128);
    quint32 offset = quint32(12 + 16 * n);
    qsizetype headAt = 0;
    for (const Table& t : tables) {
        font.tag(t.tag);
        font.u32(checksum(t.data));
        font.u32(offset);
        font.u32(quint32(t.data.size()));
        if (qstrcmp(t.tag, "head") == 0)
            headAt = offset;
        offset += quint32((t.data.size() + 3) & ~3);
    }
    for (const Table& t : tables) {
        font.bytes(t.data);
        font.pad4();
    }
    const quint32 adjust = 0xB1B0AFBAu - checksum(font.data());
    qToBigEndian<quint32>(adjust, font.data().data() + headAt + 8);
    return font.data();
}

bool registerRawByteFont()
{
    static const bool ok = [] {
        const int id = QFontDatabase::addApplicationFontFromData(rawByteFontData());
        return id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(RawByteFontFamily);
    }();
    return ok;
}

bool hasRawBytes(const QFont& font)
{
    return font.families().contains(RawByteFontFamily);
}

QFont withRawBytes(const QFont& font)
{
    if (hasRawBytes(font) || !registerRawByteFont())
        return font;
    QFont f = font;
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    // A family that is not installed here (宋体) would otherwise give way to
    // the next one in the list rather than to its stand-ins: the raw-byte
    // font would become the box's main font, with its own line height for
    // empty lines.
    for (const QString& family : QStringList(families)) {
        for (const QString& standIn : QFont::substitutes(family)) {
            if (!families.contains(standIn))
                families << standIn;
        }
    }
    families << RawByteFontFamily;
    f.setFamilies(families);
    return f;
}

} // namespace platform
