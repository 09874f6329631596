// The window's views: which views each caller refreshes, the dump pages
// with MOVX and the tabs, the listing kept in sight, and the listing's
// clicks and keys.

#include "SimWindowFixture.h"

#include "simulator/Views.h"
#include "support/RawByteGlyphs.h"
#include "support/TextColumns.h"

#include <QFontMetricsF>
#include <QTest>
#include <QTextBlock>
#include <functional>

using namespace simwin;
namespace views = sim::views;

namespace {

// The texts the views would show for the machine as it stands.
QString current(emluator* w, int index)
{
    // Rebuilds each view's text straight from the machine state, with the listing and dump taking
    // their first line from the scroll bars' current values, so comparing box(w, k) with
    // current(w, k) tells whether box k was redrawn after the state changed; box 8 and any other
    // index give an empty string.
    const sim::EmulatorCore& m = machine();
    switch (index) {
    case 0: return views::listingText(m, w->VScroll2->value());
    case 1: return views::dumpText(m, w->VScroll1->value());
    case 2: return views::iramText(m.InternalRam);
    case 3: return views::regsText(m.InternalRam);
    case 4: return views::bitAreaText(m.InternalRam);
    case 5: return views::sfrText(m.InternalRam);
    case 6: return views::pswText(m.InternalRam);
    case 7: return views::pcText(m.PC);
    default: return QString();
    }
}

// Puts the caret on a block of the listing box and calls the listing's mouse-down handler
// directly; visibleLine counts from the top of what is shown, not from the listing's first line.
void clickListing(emluator* w, int visibleLine)
{
    RichTextBox* b = w->Text1[0];
    b->setTextCursor(QTextCursor(b->document()->findBlockByNumber(visibleLine)));
    w->Text1_MouseDown(0);
}

// Short enough that the listing needs no scrolling, so VScroll2's maximum is 0 below.
const char* const Nops = "\tNOP\r\n\tNOP\r\n\tNOP\r\nHERE:\tSJMP\tHERE\r\n";

TEST_F(SimWindowTest, LoadShowsEveryViewOfTheResetMachine)
{
    emluator* w = openSource(QString::fromUtf8(Nops));
    for (int k = 0; k <= 7; ++k)
        EXPECT_EQ(box(w, k), current(w, k)) << k;
    EXPECT_EQ(box(w, 8), QString());
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(w->Command10[size_t(k)]->text(), QStringLiteral("1")) << k;
    EXPECT_EQ(w->TabStrip1->currentIndex(), 0);
    EXPECT_TRUE(w->Frame5[1]->isVisibleTo(w));
    EXPECT_FALSE(w->Frame5[0]->isVisibleTo(w));
    EXPECT_EQ(w->VScroll1->maximum(), 4082);
    EXPECT_EQ(w->VScroll1->pageStep(), 10);
    EXPECT_EQ(w->VScroll2->maximum(), 0);
    // At reset the current line is marked with a leading '>'.
    EXPECT_TRUE(box(w, 0).startsWith(QStringLiteral(">")));
}

TEST_F(SimWindowTest, PinCaptionsFollowThePortAtEachStep)
{
    emluator* w = openSource(QStringLiteral("\tMOV\tP1,#0FEH\r\n\tMOV\tP3,#7FH\r\n\tSJMP\t$\r\n"));
    w->Command4->click();
    // Pin captions sit at port * 8 + bit, so index 8 is P1.0, the one bit MOV P1,#0FEH drives low.
    EXPECT_EQ(w->Command10[8]->text(), QStringLiteral("0"));
    for (int k = 9; k < 16; ++k)
        EXPECT_EQ(w->Command10[size_t(k)]->text(), QStringLiteral("1")) << k;
    // Index 31 is P3.7, still high until the second step writes 7FH.
    EXPECT_EQ(w->Command10[31]->text(), QStringLiteral("1"));
    w->Command4->click();
    EXPECT_EQ(w->Command10[31]->text(), QStringLiteral("0"));
    EXPECT_FALSE(w->Command10[31]->isEnabled());
}

// --- which caller refreshes which view ------------------------------------------------

struct RefreshRow {
    const char* name;
    std::function<void(emluator*)> act;
    // A string of digits, one per box index expected to match current() after act; the other boxes
    // must keep their old text.
    const char* refreshed; // box indexes that show the machine afterwards
};

class Refreshes : public SimWindowTest, public ::testing::WithParamInterface<RefreshRow> {};

TEST_P(Refreshes, OnlyTheCallersViews)
{
    const RefreshRow& r = GetParam();
    emluator* w = openSource(QString::fromUtf8(Nops));
    std::array<QString, 8> before;
    for (int k = 0; k < 8; ++k)
        before[size_t(k)] = box(w, k);
    // Change what every view shows, without a refresh.
    sim::EmulatorCore& m = machine();
    // a * 7 + 3 gives the bytes values unlike the reset state, so every RAM-based view would
    // change if it were redrawn.
    for (int a = 0; a < 256; ++a)
        m.InternalRam[size_t(a)] = static_cast<std::uint8_t>(a * 7 + 3);
    m.InternalRam[sim::reg::IE] = 0;
    m.ExternalRam[0] = 0x77;
    // PC and a listing character are changed too, so the program counter and listing views also
    // differ from what is shown.
    m.PC = 2;
    m.ListingBuffer[2][1] = u'#';

    r.act(w);

    const QString refreshed = QString::fromUtf8(r.refreshed);
    for (int k = 0; k < 8; ++k) {
        if (refreshed.contains(QChar(u'0' + k))) {
            EXPECT_EQ(box(w, k), current(w, k)) << "refreshed " << k;
        } else {
            EXPECT_EQ(box(w, k), before[size_t(k)]) << "kept " << k;
            // Guards each row: if the scrambled state left a view's text unchanged, "kept" would
            // pass even had the caller redrawn it.
            EXPECT_NE(before[size_t(k)], current(w, k)) << "the row shows nothing for " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Callers, Refreshes,
    ::testing::Values(
        RefreshRow{"Reset", [](emluator* w) { w->Command1->click(); }, "01234567"},
        RefreshRow{"Step", [](emluator* w) { w->Command4->click(); }, "0234567"},
        RefreshRow{"ClearInternalRam", [](emluator* w) { w->Command5->click(); }, "234"},
        RefreshRow{"Breakpoint", [](emluator* w) { w->Command2->click(); }, "0"},
        RefreshRow{"ListingClick", [](emluator* w) { clickListing(w, 2); }, "07"},
        RefreshRow{"ExternalRamTab", [](emluator* w) { w->TabStrip1->setCurrentIndex(1); }, "1"},
        RefreshRow{"TimerTick", [](emluator*) { machine().Timer1_Timer(); }, ""}),
    [](const auto& i) { return std::string(i.param.name); });

// --- the dump pages ------------------------------------------------------------------------

QStringList dumpLines(emluator* w)
{
    // The dump box's lines are split on CR LF; index 0 is the top line shown.
    return SimWindowTest::box(w, 1).split(QStringLiteral("\r\n"));
}

TEST_F(SimWindowTest, MovxWriteScrollsTheExternalRamPageToItsLine)
{
    emluator* w = openSource(QStringLiteral("\tMOV\tDPTR,#0123H\r\n\tMOV\tA,#5AH\r\n\tMOVX\t@DPTR,A\r\n"
                                            "\tMOV\tDPTR,#0FFF5H\r\n\tMOVX\t@DPTR,A\r\n"
                                            "\tMOVX\tA,@R0\r\n\tSJMP\t$\r\n"));
    w->TabStrip1->setCurrentIndex(1);
    EXPECT_TRUE(w->Frame5[0]->isVisibleTo(w));
    for (int i = 0; i < 3; ++i)
        w->Command4->click();
    // 0123H / 16 = 18, so the bar moves to the line of 0120H, putting the written line first.
    EXPECT_EQ(w->VScroll1->value(), 18);
    EXPECT_EQ(machine().XramScrollPos, 18);
    QStringList shown = dumpLines(w);
    EXPECT_EQ(shown[0].left(6), QStringLiteral("0120H:"));
    // Each byte takes three characters after the six of "0120H:", so the byte at 0123H begins at 6
    // + 3 * 3 + 1 = 16.
    EXPECT_EQ(shown[0].mid(16, 2), QStringLiteral("5A"));
    EXPECT_EQ(shown[15].left(6), QStringLiteral("0210H:"));

    // Past the scroll range the bar stops at its maximum, and the written
    // line comes first all the same, followed by empty lines.
    const QString lastLine = QStringLiteral("FFF0H: 00 00 00 00 00 5A") + QStringLiteral(" 00").repeated(10);
    w->Command4->click();
    w->Command4->click();
    // The write to FFF5H belongs on line FFFH (4095), beyond the bar's maximum, so the bar stops
    // at 4082.
    EXPECT_EQ(w->VScroll1->value(), 4082);
    EXPECT_EQ(machine().XramScrollPos, 4082);
    shown = dumpLines(w);
    EXPECT_EQ(shown[0], lastLine);
    for (int i = 1; i < 16; ++i)
        EXPECT_TRUE(shown[i].isEmpty()) << i;

    // The next redraw is from the bar's value again.
    w->Command4->click(); // MOVX A,@R0
    shown = dumpLines(w);
    EXPECT_EQ(shown[0].left(6), QStringLiteral("FF20H:"));
    EXPECT_EQ(shown[13], lastLine);
    EXPECT_TRUE(shown[14].isEmpty());
}

TEST_F(SimWindowTest, MovingTheBarAfterAWritePastItsRangeShowsTheBarsLines)
{
    emluator* w = openSource(QStringLiteral("\tMOV\tDPTR,#0FFF5H\r\n\tMOVX\t@DPTR,A\r\n\tSJMP\t$\r\n"));
    w->TabStrip1->setCurrentIndex(1);
    w->Command4->click();
    w->Command4->click();
    ASSERT_TRUE(dumpLines(w)[0].startsWith(QStringLiteral("FFF0H:")));
    w->VScroll1->setValue(4081);
    // 4081 * 16 = FF10H; moving the bar also stores the position in XramScrollPos.
    EXPECT_TRUE(dumpLines(w)[0].startsWith(QStringLiteral("FF10H:")));
    EXPECT_EQ(machine().XramScrollPos, 4081);
}

TEST_F(SimWindowTest, MovxWriteBehindTheCodePageShowsOnTheExternalRamPage)
{
    emluator* w = openSource(QStringLiteral("\tMOV\tR1,#34H\r\n\tMOV\tA,#5AH\r\n\tMOVX\t@R1,A\r\n\tSJMP\t$\r\n"));
    w->TabStrip1->setCurrentIndex(2);
    // Tab 2 shows the code page, and CodeViewShown says so to the machine.
    EXPECT_TRUE(machine().CodeViewShown);
    const QString codePage = box(w, 1);
    EXPECT_TRUE(codePage.startsWith(QStringLiteral("0000H: 79 34 74 5A F3")));
    for (int i = 0; i < 3; ++i)
        w->Command4->click();
    // MOVX @R1 takes its high address byte from P2, which is FFH after reset, so R1 = 34H writes
    // FF34H.
    EXPECT_EQ(machine().ExternalRam[0xFF34], 0x5A);
    // With the code page up, the external RAM write neither redraws the box nor moves the bar.
    EXPECT_EQ(box(w, 1), codePage);
    EXPECT_EQ(w->VScroll1->value(), 0);
    EXPECT_EQ(machine().XramScrollPos, 0);

    w->TabStrip1->setCurrentIndex(1);
    w->VScroll1->setValue(4082);
    // From 4082 the top line is FF20H, so FF30H is the second line and 34H is its fifth byte.
    EXPECT_EQ(dumpLines(w)[1], QStringLiteral("FF30H: 00 00 00 00 5A") + QStringLiteral(" 00").repeated(11));
}

TEST_F(SimWindowTest, MovxReadsThroughR0RedrawAndThroughDptrDoNot)
{
    emluator* w = openSource(QStringLiteral("\tMOV\tDPTR,#0100H\r\n\tMOV\tP2,#01H\r\n\tMOV\tR0,#00H\r\n"
                                            "\tMOVX\tA,@DPTR\r\n\tMOVX\tA,@R0\r\n\tSJMP\t$\r\n"));
    w->TabStrip1->setCurrentIndex(1);
    w->VScroll1->setValue(16);
    // Three steps run the set-up moves: DPTR, P2 and R0 together address 0100H.
    for (int i = 0; i < 3; ++i)
        w->Command4->click();
    // Changed without any view redraw, so only an instruction that redraws can make it appear.
    machine().ExternalRam[0x0100] = 0x99; // written behind the view's back
    w->Command4->click();                 // MOVX A,@DPTR
    EXPECT_EQ(dumpLines(w)[0], QStringLiteral("0100H:") + QStringLiteral(" 00").repeated(16));
    w->Command4->click(); // MOVX A,@R0
    EXPECT_EQ(dumpLines(w)[0], QStringLiteral("0100H: 99") + QStringLiteral(" 00").repeated(15));
    EXPECT_EQ(w->VScroll1->value(), 16);
}

TEST_F(SimWindowTest, EachDumpPageKeepsItsOwnPosition)
{
    emluator* w = openSource(QString::fromUtf8(Nops));
    w->TabStrip1->setCurrentIndex(1);
    w->VScroll1->setValue(5);
    w->TabStrip1->setCurrentIndex(2);
    EXPECT_EQ(w->VScroll1->value(), 0);
    w->VScroll1->setValue(9);
    EXPECT_TRUE(box(w, 1).startsWith(QStringLiteral("0090H:")));
    w->TabStrip1->setCurrentIndex(3);
    EXPECT_TRUE(machine().CodeViewShown) << "the register page leaves the flag";
    EXPECT_TRUE(w->Frame5[2]->isVisibleTo(w));
    w->TabStrip1->setCurrentIndex(1);
    // The external page comes back at its own position 5, apart from the code page's 9; the two
    // are held in XramScrollPos and CodeScrollPos.
    EXPECT_EQ(w->VScroll1->value(), 5);
    EXPECT_TRUE(box(w, 1).startsWith(QStringLiteral("0050H:")));
    w->TabStrip1->setCurrentIndex(2);
    EXPECT_EQ(w->VScroll1->value(), 9);
    EXPECT_EQ(machine().XramScrollPos, 5);
    EXPECT_EQ(machine().CodeScrollPos, 9);
    w->TabStrip1->setCurrentIndex(0);
    // Only the internal RAM tab clears the flag that the register tab left set.
    EXPECT_FALSE(machine().CodeViewShown);
    EXPECT_TRUE(w->Frame5[1]->isVisibleTo(w));
}

// --- the listing -----------------------------------------------------------------------------

QString longProgram(int nops)
{
    // The listing has the comment line, one line per NOP, the SJMP line and, per the tests below,
    // an END line: 40 NOPs give 43 lines.
    QString s = QStringLiteral("; header\r\n");
    for (int i = 0; i < nops; ++i)
        s += QStringLiteral("\tNOP\r\n");
    return s + QStringLiteral("HERE:\tSJMP\tHERE\r\n");
}

// The line numbers stand in one column whether or not the line carries an
// address (the END line, with one TAB more, stands a stop further right).
TEST_F(SimWindowTest, ListingLineNumbersStartAtOneX)
{
    emluator* w = openSource(QStringLiteral("\t;DEMO\r\nX:\tEQU\t30H\r\nSTART:\tMOV\tA,#12H\r\n"
                                            "\tORG\t100H\r\n\tINC\tA\r\n\tLJMP\tSTART\r\n"
                                            "\tDB\t1,2,3,4,5\r\n\tEND\r\n"));
    const RichTextBox* b = w->Text1[0];
    // The expected x of the line-number column is the width of 24 M's in the listing's font.
    const double column = QFontMetricsF(b->font()).horizontalAdvance(QString(24, QLatin1Char('M')));
    int lines = 0;
    for (QTextBlock block = b->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const qsizetype number = ostrelin::test::lineNumberColumn(text);
        // Lines without a line number, and the END line, are left out of the column check; the
        // other seven are counted.
        if (number < 0 || text.endsWith(QLatin1String("END")))
            continue;
        ++lines;
        EXPECT_NEAR(ostrelin::test::columnX(b, block, number), column, 0.5) << text.toStdString();
    }
    EXPECT_EQ(lines, 7);
}

// A byte that GBK cannot decode (in a comment, say) reads as its two hex
// digits in the listing's small font too.
TEST_F(SimWindowTest, ListingShowsRawBytesReadably)
{
    emluator* w = openSource(QString::fromUtf8(Nops));
    rawglyphs::expectReadableOnScreen(w->Text1[0]->font());
}

TEST_F(SimWindowTest, StepsKeepTheCurrentLineInSight)
{
    emluator* w = openSource(longProgram(40)); // 43 lines: scroll maximum 29
    // The listing box shows 14 lines, so the bar's maximum is the line count less 14.
    ASSERT_EQ(w->VScroll2->maximum(), machine().ListingCount - 14);
    for (int i = 0; i < 12; ++i)
        w->Command4->click();
    EXPECT_EQ(machine().CurrentLine, 13);
    // After 12 steps the current line is 13, still the last line visible from 0, so the bar does
    // not move.
    EXPECT_EQ(w->VScroll2->value(), 0);
    w->Command4->click();
    EXPECT_EQ(w->VScroll2->value(), 14);
    w->VScroll2->setValue(2); // the user looks elsewhere; line 15 is still in sight
    w->Command4->click();
    EXPECT_EQ(w->VScroll2->value(), 2);
    w->VScroll2->setValue(0);
    w->Command4->click();
    EXPECT_EQ(w->VScroll2->value(), 16);
    // A run ends in the loop on the last code line: the scroll stops at its maximum.
    w->Command3->click();
    w->Command3->click();
    EXPECT_EQ(w->VScroll2->value(), w->VScroll2->maximum());
    // The first line of the listing box is the listing line at the bar's maximum.
    EXPECT_EQ(box(w, 0).section(QStringLiteral("\r\n"), 0, 0), machine().listingLine(w->VScroll2->maximum()));
}

TEST_F(SimWindowTest, ListingClickTakesTheLineUnderTheCaretFromTheScrollValue)
{
    emluator* w = openSource(longProgram(40));
    main->show();
    // A real mouse click needs the window laid out, so the test waits until it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    w->VScroll2->setValue(20);
    EXPECT_TRUE(box(w, 0).startsWith(machine().listingLine(20)));
    // A real click on the fourteenth visible line.
    RichTextBox* b = w->Text1[0];
    const QPoint at = b->cursorRect(QTextCursor(b->document()->findBlockByNumber(13))).center();
    QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(machine().CurrentLine, 33);
    EXPECT_EQ(machine().PC, 32); // line 1 holds 0000H
    EXPECT_EQ(box(w, 7), QStringLiteral("0020"));
    EXPECT_TRUE(machine().listingLine(33).startsWith(u'>'));
    EXPECT_EQ(machine().CaretLine, 34);
    EXPECT_EQ(w->VScroll2->value(), 20);

    // The arrow keys walk on from there.
    QTest::keyClick(b, Qt::Key_Down);
    EXPECT_EQ(machine().CurrentLine, 34);
    QTest::keyClick(b, Qt::Key_Down);
    EXPECT_EQ(machine().CurrentLine, 35);
    EXPECT_EQ(box(w, 7), QStringLiteral("0022"));
    int marked = 0;
    for (int i = 0; i < machine().ListingCount; ++i)
        marked += machine().listingLine(i).startsWith(u'>') ? 1 : 0;
    EXPECT_EQ(marked, 1);
}

TEST_F(SimWindowTest, ListingClickOnACommentOrPastTheEnd)
{
    emluator* w = openSource(longProgram(3)); // comment, 3 NOPs, SJMP, END
    w->Command4->click();
    // A click on the comment line moves the current line there and sets PC to 0, undoing the step
    // before.
    clickListing(w, 0);
    EXPECT_EQ(machine().PC, 0);
    EXPECT_EQ(machine().CurrentLine, 0);
    EXPECT_EQ(box(w, 7), QStringLiteral("0000"));
    w->Command2->click(); // the breakpoint marker stays through later clicks
    clickListing(w, 3);
    EXPECT_EQ(machine().PC, 2);
    EXPECT_EQ(machine().listingLine(0).left(2), QStringLiteral(" *"));

    const QString listing = box(w, 0);
    clickListing(w, 10);
    EXPECT_EQ(machine().CurrentLine, 3);
    EXPECT_EQ(machine().PC, 2);
    EXPECT_EQ(box(w, 0), listing);
}

TEST_F(SimWindowTest, ClickInAnotherBoxFocusesResetWhileItIsEnabled)
{
    emluator* w = openSource(QString::fromUtf8(Nops));
    w->Text1[7]->setFocus();
    // A click in another box moves the focus to Reset while Reset is enabled.
    w->Text1_MouseDown(2);
    EXPECT_EQ(w->focusWidget(), w->Command1);
    w->Text1[7]->setFocus();
    // During a full-speed run the same click leaves the focus where it was; the second click on
    // Command3 stops the run.
    w->Command3->click();
    w->Text1_MouseDown(5);
    EXPECT_EQ(w->focusWidget(), w->Text1[7]);
    w->Command3->click();
}

} // namespace
