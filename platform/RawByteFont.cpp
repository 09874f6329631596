#include "platform/RawByteFont.h"

#include "common/GbkCodec.h"

#include <QFontDatabase>
#include <QStringList>
#include <QtEndian>

#ifdef OSTRELIN_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// Each glyph is a pixel picture: a filled box with the byte's two digits
// cut out of it, the high one above the low one. The digits are only 5 to
// 7 pixels tall at the sizes the windows use, so the font carries a bitmap
// of every glyph for each of those sizes (10 to 15 pixels: the simulator's
// 7.5 and 9 points, the viewer's 9, the editor's 10.5); the outlines are
// the 14-pixel picture, one design pixel a screen pixel at the editor's
// size, and serve larger sizes and paper.
constexpr int DesignPpem = 14;
constexpr int Unit = 16; // font units per design pixel
constexpr int Em = DesignPpem * Unit;
constexpr int Advance = Em; // one Chinese character wide: columns stay put
constexpr int FirstCode = textfile::rawByteChar(0x80).unicode();
constexpr int GlyphCount = 1 + 128; // .notdef, then one glyph per byte 80H-FFH
constexpr int FirstBitmapPpem = 10;
constexpr int LastBitmapPpem = 15;

// The line box of the CJK fonts the text boxes use (Noto Sans Mono CJK),
// per em: the glyph takes it but for a pixel above and below, so that the
// lines above and below stay clear.
constexpr double LineAscent = 1.160;
constexpr double LineDescent = 0.288;

// The hexadecimal digits 0-F in three heights, each 5 pixels wide; one
// string is one pixel row of all sixteen. The shapes keep look-alikes
// apart: 0 is slashed, B has a smaller upper bowl than 8, D a flat left
// side, 1 a foot and 7 a bare stem.
constexpr int DigitWidth = 5;
constexpr std::array<const char*, 5> Digits5 = {
    ".###. .##.. .###. ####. #..#. ##### ..##. ##### .###. .###. .###. ###.. .#### ###.. ##### #####",
    "#..## ..#.. #...# ....# #..#. #.... .#... ....# #...# #...# #...# #..#. #.... #..#. #.... #....",
    "#.#.# ..#.. ..##. .###. ##### ####. ####. ...#. .###. .#### ##### ####. #.... #...# ###.. ###..",
    "##..# ..#.. .#... ....# ...#. ....# #...# ..#.. #...# ...#. #...# #...# #.... #..#. #.... #....",
    ".###. .###. ##### ####. ...#. ####. .###. ..#.. .###. .##.. #...# ####. .#### ###.. ##### #....",
};
constexpr std::array<const char*, 6> Digits6 = {
    ".###. ..#.. .###. ##### ...#. ##### ..##. ##### .###. .###. ..#.. ###.. .###. ###.. ##### #####",
    "#..## .##.. #...# ...#. ..##. #.... .#... ....# #...# #...# .#.#. #..#. #...# #..#. #.... #....",
    "#.#.# ..#.. ...#. ..##. .#.#. ####. ####. ...#. .###. #...# #...# ####. #.... #...# ####. ####.",
    "##..# ..#.. ..#.. ....# ##### ....# #...# ..#.. #...# .#### ##### #...# #.... #...# #.... #....",
    "#...# ..#.. .#... #...# ...#. #...# #...# .#... #...# ...#. #...# #...# #...# #..#. #.... #....",
    ".###. .###. ##### .###. ...#. .###. .###. .#... .###. .##.. #...# ####. .###. ###.. ##### #....",
};
constexpr std::array<const char*, 7> Digits7 = {
    ".###. ..#.. .###. ##### ...#. ##### ..##. ##### .###. .###. ..#.. ###.. .###. ###.. ##### #####",
    "#...# .##.. #...# ...#. ..##. #.... .#... ....# #...# #...# .#.#. #..#. #...# #..#. #.... #....",
    "#..## ..#.. ....# ..#.. .#.#. ####. #.... ...#. #...# #...# #...# #..#. #.... #...# #.... #....",
    "#.#.# ..#.. ...#. ...#. #..#. ....# ####. ..#.. .###. .#### #...# ####. #.... #...# ####. ####.",
    "##..# ..#.. ..#.. ....# ##### ....# #...# .#... #...# ....# ##### #...# #.... #...# #.... #....",
    "#...# ..#.. .#... #...# ...#. #...# #...# .#... #...# ...#. #...# #...# #...# #..#. #.... #....",
    ".###. .###. ##### .###. ...#. .###. .###. .#... .###. .##.. #...# ####. .###. ###.. ##### #....",
};

