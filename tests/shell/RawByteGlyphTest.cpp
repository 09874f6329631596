// The font that shows bytes GBK could not decode stands behind the text
// boxes' own fonts, and its glyphs read as their two hex digits at the
// default sizes of the editor and the viewer, and on paper.

#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QProcess>
#include <QTextBlock>
#include <QTextLayout>

#include "ShellFixture.h"
#include "common/GbkCodec.h"
#include "platform/RawByteFont.h"
#include "shell/Printing.h"
#include "shell/assembler.h"
#include "support/RawByteGlyphs.h"

using namespace shelltest;
using namespace rawglyphs;

namespace {

TEST_F(ShellTest, RawBytesReadInTheEditorsDefaultFont)
{
    write(path("a.asm"), "nop ; \x80\xB0\r\n");
    openFile(path("a.asm"));
    ASSERT_NE(box(), nullptr);
    expectReadableOnScreen(box()->font());
}

// Bold or italic text keeps the glyphs as they are: slanted or thickened
// they would lose pixels.
TEST_F(ShellTest, RawBytesReadInABoldItalicFont)
{
    write(path("a.asm"), "nop ; \x80\xB0\r\n");
    openFile(path("a.asm"));
    ASSERT_NE(box(), nullptr);
    QFont f = box()->font();
    f.setBold(true);
    f.setItalic(true);
    box()->setFont(f);
    expectReadableOnScreen(box()->font());
}

TEST_F(ShellTest, RawBytesReadInTheViewersFont)
{
    write(path("x.lst"), "0000 00   ; \x80\xB0\r\n");
    frame().DocumentPath = path("doc.asm");
    scripted().files.push_back(path("x.lst"));
    frame().lst_Click();
    const assembler* viewer = wm().ifLoaded<assembler>();
    ASSERT_NE(viewer, nullptr);
    expectReadableOnScreen(viewer->RichTextBox1->font());
}

// The raw-byte font only stands behind the box's font, also where the box
// names a font that is not installed here (宋体) and gets its stand-in: an
// empty line, a line of raw bytes and a line of text are equally tall.
TEST_F(ShellTest, TheRawByteFontStaysBehindTheBoxsFont)
{
    write(path("a.asm"), "nop\r\n\r\n\x80\xFF\r\nnop ;\x80\r\n");
    openFile(path("a.asm"));
    ASSERT_NE(box(), nullptr);
    EXPECT_NE(QFontInfo(box()->font()).family(), platform::RawByteFontFamily);
    const QTextBlock first = box()->document()->begin();
    ASSERT_EQ(first.layout()->lineCount(), 1);
    const qreal height = first.layout()->lineAt(0).height();
    for (QTextBlock b = first; b.isValid(); b = b.next())
        EXPECT_EQ(b.layout()->lineAt(0).height(), height) << b.blockNumber();
    QFont standIn(QFontInfo(box()->font()).family());
    standIn.setPointSizeF(box()->font().pointSizeF());
    EXPECT_EQ(QFontMetricsF(box()->font()).height(), QFontMetricsF(standIn).height());
}

// Printed one to a line and read back from the PDF at 300 dots per inch,
// where smoothing blurs the edges: two halves with one digit stay far
// closer to each other than any two with different digits.
TEST_F(ShellTest, RawBytesReadOnPaper)
{
    write(path("a.asm"), "nop\r\n");
    openFile(path("a.asm"));
    ASSERT_NE(box(), nullptr);
    QString text;
    for (int b = 0x80; b <= 0xFF; ++b)
        text += QString(textfile::rawByteChar(static_cast<unsigned char>(b))) + QStringLiteral("\r\n");
    const QString pdf = path("bytes.pdf");
    ASSERT_TRUE(printing::printPdf(text, box()->font(), pdf));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-png"), pdf,
                  path("page")});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0);

    // Each run of rows with ink is one line: one glyph.
    std::vector<Ink> glyphs;
    const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(pages.isEmpty());
    for (const QString& name : pages) {
        const Ink page = inkOf(QImage(path(name)));
        int top = -1;
        for (int y = 0; y <= page.height; ++y) {
            bool any = false;
            for (int x = 0; y < page.height && x < page.width && !any; ++x)
                any = page.at(x, y);
            if (any && top < 0)
                top = y;
            if (!any && top >= 0) {
                glyphs.push_back(cut(page, inkBox(page, top, y - 1)));
                top = -1;
            }
        }
    }
    ASSERT_EQ(glyphs.size(), 128u);
    const Separation s = separation(glyphs);
    EXPECT_GE(s.otherDigitAtLeast, 3 * s.sameDigitAtMost + 20)
        << "same digit " << s.sameDigitAtMost << ", other digits " << s.otherDigitAtLeast;
    EXPECT_GE(s.closestPair, 20);
}

} // namespace
