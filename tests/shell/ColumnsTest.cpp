// TAB-separated columns line up in the editor and the viewer: a stop every
// eight Latin letters of the box's font, also after the font changes.

#include <QFontMetricsF>
#include <QTextBlock>

#include "ShellFixture.h"
#include "shell/assembler.h"
#include "support/TextColumns.h"

using namespace shelltest;
using ostrelin::test::columnX;
using ostrelin::test::lineNumberColumn;

namespace {

// Canonical lines as a save leaves them: label field, mnemonic, operands,
// comment. DELAY1: is the longest label that still fits before the first
// stop.
const char* const Source = "\tORG\t0000H\r\n"
                           "MAIN:\tMOV\tSP,#5FH\t;stack\r\n"
                           "\tMOV\tR0,#30H\r\n"
                           "LOOP:\tADD\tA,R0\t;sum\r\n"
                           "DELAY1:\tLCALL\tDELAY\r\n"
                           "\tDJNZ\tR7,LOOP\r\n"
                           "L1:\tCJNE\tA,#10H,MAIN\t;again\r\n"
                           "\tMOVX\t@DPTR,A\r\n"
                           "\tEND\r\n";

// A listing as the assembler writes it: lines with an address, a comment
// line, ORG and EQU lines (eight blanks instead of the address), a
// continuation line and the END line.
const char* const Listing = "        \t\t 1\t\t;DEMO\r\n"
                            "        \t       \t 2\tX:\tEQU\t30H\r\n"
                            "  0000  7412\t   \t 3\tSTART:\tMOV\tA,#12H\r\n"
                            "  0002  DFFE\t   \t 4\tLOOP:\tDJNZ\tR7,LOOP\r\n"
                            "        \t       \t 5\t\tORG\t100H\r\n"
                            "  0100  04\t     \t 6\t\tINC\tA\r\n"
                            "  0101  020002\t \t 7\t\tLJMP\tLOOP\r\n"
                            "  0104  01020304\t 8\t\tDB\t1,2,3,4,5\r\n"
                            "  0108  05      \r\n"
                            "        \t\t       \t 9\t\tEND\r\n";

enum class Box { Editor, EditorAfterLargerFont, Viewer };

struct BoxRow {
    const char* name;
    Box box;
};

void PrintTo(const BoxRow& r, std::ostream* os)
{
    *os << r.name;
}

class Columns : public ShellTest, public ::testing::WithParamInterface<BoxRow> {
protected:
    // The box of the row, showing text.
    RichTextBox* show(const char* text)
    {
        frame().show();
        if (GetParam().box == Box::Viewer) {
            write(path("c.lst"), text);
            scripted().files.push_back(path("c.lst"));
            frame().lst_Click();
            return wm().ifLoaded<assembler>() ? wm().ifLoaded<assembler>()->RichTextBox1 : nullptr;
        }
        write(path("c.asm"), text);
        openFile(path("c.asm"));
        if (GetParam().box == Box::EditorAfterLargerFont) {
            QFont larger(QStringLiteral("宋体"));
            larger.setPointSize(28);
            scripted().fonts.push_back(larger);
            frame().ZT_Click();
            EXPECT_EQ(box()->font().pointSize(), 28);
        }
        box()->setText(QString::fromLatin1(text));
        return box();
    }
    static double letters(const RichTextBox* b, int n)
    {
        return QFontMetricsF(b->font()).horizontalAdvance(QString(n, QLatin1Char('M')));
    }
};

TEST_P(Columns, TextAfterTheFirstAndSecondTabStartsAtOneXOnEveryLine)
{
    RichTextBox* b = show(Source);
    ASSERT_NE(b, nullptr);
    int lines = 0;
    for (QTextBlock block = b->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const qsizetype first = text.indexOf(QLatin1Char('\t'));
        const qsizetype second = text.indexOf(QLatin1Char('\t'), first + 1);
        if (first < 0 || second < 0)
            continue;
        ++lines;
        EXPECT_NEAR(columnX(b, block, first + 1), letters(b, 8), 0.5) << text.toStdString();
        EXPECT_NEAR(columnX(b, block, second + 1), letters(b, 16), 0.5) << text.toStdString();
    }
    EXPECT_EQ(lines, 8);
}

// The line numbers stand in one column whether or not the line carries an
// address. The END line has one TAB more than the others and stands a stop
// further right.
TEST_P(Columns, ListingLineNumbersStartAtOneX)
{
    RichTextBox* b = show(Listing);
    ASSERT_NE(b, nullptr);
    int lines = 0;
    for (QTextBlock block = b->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const qsizetype number = lineNumberColumn(text);
        if (number < 0 || text.endsWith(QLatin1String("END")))
            continue;
        ++lines;
        EXPECT_NEAR(columnX(b, block, number), letters(b, 24), 0.5) << text.toStdString();
    }
    EXPECT_EQ(lines, 8);
}

INSTANTIATE_TEST_SUITE_P(Shell, Columns,
                         ::testing::Values(BoxRow{"Editor", Box::Editor},
                                           BoxRow{"EditorAfterLargerFont", Box::EditorAfterLargerFont},
                                           BoxRow{"Viewer", Box::Viewer}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