// Whether pixel (x, y) of digit d, x from the left and y from the top, is lit.
bool digitPixel(int rows, int d, int x, int y)
{
    const char* row = rows == 5 ? Digits5[std::size_t(y)]
                      : rows == 6 ? Digits6[std::size_t(y)]
                                  : Digits7[std::size_t(y)];
    return row[d * (DigitWidth + 1) + x] == '#';
}

// Where the glyph lies at a size, in pixels from the origin on the
// baseline, y upwards: a filled box from left to right and bottom to top,
// with the two digits cut out of it one above the other, one pixel inside
// its top and bottom and one pixel apart.
struct Layout {
    int rows; // of a digit: 5, 6 or 7
    int left, right, bottom, top;
};

Layout layoutAt(int ppem)
{
    const int ascent = int(std::lround(LineAscent * ppem));
    const int descent = int(std::lround(LineDescent * ppem));
    const int room = ascent + descent - 2;
    // One pixel on the left and at least one on the right, so that two
    // bytes side by side stay apart even when one of them is drawn a pixel
    // further left; the digits stand in the middle.
    const int width = ppem - 2 - (ppem - 2 - DigitWidth) % 2;
    Layout l{std::clamp((room - 3) / 2, 5, 7), 1, 1 + width, 0, 0};
    const int height = 2 * l.rows + 3;
    l.bottom = -descent + 1 + std::max(0, room - height) / 2;
    l.top = l.bottom + height;
    return l;
}

// Whether the box pixel at (x, y), counted from its top left corner, is ink.
bool inked(const Layout& l, int byte, int x, int y)
{
    const int digitLeft = (l.right - l.left - DigitWidth) / 2;
    const int dx = x - digitLeft;
    if (dx < 0 || dx >= DigitWidth)
        return true;
    for (int d = 0; d < 2; ++d) {
        const int dy = y - 1 - d * (l.rows + 1);
        if (dy >= 0 && dy < l.rows)
            return !digitPixel(l.rows, d == 0 ? byte >> 4 : byte & 0xF, dx, dy);
    }
    return true;
}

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

// The outline of the 14-pixel glyph: the box, with a hole for each run of
// lit digit pixels in a row, runs that repeat in the next rows taken
// together.
std::vector<Contour> glyphContours(int byte)
{
    const Layout l = layoutAt(DesignPpem);
    const int width = l.right - l.left;
    const int height = l.top - l.bottom;
    struct Run {
        int from, to, top, rows;
    };
    std::vector<Run> runs;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width;) {
            if (inked(l, byte, x, y)) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < width && !inked(l, byte, x, y))
                ++x;
            const auto above = std::find_if(runs.begin(), runs.end(), [&](const Run& r) {
                return r.from == from && r.to == x && r.top + r.rows == y;
            });
            if (above != runs.end())
                ++above->rows;
            else
                runs.push_back({from, x, y, 1});
        }
    }
    std::vector<Contour> c;
    c.push_back(rect(l.left * Unit, l.bottom * Unit, l.right * Unit, l.top * Unit));
    for (const Run& r : runs) {
        c.push_back(hole((l.left + r.from) * Unit, (l.top - r.top - r.rows) * Unit, (l.left + r.to) * Unit,
                         (l.top - r.top) * Unit));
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
    // Each coordinate is a step from the point before: none when it stays,
    // a byte and its sign in the flags when short, else a word.
    std::vector<Point> steps;
    Point last{0, 0};
    for (const Contour& c : contours) {
        for (const Point& p : c) {
            steps.push_back({p.x - last.x, p.y - last.y});
            last = p;
        }
    }
    const auto flag = [](int step, int shortBit, int sameOrPositiveBit) {
        if (step == 0)
            return sameOrPositiveBit;
        if (step > -256 && step < 256)
            return shortBit | (step > 0 ? sameOrPositiveBit : 0);
        return 0;
    };
    for (const Point& d : steps)
        w.u8(0x01 | flag(d.x, 0x02, 0x10) | flag(d.y, 0x04, 0x20)); // on the curve
    const auto write = [&w](int step) {
        if (step == 0)
            return;
        if (step > -256 && step < 256)
            w.u8(std::abs(step));
        else
            w.u16(step);
    };
    for (const Point& d : steps)
        write(d.x);
    for (const Point& d : steps)
        write(d.y);
    w.pad4();
    return w.data();
}

