// The font that shows bytes GBK could not decode stands behind the text
// boxes' own fonts.

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextLayout>

#include "ShellFixture.h"
#include "platform/RawByteFont.h"

using namespace shelltest;

namespace {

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

} // namespace
