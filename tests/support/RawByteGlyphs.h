#pragma once
// The glyphs that show the bytes GBK could not decode, drawn as a text box
// or a printout draws them, cut out and compared pixel by pixel.

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "common/GbkCodec.h"

namespace rawglyphs {

// The dark pixels of a picture (darker than half).
struct Ink {
    int width = 0, height = 0;
    std::vector<bool> dark;

    bool at(int x, int y) const { return dark[std::size_t(y * width + x)]; }
    bool empty() const { return std::find(dark.begin(), dark.end(), true) == dark.end(); }
};

inline Ink inkOf(const QImage& image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    Ink ink{gray.width(), gray.height(), {}};
    ink.dark.resize(std::size_t(ink.width * ink.height));
    for (int y = 0; y < ink.height; ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = 0; x < ink.width; ++x)
            ink.dark[std::size_t(y * ink.width + x)] = row[x] < 128;
    }
    return ink;
}

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive; empty when right < left
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    bool operator==(const Box&) const = default;
};

// The smallest box around the dark pixels of rows [top, bottom].
inline Box inkBox(const Ink& ink, int top = 0, int bottom = -1)
{
    if (bottom < 0)
        bottom = ink.height - 1;
    Box b{ink.width, ink.height, -1, -1};
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < ink.width; ++x) {
            if (ink.at(x, y)) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
        }
    }
    return b;
}

inline Ink cut(const Ink& ink, const Box& b)
{
    Ink part{b.width(), b.height(), {}};
    for (int y = b.top; y <= b.bottom; ++y) {
        for (int x = b.left; x <= b.right; ++x)
            part.dark.push_back(ink.at(x, y));
    }
    return part;
}

// Pixels that differ where the two pictures overlap, their top left
// corners together, plus the pixels only one of them has.
inline int differing(const Ink& a, const Ink& b)
{
    const int w = std::min(a.width, b.width);
    const int h = std::min(a.height, b.height);
    int n = a.width * a.height + b.width * b.height - 2 * w * h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            n += a.at(x, y) != b.at(x, y);
    }
    return n;
}

// The character of byte b (80H-FFH) drawn with font, dark on white, in a
// picture one line high with room for it after the text before.
inline Ink drawn(const QFont& font, int b, const QString& before = {})
{
    const QFontMetrics fm(font);
    const QString text = before + textfile::rawByteChar(static_cast<unsigned char>(b));
    QImage image(fm.horizontalAdvance(text) + 2, fm.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(0, fm.ascent()), text);
    p.end();
    const int start = fm.horizontalAdvance(before);
    return inkOf(image.copy(start, 0, image.width() - start, image.height()));
}

// How well 128 glyph pictures (bytes 80H-FFH in order) tell the bytes
// apart. Each picture is cut at half its height: the upper part must show
// the high digit, the lower part the low one.
struct Separation {
    int closestPair = 1 << 30;      // fewest pixels by which two glyphs differ
    int sameDigitAtMost = 0;        // most pixels by which two halves with one digit differ
    int otherDigitAtLeast = 1 << 30; // fewest pixels by which halves with two digits differ
};

inline Separation separation(const std::vector<Ink>& glyphs)
{
    Separation s;
    std::vector<Ink> upper, lower;
    for (const Ink& g : glyphs) {
        const Box all = inkBox(g);
        Box top = all, bottom = all;
        top.bottom = all.top + all.height() / 2 - 1;
        bottom.top = top.bottom + 1;
        upper.push_back(cut(g, top));
        lower.push_back(cut(g, bottom));
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        for (std::size_t j = i + 1; j < glyphs.size(); ++j) {
            s.closestPair = std::min(s.closestPair, differing(cut(glyphs[i], inkBox(glyphs[i])),
                                                               cut(glyphs[j], inkBox(glyphs[j]))));
            const auto half = [&](const std::vector<Ink>& halves, bool same) {
                const int d = differing(halves[i], halves[j]);
                if (same)
                    s.sameDigitAtMost = std::max(s.sameDigitAtMost, d);
                else
                    s.otherDigitAtLeast = std::min(s.otherDigitAtLeast, d);
            };
            half(upper, (i >> 4) == (j >> 4));
            half(lower, (i & 15) == (j & 15));
        }
    }
    return s;
}

// On screen every glyph is one pixel picture: the same box for all, most
// of a line high but inside it, so that the lines above and below stay
// clear; the high digit alone above, the low digit alone below, each a few
// pixels apart from every other digit; one Chinese character wide, so
// columns stay; and the same pixels wherever in a line it stands.
inline void expectReadableOnScreen(const QFont& font)
{
    std::vector<Ink> glyphs;
    for (int b = 0x80; b <= 0xFF; ++b)
        glyphs.push_back(drawn(font, b));
    const Box box = inkBox(glyphs.front());
    ASSERT_GT(box.width(), 0);
    for (const Ink& g : glyphs)
        ASSERT_EQ(inkBox(g), box);
    EXPECT_GT(box.top, 0);
    EXPECT_LT(box.bottom, glyphs.front().height - 1);
    const QFontMetricsF fm(font);
    EXPECT_GE(box.height(), fm.height() * 0.75);

    const Separation s = separation(glyphs);
    EXPECT_GE(s.closestPair, 4);
    EXPECT_EQ(s.sameDigitAtMost, 0);
    EXPECT_GE(s.otherDigitAtLeast, 4);

    EXPECT_NEAR(fm.horizontalAdvance(textfile::rawByteChar(0xB0)), fm.horizontalAdvance(QChar(u'汇')), 0.05);

    for (const int b : {0x80, 0xB0, 0xFF}) {
        const Ink alone = drawn(font, b);
        for (const QString& before : {QStringLiteral(" "), QStringLiteral("   "), QStringLiteral("汇 ")}) {
            const Ink after = drawn(font, b, before);
            EXPECT_EQ(differing(cut(after, inkBox(after)), cut(alone, box)), 0)
                << b << " after \"" << before.toStdString() << '"';
        }
    }
}

} // namespace rawglyphs