QByteArray nameTable(bool italic)
{
    const QString style = italic ? QStringLiteral("Italic") : QStringLiteral("Regular");
    const QString names[] = {
        QString(), RawByteFontFamily, style, QString(), RawByteFontFamily + u' ' + style,
        QStringLiteral("Version 1.0"), QStringLiteral("OstrelinRawBytes-") + style,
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

// The bitmaps of the small sizes: EBLC indexes them, EBDT holds them. All
// glyphs of a size have one box, so each size needs one index of format 2
// over bit-packed images (format 5).
struct BitmapTables {
    QByteArray eblc, ebdt;
};

BitmapTables bitmapTables()
{
    constexpr int sizes = LastBitmapPpem - FirstBitmapPpem + 1;
    constexpr int sizeRecord = 48;
    constexpr int indexSize = 8 + 20; // one array entry, one index of format 2
    Writer eblc, records, indexes, ebdt;
    eblc.u32(0x00020000);
    eblc.u32(sizes);
    ebdt.u32(0x00020000);
    for (int ppem = FirstBitmapPpem; ppem <= LastBitmapPpem; ++ppem) {
        const Layout l = layoutAt(ppem);
        const int width = l.right - l.left;
        const int height = l.top - l.bottom;
        const int imageSize = (width * height + 7) / 8;

        records.u32(quint32(8 + sizeRecord * sizes + indexes.size()));
        records.u32(indexSize);
        records.u32(1); // index tables
        records.u32(0); // colorRef
        // Horizontal line metrics: ascender, descender, widthMax, caret
        // slope and offset, least bearings and extents; then two pad bytes.
        for (const int v : {l.top, l.bottom, ppem, 1, 0, 0, l.left, ppem - l.right, l.top, l.bottom, 0, 0})
            records.u8(v);
        for (int i = 0; i < 12; ++i)
            records.u8(0); // no vertical metrics
        records.u16(1);
        records.u16(GlyphCount - 1);
        records.u8(ppem);
        records.u8(ppem);
        records.u8(1); // bit depth
        records.u8(1); // horizontal metrics

        indexes.u16(1);
        indexes.u16(GlyphCount - 1);
        indexes.u32(8);
        indexes.u16(2); // index format
        indexes.u16(5); // image format
        indexes.u32(quint32(ebdt.size()));
        indexes.u32(quint32(imageSize));
        // height, width, bearings and advance, horizontal then vertical
        for (const int v : {height, width, l.left, l.top, ppem, 0, 0, ppem})
            indexes.u8(v);

        for (int b = 0x80; b <= 0xFF; ++b) {
            QByteArray image(imageSize, '\0');
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const int bit = y * width + x;
                    if (inked(l, b, x, y))
                        image[bit / 8] = char(image[bit / 8] | (0x80 >> (bit % 8)));
                }
            }
            ebdt.bytes(image);
        }
    }
    eblc.bytes(records.data());
    eblc.bytes(indexes.data());
    return {eblc.data(), ebdt.data()};
}

// The glyphs and their bitmaps, the same in both faces.
struct Glyphs {
    QByteArray glyf, loca;
    int maxPoints = 0, maxContours = 0;
    BitmapTables bitmaps;
};

Glyphs makeGlyphs()
{
    Glyphs g;
    Writer glyf, loca;
    loca.u32(0); // .notdef draws nothing
    for (int b = 0x80; b <= 0xFF; ++b) {
        const std::vector<Contour> c = glyphContours(b);
        int points = 0;
        for (const Contour& one : c)
            points += int(one.size());
        g.maxPoints = std::max(g.maxPoints, points);
        g.maxContours = std::max(g.maxContours, int(c.size()));
        loca.u32(quint32(glyf.size()));
        glyf.bytes(glyph(c));
    }
    loca.u32(quint32(glyf.size()));
    g.glyf = glyf.data();
    g.loca = loca.data();
    g.bitmaps = bitmapTables();
    return g;
}

} // namespace

