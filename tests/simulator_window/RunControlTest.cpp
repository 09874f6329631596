// Run control in the window: reset, step, both runs and their stop, the
// breakpoint, the end-of-program prompt, failures that end a run, and
// closing the window while a run goes on.

#include "SimWindowFixture.h"

#include "shell/assembler.h"

#include <QMdiSubWindow>
#include <QTest>
#include <QTextBlock>

using namespace simwin;

namespace {

// Line 0 is a comment; the loop ends on a jump to itself.
const char* const Loop = "; loop\r\n"
                         "START:\tMOV\tA,#1\r\n" // 1: 0000
                         "\tINC\tA\r\n"          // 2: 0002
                         "\tNOP\r\n"             // 3: 0003
                         "HERE:\tSJMP\tHERE\r\n" // 4: 0004
                         "\tEND\r\n";            // 5
// Ends at 0003.
const char* const Ends = "\tMOV\tA,#1\r\n" // 0: 0000
                         "\tINC\tA\r\n"    // 1: 0002
                         "\tEND\r\n";      // 2
// The NOP at 0004 is jumped over; the program ends at 0006.
const char* const Skips = "\tMOV\tA,#1\r\n"    // 0: 0000
                          "\tSJMP\tSKIP\r\n"   // 1: 0002
                          "\tNOP\r\n"          // 2: 0004
                          "SKIP:\tINC\tA\r\n"  // 3: 0005
                          "\tEND\r\n";         // 4

// The caret on a listing line, then the click handler, as a click there does.
void clickListing(emluator* w, int visibleLine)
{
    // The caret is placed on the block before the handler runs, so the handler sees the chosen
    // listing line; the block number is the listing line index, counted from 0.
    RichTextBox* b = w->Text1[0];
    QTextCursor c(b->document()->findBlockByNumber(visibleLine));
    b->setTextCursor(c);
    w->Text1_MouseDown(0);
}

// Presses by button number; "Lk" clicks listing line k.
void press(emluator* w, const QString& script)
{
    for (const QString& token : script.split(u' ', Qt::SkipEmptyParts)) {
        if (token.startsWith(u'L')) {
            clickListing(w, token.mid(1).toInt());
            continue;
        }
        // Only the first character picks the button, so every button token is a single digit from
        // 1 to 6.
        switch (token.at(0).unicode()) {
        case u'1': w->Command1->click(); break;
        case u'2': w->Command2->click(); break;
        case u'3': w->Command3->click(); break;
        case u'4': w->Command4->click(); break;
        case u'5': w->Command5->click(); break;
        case u'6': w->Command6->click(); break;
        // FAIL() records a fatal failure and returns from press, so tokens after an unknown one
        // are not pressed.
        default: FAIL() << token.toStdString();
        }
    }
}

// Only the first ListingCount lines are searched. The result is the index of the first line that
// begins with the '>' marker, or -1 when no line carries it.
int markerLine()
{
    const sim::EmulatorCore& m = machine();
    for (int i = 0; i < m.ListingCount; ++i) {
        if (m.listingLine(i).startsWith(u'>'))
            return i;
    }
    return -1;
}

QString captionsAndButtons(emluator* w)
{
    // Command3's caption, Command6's caption and the enabled-button string are joined with '|', so
    // one comparison checks all three at once.
    return w->Command3->text() + u'|' + w->Command6->text() + u'|' + SimWindowTest::enabledButtons(w);
}

// The value captionsAndButtons gives when no run is going: both run captions at rest and all of
// buttons 1 to 7 enabled.
const char* const Idle = "全速运行|执行到断点|1234567";
const char* const EndPrompt = "程序已运行完，复位吗！";

// One scenario: pcBox is the expected text of box 7, marker the expected '>' line, and messages
// the texts expected in order. starLine is the listing line expected to hold '*' in column 2, or
// -1 for none; it also decides which Command2 caption is expected.
struct RunRow {
    const char* name;
    const char* source;
    const char* presses;
    std::vector<Answer> answers;
    const char* pcBox;
    int marker;
    std::vector<const char*> messages;
    const char* atPrompt = nullptr; // captions and buttons while the prompt is up
    // An empty string here expects box 8 to be empty.
    const char* breakpointBox = "";
    int starLine = -1;
};

class RunControl : public SimWindowTest, public ::testing::WithParamInterface<RunRow> {};

TEST_P(RunControl, CaptionsButtonsPcMarkerAndPrompts)
{
    const RunRow& r = GetParam();
    emluator* w = openSource(QString::fromUtf8(r.source));
    ASSERT_NE(w, nullptr);
    // Answers are queued before any press, so each message box takes the next answer in order.
    for (Answer a : r.answers)
        scripted().answers.push_back(a);
    QString atPrompt;
    // The callback runs while the end prompt is up, so atPrompt records the captions and buttons
    // at that moment rather than after the answer is handled.
    scripted().onMessage = [&](const platform::MessageRequest& m) {
        if (m.text == QString::fromUtf8(EndPrompt)) {
            atPrompt = captionsAndButtons(w);
            EXPECT_EQ(m.title, QString());
            EXPECT_EQ(m.icon, platform::Icon::Exclamation);
            EXPECT_EQ(m.buttons, platform::Buttons::YesNo);
        }
    };
    press(w, QString::fromUtf8(r.presses));

    EXPECT_EQ(box(w, 7), QString::fromUtf8(r.pcBox));
    EXPECT_EQ(markerLine(), r.marker);
    // Every row must end idle, whatever state the prompt saw.
    EXPECT_EQ(captionsAndButtons(w), QString::fromUtf8(Idle));
    EXPECT_FALSE(w->running());
    QStringList expected;
    for (const char* m : r.messages)
        expected << QString::fromUtf8(m);
    EXPECT_EQ(scripted().messageTexts(), expected);
    if (r.atPrompt)
        EXPECT_EQ(atPrompt, QString::fromUtf8(r.atPrompt));
    EXPECT_EQ(box(w, 8), QString::fromUtf8(r.breakpointBox));
    // Column 2 of a listing line holds '*' only on starLine; with starLine at -1, no line may hold
    // it.
    for (int i = 0; i < machine().ListingCount; ++i)
        EXPECT_EQ(machine().listingLine(i).mid(1, 1) == u'*', i == r.starLine) << i;
    EXPECT_EQ(w->Command2->text(), r.starLine >= 0 ? QStringLiteral("清除断点") : QStringLiteral("设置断点"));
    // The listing box shows the listing with its markers.
    EXPECT_EQ(box(w, 0).section(QStringLiteral("\r\n"), 0, machine().ListingCount - 1),
              machine().ListingBuffer.mid(0, machine().ListingCount).join(QStringLiteral("\r\n")));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RunControl,
    ::testing::Values(
        RunRow{"StepAtTheEndYesResets", Ends, "4 4 4", {Answer::Yes}, "0000", 0, {EndPrompt}},
        RunRow{"StepAtTheEndNoStays", Ends, "4 4 4", {Answer::No}, "0003", 2, {EndPrompt}},
        RunRow{"RunToTheEndRestoresButtonsBeforeThePrompt", Ends, "3", {Answer::No}, "0003", 2,
               {EndPrompt}, "全速运行|执行到断点|1234567"},
        RunRow{"RunToTheEndYesResets", Ends, "3", {Answer::Yes}, "0000", 0, {EndPrompt}},
        RunRow{"EndlessRunStopsAtThePress", Loop, "3 3", {}, "0004", 4, {}},
        RunRow{"BreakpointOnTheCurrentLineRunsNothing", Loop, "L3 2 6", {}, "0003", 3, {}, nullptr,
               "0003", 3},
        RunRow{"RunStopsOnTheBreakpoint", Loop, "L3 2 1 6", {}, "0003", 3, {}, nullptr, "0003", 3},
        // Reset puts ">" on the first line not starting with six blanks: the
        // "*" in column 2 makes that the comment line.
        RunRow{"BreakpointOnACommentNeverStops", Loop, "L0 2 1 6", {}, "0000", 0, {}, nullptr, "    ", 0},
        RunRow{"BreakpointOnZeroNeverStops", Loop, "L1 2 4 6", {}, "0002", 2, {}, nullptr, "0000", 1},
        RunRow{"ClearedBreakpointNeverStops", Loop, "L3 2 2 1 6", {}, "0000", 1, {}},
        RunRow{"RunToBreakpointPromptsWhileItsButtonsAreOff", Skips, "L2 2 1 6", {Answer::No}, "0006", 4,
               {EndPrompt}, "全速运行|停止运行|6", "0004", 2},
        RunRow{"ResetKeepsTheBreakpoint", Loop, "L3 2 4 1", {}, "0000", 1, {}, nullptr, "0003", 3}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(SimWindowTest, RunButtonsWhileRunning)
{
    emluator* w = openSource(QString::fromUtf8(Loop));
    // A full-speed run starts, Command3's caption changes, and only button 3 stays enabled.
    w->Command3->click();
    EXPECT_TRUE(w->running());
    EXPECT_EQ(captionsAndButtons(w), QStringLiteral("停止运行|执行到断点|3"));
    // The second click on the same button stops the run.
    w->Command3->click();
    // A breakpoint on the NOP, which the loop at 0004 never reaches.
    clickListing(w, 3);
    w->Command2->click();
    clickListing(w, 4);
    ASSERT_EQ(box(w, 7), QStringLiteral("0004"));
    // A run to the breakpoint gives Command6 the stop caption and leaves only button 6 enabled.
    w->Command6->click();
    EXPECT_TRUE(w->running());
    EXPECT_EQ(captionsAndButtons(w), QStringLiteral("全速运行|停止运行|6"));
    // One slice is driven directly instead of waiting on its timer; the self-jump keeps the PC at
    // 0004.
    w->runSlice();
    EXPECT_EQ(box(w, 7), QStringLiteral("0004"));
    w->Command6->click();
    EXPECT_FALSE(w->running());
    EXPECT_EQ(captionsAndButtons(w), QString::fromUtf8(Idle));
}

TEST_F(SimWindowTest, ClearingRamAcceptsAPendingInterruptBehindTheViews)
{
    emluator* w = openSource(QString::fromUtf8(Loop));
    // One step runs MOV A,#1, so the views show PC 0002.
    w->Command4->click();
    sim::EmulatorCore& m = machine();
    // 82H sets EA and ET0, and setting TF0 makes a timer 0 interrupt pending.
    m.InternalRam[sim::reg::IE] = 0x82;
    m.SetBit(sim::bitaddr::TF0, true);
    // The low 128 bytes are filled with 11H so the clear done by Command5 is visible.
    for (int a = 0; a < 0x80; ++a)
        m.InternalRam[size_t(a)] = 0x11;
    // Command5 clears RAM, and the pending interrupt is then accepted. PC goes to 000BH while box
    // 7 still shows 0002.
    w->Command5->click();
    EXPECT_EQ(m.PC, 0x000B);
    EXPECT_EQ(box(w, 7), QStringLiteral("0002"));
    // The views show RAM before the return address was pushed.
    EXPECT_TRUE(box(w, 2).startsWith(QStringLiteral("00H:") + QStringLiteral(" 00").repeated(16)));
    // The accepted interrupt pushed the return address 0002, so its low byte 02H sits at 08H.
    EXPECT_EQ(m.InternalRam[0x08], 0x02);
    // The register view shows R0 as the cleared 00, not the 11H written before.
    EXPECT_TRUE(box(w, 3).contains(QStringLiteral(" R0:   00")));
    EXPECT_TRUE(scripted().messages.isEmpty());
}

// --- one instruction after RETI ----------------------------------------------------

// Timer 0's routine requests itself again before its RETI. The main program
// still runs one instruction per call and reaches its end at 003AH.
const char* const Rerequest = "\tSJMP\tMAIN\r\n"
                              "\tORG\t0BH\r\n"
                              "\tINC\tR7\r\n"      // 000B
                              "\tSETB\tTF0\r\n"    // 000C
                              "\tRETI\r\n"          // 000E
                              "\tORG\t30H\r\n"
                              "MAIN:\tMOV\tIE,#82H\r\n" // 0030
                              "\tNOP\r\n"           // 0033
                              "\tSETB\tTF0\r\n"    // 0034
                              "\tINC\tR0\r\n"      // 0036
                              "\tINC\tR0\r\n"      // 0037
                              "\tINC\tR0\r\n"      // 0038
                              "\tINC\tR0\r\n"      // 0039
                              "\tEND\r\n";

// Reads addresses 0 and 7, the bank 0 R0 and R7, as decimal numbers, for example "4 5".
QString registersR0R7()
{
    const sim::EmulatorCore& m = machine();
    return QStringLiteral("%1 %2").arg(m.InternalRam[0]).arg(m.InternalRam[7]);
}

TEST_F(SimWindowTest, StepsAcceptNothingRightAfterRetiOrTheWriteToIe)
{
    emluator* w = openSource(QString::fromUtf8(Rerequest));
    // Command5 clears RAM so that R0 and R7 count from 0.
    press(w, QStringLiteral("5")); // R0 and R7 from 0
    // The PC box after each step, and the machine's PC when it differs (an
    // acceptance at the window's own point after the step).
    QStringList shown;
    // 23 steps bring the program from its first SJMP to 003AH.
    for (int i = 0; i < 23; ++i) {
        w->Command4->click();
        QString s = box(w, 7);
        // When the machine's PC differs from the box, it is appended as "box/PC". An acceptance
        // after the view was drawn would show this way; the expected string contains none.
        if (machine().PC != s.toInt(nullptr, 16))
            s += QStringLiteral("/%1").arg(machine().PC, 4, 16, QLatin1Char('0')).toUpper();
        shown << s;
    }
    // Trace: the SJMP gives 0030. No acceptance follows the write to IE (0033) or the NOP (0034).
    // SETB TF0 at 0034 is followed by an acceptance, shown as 000B, and the routine runs 000C and
    // 000E. After each RETI, one INC R0 runs (0036 to 0039) before the re-requested interrupt is
    // accepted again. That gives four INC R0 and five routine entries.
    EXPECT_EQ(shown.join(u' '), QStringLiteral("0030 0033 0034 000B 000C 000E 0036 000B 000C 000E "
                                               "0037 000B 000C 000E 0038 000B 000C 000E 0039 000B "
                                               "000C 000E 003A"));
    EXPECT_EQ(registersR0R7(), QStringLiteral("4 5"));
    // The step at 003AH reaches the end and brings one prompt, which is answered No.
    scripted().answers.push_back(Answer::No);
    w->Command4->click();
    EXPECT_EQ(scripted().messageTexts(), QStringList{QString::fromUtf8(EndPrompt)});
}

struct HeldRunRow {
    const char* name;
    bool toBreakpoint; // on the last INC R0; else the full-speed run
    const char* pcBox;
    const char* r0r7;
    std::vector<const char*> messages;
};

class HeldRun : public SimWindowTest, public ::testing::WithParamInterface<HeldRunRow> {};

TEST_P(HeldRun, MainProgramAdvancesBetweenCalls)
{
    const HeldRunRow& r = GetParam();
    emluator* w = openSource(QString::fromUtf8(Rerequest));
    // The full-speed row ends with the end prompt, which takes this No. The breakpoint row leaves
    // it unused.
    scripted().answers.push_back(Answer::No);
    press(w, QStringLiteral("5"));
    if (r.toBreakpoint) {
        // This clicks the listing line of the last INC R0 at 0039H, sets the breakpoint there,
        // resets, and runs to the breakpoint.
        press(w, QStringLiteral("L%1 2 1 6").arg(machine().codelineAt(0x0039)));
        ASSERT_EQ(machine().BreakpointAddress, 0x0039);
    } else {
        press(w, QStringLiteral("3"));
    }
    // A run still going after its press is stopped with its own button.
    if (w->running())
        press(w, r.toBreakpoint ? QStringLiteral("6") : QStringLiteral("3"));
    EXPECT_EQ(box(w, 7), QString::fromUtf8(r.pcBox));
    // The PC box matches the machine's PC, so no acceptance happened behind the views.
    EXPECT_EQ(machine().PC, box(w, 7).toInt(nullptr, 16));
    EXPECT_EQ(registersR0R7(), QString::fromUtf8(r.r0r7));
    QStringList expected;
    for (const char* m : r.messages)
        expected << QString::fromUtf8(m);
    EXPECT_EQ(scripted().messageTexts(), expected);
    EXPECT_EQ(captionsAndButtons(w), QString::fromUtf8(Idle));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HeldRun,
    ::testing::Values(HeldRunRow{"ToTheBreakpoint", true, "0039", "3 4", {}},
                      HeldRunRow{"FullSpeedToTheEnd", false, "003A", "4 5", {EndPrompt}}),
    [](const auto& i) { return std::string(i.param.name); });

// --- failures ---------------------------------------------------------------------

struct FailRow {
    const char* name;
    const char* source; // after a jump over the NOP that carries the breakpoint
    const char* reason;
    int steps;          // single steps that reach the failure
    int byteAtFFFF = -1; // the image is padded to 64 KB with this byte last
};

class RunFailures : public SimWindowTest, public ::testing::WithParamInterface<FailRow> {};

TEST_P(RunFailures, EndTheRunWithAMessageAndTheStepQuietly)
{
    const FailRow& r = GetParam();
    const QString bin = assemble(QStringLiteral("\tSJMP\tGO\r\n\tNOP\r\nGO:") + QString::fromUtf8(r.source));
    // The image is grown to 64 KB, new bytes are zero, and the last byte is set. It is then
    // written back over the file from offset 0.
    if (r.byteAtFFFF >= 0) {
        QFile f(bin);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray image = f.readAll();
        image.resize(0x10000, '\0');
        image[0xFFFF] = char(r.byteAtFFFF);
        f.seek(0);
        f.write(image);
    }
    emluator* w = open(bin);
    ASSERT_NE(w, nullptr);
    press(w, QStringLiteral("L1 2 1"));
    ASSERT_EQ(machine().BreakpointAddress, 0x0002);
    for (int i = 0; i < r.steps; ++i)
        w->Command4->click();
    // The steps that reach the failure raise no message.
    EXPECT_TRUE(scripted().messages.isEmpty());
    const QString pcAfterSteps = box(w, 7);
    // The marker must stay on the listing line of this PC after each failed run.
    const int lineAfterSteps = machine().codelineAt(pcAfterSteps.toInt(nullptr, 16));

    // Each run starts from a reset with the message list cleared, and SCOPED_TRACE tags failures
    // with the button.
    for (const char* button : {"3", "6"}) {
        SCOPED_TRACE(button);
        scripted().messages.clear();
        w->Command1->click();
        press(w, QString::fromLatin1(button));
        ASSERT_EQ(scripted().messages.size(), 1);
        const platform::MessageRequest& m = scripted().messages.front();
        // The text is a fixed prefix followed by the row's reason.
        EXPECT_EQ(m.text, QStringLiteral("程序运行出错，已停止运行：") + QString::fromUtf8(r.reason));
        EXPECT_EQ(m.title, QString());
        EXPECT_EQ(m.icon, platform::Icon::Information);
        EXPECT_EQ(m.buttons, platform::Buttons::Ok);
        EXPECT_FALSE(w->running());
        EXPECT_EQ(captionsAndButtons(w), QString::fromUtf8(Idle));
        // The views show the last completed step, its marker included.
        EXPECT_EQ(box(w, 7), pcAfterSteps);
        const QStringList shown = box(w, 0).split(QStringLiteral("\r\n"));
        // Only the line of the last completed step carries '>'.
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i].startsWith(u'>'), i == lineAfterSteps) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RunFailures,
    ::testing::Values(
        FailRow{"StackOverflow", "\tMOV\tSP,#0FFH\r\n\tLCALL\tGO\r\n", "堆栈溢出", 3},
        FailRow{"StackUnderflow", "\tMOV\tSP,#0\r\n\tRET\r\n", "堆栈下溢", 3},
        FailRow{"Fetch", "\tLJMP\tTOP\r\nTOP:\tEQU\t0FFFFH\r\n", "取指令地址超出 0000H-FFFFH", 3, 0x74},
        FailRow{"Movc", "\tMOV\tDPTR,#0FFFFH\r\n\tMOV\tA,#2\r\n\tMOVC\tA,@A+DPTR\r\n\tSJMP\t$\r\n",
                "MOVC 地址超出 FFFFH", 4},
        FailRow{"ProgramCounter", "\tLJMP\tTOP\r\nTOP:\tEQU\t0FFFFH\r\n", "程序指针超出 0000H-FFFFH", 3, 0x04}),
    [](const auto& i) { return std::string(i.param.name); });

// --- closing during a run ------------------------------------------------------------

struct CloseRow {
    const char* name;
    // One route that closes the window while its run goes on.
    void (*close)(SimWindowTest&, MDIForm1&, emluator*);
};

class CloseDuringRun : public SimWindowTest, public ::testing::WithParamInterface<CloseRow> {};

TEST_P(CloseDuringRun, EndsTheRunAtOnceWithoutAPrompt)
{
    emluator* w = openSource(QString::fromUtf8(Loop));
    // A step and then a full-speed run leave a run in progress.
    w->Command4->click();
    w->Command3->click();
    ASSERT_TRUE(w->running());
    GetParam().close(*this, *main, w);
    // PC and line are taken right after the close. The checks below require that no further
    // instruction ran.
    const std::int32_t pc = machine().PC;
    const int line = machine().CurrentLine;
    // The waits and the deferred-delete flush let the closed window be deleted before the checks.
    QTest::qWait(10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(5);
    EXPECT_EQ(window(), nullptr);
    // No hooks stay attached to the machine after the window is gone.
    EXPECT_EQ(machine().hooks(), nullptr);
    EXPECT_EQ(machine().PC, pc);
    EXPECT_EQ(machine().CurrentLine, line);
    // On failure, the texts of any unexpected messages are printed.
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messageTexts().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Routes, CloseDuringRun,
    ::testing::Values(
        CloseRow{"CloseBox", [](SimWindowTest&, MDIForm1&, emluator* w) { w->subWindow()->close(); }},
        CloseRow{"AnotherWindowLoads",
                 [](SimWindowTest& t, MDIForm1&, emluator*) {
                     // A second assembled file is shown through ShowFile.
                     Module1::ViewFile = t.assemble(QStringLiteral("\tNOP\r\n"), QStringLiteral("v"));
                     assembler::ShowFile(Module1::ViewFile, QStringLiteral("查看"), false);
                 }},
        CloseRow{"MainWindowCloses", [](SimWindowTest&, MDIForm1& main, emluator*) { main.close(); }},
        CloseRow{"ProgramExit", [](SimWindowTest&, MDIForm1& main, emluator*) { main.exit1_Click(); }}),
    [](const auto& i) { return std::string(i.param.name); });

} // namespace
