// TAB-separated columns of the canonical layout line up in the editor and
// the viewer: a stop every 720 twips (48 pixels) in the box's font.

#include <QTextBlock>

#include "ShellFixture.h"
#include "common/TextFile.h"
#include "shell/assembler.h"

using namespace shelltest;

namespace {

// Canonical lines as a save leaves them: label field, mnemonic, operands,
// comment. START: is the longest label that still fits before the first stop.
const char* const Source = "\tORG\t0000H\r\n"
                           "MAIN:\tMOV\tSP,#5FH\t;stack\r\n"
                           "\tMOV\tR0,#30H\r\n"
                           "LOOP:\tADD\tA,R0\t;sum\r\n"
                           "START:\tLCALL\tDELAY\r\n"
                           "\tDJNZ\tR7,LOOP\r\n"
                           "L1:\tCJNE\tA,#10H,MAIN\t;again\r\n"
                           "\tMOVX\t@DPTR,A\r\n"
                           "\tEND\r\n";

struct BoxRow {
    const char* name;
    bool viewer;
};

void PrintTo(const BoxRow& r, std::ostream* os)
{
    *os << r.name;
}

class Columns : public ShellTest, public ::testing::WithParamInterface<BoxRow> {};

TEST_P(Columns, TextAfterTheFirstAndSecondTabStartsAtOneXOnEveryLine)
{
    frame().show();
    write(path("c.asm"), Source);
    RichTextBox* b = nullptr;
    if (GetParam().viewer) {
        scripted().files.push_back(path("c.lst"));
        write(path("c.lst"), Source);
        frame().lst_Click();
        ASSERT_NE(wm().ifLoaded<assembler>(), nullptr);
        b = wm().ifLoaded<assembler>()->RichTextBox1;
    } else {
        openFile(path("c.asm"));
        b = box();
    }
    ASSERT_NE(b, nullptr);
    QApplication::processEvents();
    const QTextDocument* d = b->document();
    int lines = 0;
    for (QTextBlock block = d->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const qsizetype first = text.indexOf(QLatin1Char('\t'));
        const qsizetype second = text.indexOf(QLatin1Char('\t'), first + 1);
        if (first < 0 || second < 0)
            continue;
        ++lines;
        QTextCursor c(block);
        const int left = b->cursorRect(c).left();
        const auto xAfter = [&](qsizetype tab) {
            c.setPosition(block.position() + int(tab) + 1);
            return b->cursorRect(c).left() - left;
        };
        EXPECT_EQ(xAfter(first), 48) << text.toStdString();
        EXPECT_EQ(xAfter(second), 96) << text.toStdString();
    }
    EXPECT_EQ(lines, 8);
}

INSTANTIATE_TEST_SUITE_P(Shell, Columns,
                         ::testing::Values(BoxRow{"Editor", false}, BoxRow{"Viewer", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