QByteArray rawByteFontData(bool italic)
{
    static const Glyphs glyphs = makeGlyphs();
    const int maxPoints = glyphs.maxPoints;
    const int maxContours = glyphs.maxContours;
    const Layout design = layoutAt(DesignPpem);
    const int Ascent = design.top * Unit;
    const int Descent = -design.bottom * Unit;

    Writer head;
    head.u32(0x00010000);
    head.u32(0x00010000);
    head.u32(0); // checkSumAdjustment, set below
    head.u32(0x5F0F3CF5);
    head.u16(0x0009); // baseline at y = 0, integer sizes
    head.u16(Em);
    head.u32(0);
    head.u32(0); // created
    head.u32(0);
    head.u32(0); // modified
    head.u16(design.left * Unit);
    head.u16(-Descent);
    head.u16(design.right * Unit);
    head.u16(Ascent);
    head.u16(italic ? 2 : 0); // macStyle
    head.u16(FirstBitmapPpem); // lowestRecPPEM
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
        hmtx.u16(g == 0 ? 0 : design.left * Unit);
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
    os2.u16(italic ? 0x0001 : 0x0040); // fsSelection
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
    const BitmapTables& bitmaps = glyphs.bitmaps;
    std::vector<Table> tables = {
        {"EBDT", bitmaps.ebdt}, {"EBLC", bitmaps.eblc}, {"OS/2", os2.data()}, {"cmap", cmap.data()}, {"glyf", glyphs.glyf}, {"head", head.data()},
        {"hhea", hhea.data()}, {"hmtx", hmtx.data()}, {"loca", glyphs.loca}, {"maxp", maxp.data()},
        {"name", nameTable(italic)}, {"post", post.data()},
    };

    Writer font;
    const int n = int(tables.size());
    font.u32(0x00010000);
    font.u16(n);
    font.u16(128); // searchRange: 16 * 8, the largest power of two up to n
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

namespace {

// Qt draws a font's own bitmaps only where it draws the font without
// smoothing, and smoothing would blur the one-pixel strokes anyway (Qt
// places glyphs at quarter pixels). Where fontconfig decides how fonts are
// drawn, it is told so for this font at the sizes that have bitmaps, and
// to smooth the outlines of the other sizes whatever the user's settings
// say, since unsmoothed they would lose pixels.
void drawBitmapSizesUnsmoothed()
{
#ifdef OSTRELIN_HAVE_FONTCONFIG
    const QString match = QStringLiteral("<match target=\"font\">"
                                         "<test name=\"family\"><string>%1</string></test>%2"
                                         "<edit name=\"antialias\" mode=\"assign\"><bool>%3</bool></edit>"
                                         "</match>");
    const QString bitmapSizes =
        QStringLiteral("<test name=\"pixelsize\" compare=\"more_eq\"><double>%1</double></test>"
                       "<test name=\"pixelsize\" compare=\"less\"><double>%2</double></test>")
            .arg(FirstBitmapPpem - 0.5)
            .arg(LastBitmapPpem + 0.5);
    const QByteArray rules = (QStringLiteral("<?xml version=\"1.0\"?>"
                                             "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">"
                                             "<fontconfig>") +
                              match.arg(RawByteFontFamily, QString(), QStringLiteral("true")) +
                              match.arg(RawByteFontFamily, bitmapSizes, QStringLiteral("false")) +
                              QStringLiteral("</fontconfig>"))
                                 .toUtf8();
    FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(rules.constData()),
                                   FcFalse);
#endif
}

} // namespace

bool registerRawByteFont()
{
    static const bool ok = [] {
        // The italic face holds the same upright glyphs; it keeps Qt from
        // slanting them for italic text, which would tear the pixels apart.
        bool all = true;
        for (const bool italic : {false, true}) {
            const int id = QFontDatabase::addApplicationFontFromData(rawByteFontData(italic));
            all = all && id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(RawByteFontFamily);
        }
        if (all)
            drawBitmapSizesUnsmoothed();
        return all;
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
