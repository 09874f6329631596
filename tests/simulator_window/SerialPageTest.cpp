// The serial page: mode, baud rate and data sent at each SBUF write, the
// timer-1 message in a step and in both runs, the receive display, the feed
// of typed bytes, the key and paste filter, and the kept data.

#include "SimWindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

using namespace simwin;

namespace {

// Formats v as three upper-case hex digits plus H, so FDH becomes "0FDH" and starts with a digit,
// as the sources here write 0FFH.
QString hex2(int v)
{
    return QStringLiteral("%1H").arg(v, 3, 16, QLatin1Char('0')).toUpper();
}

// TMOD, TH1, PCON and SCON set, timer 1 started, then MOV SBUF,A with 41H.
QString transmitter(int tmod, int th1, int pcon, int scon)
{
    // Seven instructions come before the self-jump, so seven steps end right after MOV SBUF,A.
    return QStringLiteral("\tMOV\tTMOD,#%1\r\n\tMOV\tTH1,#%2\r\n\tMOV\tPCON,#%3\r\n\tMOV\tSCON,#%4\r\n"
                          "\tSETB\tTR1\r\n\tMOV\tA,#41H\r\n\tMOV\tSBUF,A\r\n\tSJMP\t$\r\n")
        .arg(hex2(tmod), hex2(th1), hex2(pcon), hex2(scon));
}

// Crystal is the combo text. Mode, baud and sent are the expected texts of Text2[1], Text2[2] and
// Text2[0].
struct BaudRow {
    const char* name;
    const char* crystal;
    int tmod, th1, pcon, scon;
    const char* mode;
    const char* baud;
    const char* sent;
};

class BaudDisplay : public SimWindowTest, public ::testing::WithParamInterface<BaudRow> {};

TEST_P(BaudDisplay, ModeBaudAndDataSent)
{
    const BaudRow& r = GetParam();
    emluator* w = openSource(transmitter(r.tmod, r.th1, r.pcon, r.scon));
    ASSERT_NE(w, nullptr);
    // The edit text is set directly, so texts not in the list, such as "12abc" or "", reach the
    // window.
    w->Combo1->setEditText(QString::fromUtf8(r.crystal));
    for (int i = 0; i < 7; ++i)
        w->Command4->click();
    // Text2[1] shows the mode, Text2[2] the baud rate, and Text2[0] the data sent.
    EXPECT_EQ(w->Text2[1]->toPlainText(), QString::fromLatin1(r.mode));
    EXPECT_EQ(w->Text2[2]->toPlainText(), QString::fromLatin1(r.baud));
    EXPECT_EQ(w->Text2[0]->toPlainText(), QString::fromLatin1(r.sent));
    EXPECT_TRUE(machine().bit(sim::bitaddr::TI));
    EXPECT_TRUE(scripted().messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BaudDisplay,
    ::testing::Values(
        BaudRow{"Mode1At12MHz", "12", 0x20, 0xFD, 0x00, 0x50, "1", "10416.65625", " 41"},
        BaudRow{"Mode1At11MHz", "11.0592", 0x20, 0xFD, 0x00, 0x50, "1", "9600", " 41"},
        BaudRow{"CrystalWithTrailingText", "12abc", 0x20, 0xFD, 0x00, 0x50, "1", "10416.65625", " 41"},
        BaudRow{"NoCrystal", "", 0x20, 0xFD, 0x00, 0x50, "1", "", " 41"},
        BaudRow{"NonNumericCrystal", "abc", 0x20, 0xFD, 0x00, 0x50, "1", "0", " 41"},
        BaudRow{"HalfToEven", "12", 0x20, 0x80, 0x80, 0x50, "1", "488.25", " 41"},
        BaudRow{"Mode0", "12", 0x20, 0xFD, 0x00, 0x00, "0", "1000000", " 41"},
        BaudRow{"Mode2NinthBitZero", "12", 0x20, 0xFD, 0x80, 0x90, "2", "375000", " 41_0"},
        BaudRow{"Mode2NinthBitOne", "12", 0x20, 0xFD, 0x00, 0x98, "2", "187500", " 41_1"},
        BaudRow{"Mode3NinthBitOne", "12", 0x20, 0xFD, 0x00, 0xD8, "3", "10416.65625", " 41_1"}),
    [](const auto& i) { return std::string(i.param.name); });

// The message expected at each SBUF write while timer 1 is not started.
const char* const NotStarted = "波特率发生器（定时器1）未启动！";

TEST_F(SimWindowTest, ReceiveDisplayShowsModeAndBaudAndSendsNothing)
{
    // The program reads SBUF instead of writing it, and five steps run through MOV A,SBUF.
    emluator* w = openSource(QStringLiteral("\tMOV\tTMOD,#20H\r\n\tMOV\tTH1,#0FDH\r\n\tMOV\tSCON,#50H\r\n"
                                            "\tSETB\tTR1\r\n\tMOV\tA,SBUF\r\n\tSJMP\t$\r\n"));
    // Here 12 is picked from the list by index instead of typed.
    w->Combo1->setCurrentIndex(w->Combo1->findText(QStringLiteral("12")));
    for (int i = 0; i < 5; ++i)
        w->Command4->click();
    EXPECT_EQ(w->Text2[1]->toPlainText(), QStringLiteral("1"));
    EXPECT_EQ(w->Text2[2]->toPlainText(), QStringLiteral("10416.65625"));
    // A read sends nothing and leaves both TI and RI clear.
    EXPECT_TRUE(w->Text2[0]->toPlainText().isEmpty());
    EXPECT_FALSE(machine().bit(sim::bitaddr::TI));
    EXPECT_FALSE(machine().bit(sim::bitaddr::RI));
}

TEST_F(SimWindowTest, TimerOneMessageInAStepKeepsTheBaudBoxAndSetsTi)
{
    // Mode 1 with TR1 never set, so each of the two SBUF writes raises the message.
    emluator* w = openSource(QStringLiteral("\tMOV\tSCON,#50H\r\n\tMOV\tSBUF,A\r\n\tMOV\tSBUF,A\r\n\tSJMP\t$\r\n"));
    w->Combo1->setEditText(QStringLiteral("12"));
    bool heldDuringBox = false;
    scripted().onMessage = [&](const platform::MessageRequest& m) {
        // The flag is reassigned at each message, so the last message decides it.
        heldDuringBox = !w->Timer1->isActive() && !w->Timer2->isActive();
        EXPECT_EQ(m.title, QString());
        EXPECT_EQ(m.icon, platform::Icon::Information);
        // The mode box already shows the new mode behind the box.
        EXPECT_EQ(w->Text2[1]->toPlainText(), QStringLiteral("1"));
    };
    for (int i = 0; i < 3; ++i)
        w->Command4->click();
    EXPECT_EQ(scripted().messageTexts(), (QStringList{QString::fromUtf8(NotStarted), QString::fromUtf8(NotStarted)}));
    EXPECT_TRUE(heldDuringBox);
    // Both timers run again after the boxes close.
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_TRUE(w->Timer2->isActive());
    EXPECT_TRUE(machine().bit(sim::bitaddr::TI));
    EXPECT_EQ(w->Text2[2]->toPlainText(), QString());
    EXPECT_EQ(w->Text2[0]->toPlainText(), QStringLiteral(" 00 00")) << "no \"_\" and no baud rate";
    // MOV SCON takes three bytes and each MOV SBUF,A two, so three steps end at 0007.
    EXPECT_EQ(box(w, 7), QStringLiteral("0007"));
}

TEST_F(SimWindowTest, TimerOneMessageStopsAFullSpeedRunAfterOneMessage)
{
    emluator* w = openSource(QStringLiteral("\tMOV\tSCON,#50H\r\nL:\tMOV\tSBUF,A\r\n\tSJMP\tL\r\n"));
    bool held = false;
    scripted().onMessage = [&](const platform::MessageRequest&) {
        // The slice timer is found by its object name, and all three timers must be stopped while
        // the box is up.
        QTimer* slice = w->findChild<QTimer*>(QStringLiteral("RunSlice"));
        held = !w->Timer1->isActive() && !w->Timer2->isActive() && slice && !slice->isActive();
    };
    w->Command3->click();
    // The run has already ended when click returns, after a single message.
    EXPECT_FALSE(w->running());
    EXPECT_EQ(scripted().messageTexts(), QStringList{QString::fromUtf8(NotStarted)});
    EXPECT_TRUE(held);
    EXPECT_EQ(w->Command3->text(), QStringLiteral("全速运行"));
    // The instruction that wrote SBUF completed: PC and its views are past it.
    EXPECT_EQ(box(w, 7), QStringLiteral("0005"));
    EXPECT_EQ(w->Text2[0]->toPlainText(), QStringLiteral(" 00"));
}

TEST_F(SimWindowTest, TimerOneMessageLetsARunToTheBreakpointGoOn)
{
    // SCON D0H selects mode 3. The three SBUF writes each give the message, yet the run goes on.
    emluator* w = openSource(QStringLiteral("\tMOV\tSCON,#0D0H\r\n\tMOV\tSBUF,A\r\n\tMOV\tSBUF,A\r\n\tMOV\tSBUF,A\r\n"
                                            "\tNOP\r\n\tSJMP\t$\r\n"));
    RichTextBox* b = w->Text1[0];
    b->setTextCursor(QTextCursor(b->document()->findBlockByNumber(4)));
    w->Text1_MouseDown(0);
    w->Command2->click();
    w->Command1->click();
    // The run to the breakpoint stops on the NOP.
    w->Command6->click();
    EXPECT_FALSE(w->running());
    EXPECT_EQ(scripted().messages.size(), 3);
    EXPECT_EQ(box(w, 7), QStringLiteral("0009"));
    EXPECT_EQ(w->Text2[1]->toPlainText(), QStringLiteral("3"));
    EXPECT_EQ(w->Text2[0]->toPlainText(), QStringLiteral(" 00 00 00")) << "mode 3 adds no ninth bit then";
}

// --- the feed ------------------------------------------------------------------------

TEST_F(SimWindowTest, FeedTakesTwoDigitsPerTickUntilTheQueueIsEmpty)
{
    emluator* w = openSource(QStringLiteral("\tMOV\tSCON,#50H\r\n\tSJMP\t$\r\n"));
    w->Command4->click();
    // Tab 2 shows the receive page, which holds Text3 and Command9.
    w->TabStrip2->setCurrentIndex(2);
    w->Text3->setText(QStringLiteral("1A2"));
    // An odd number of digits is refused with a message, and the feed timer does not start.
    w->Command9->click();
    EXPECT_EQ(scripted().messageTexts(), QStringList{QStringLiteral("要发送的十六进制代码应是偶数位！")});
    EXPECT_FALSE(w->Timer2->isActive());

    w->Text3->setText(QStringLiteral("1A2B"));
    w->Command9->click();
    EXPECT_TRUE(w->Timer2->isActive());
    EXPECT_EQ(w->Timer2->interval(), 400);
    // Calling the handler directly stands for one tick. It takes the first two digits, puts 1AH in
    // SBUF and sets RI.
    w->Timer2_Timer();
    sim::EmulatorCore& m = machine();
    EXPECT_EQ(m.InternalRam[sim::reg::SBUF], 0x1A);
    EXPECT_TRUE(m.bit(sim::bitaddr::RI));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("2B"));
    EXPECT_TRUE(box(w, 5).contains(QStringLiteral("SBUF: 00"))) << "the feed refreshes no view";
    w->Timer2_Timer(); // RI still set: 2BH is lost
    EXPECT_EQ(m.InternalRam[sim::reg::SBUF], 0x1A);
    // The two digits are taken from the text even though the byte was not delivered.
    EXPECT_EQ(w->Text3->text(), QString());
    EXPECT_TRUE(w->Timer2->isActive());
    // A tick with nothing left stops the feed.
    w->Timer2_Timer();
    EXPECT_FALSE(w->Timer2->isActive());
    // Only the earlier odd-length message was raised.
    EXPECT_EQ(scripted().messages.size(), 1);
}

TEST_F(SimWindowTest, LoneDigitWaitsForItsPartner)
{
    emluator* w = openSource(QStringLiteral("\tMOV\tSCON,#50H\r\n\tSJMP\t$\r\n"));
    w->Command4->click();
    w->Text3->setText(QStringLiteral("1A"));
    w->Command9->click();
    w->Text3->setText(w->Text3->text() + QStringLiteral("C")); // typed while sending
    // The first tick sends 1A and leaves the added "C".
    w->Timer2_Timer();
    EXPECT_EQ(w->Text3->text(), QStringLiteral("C"));
    // With RI cleared, the next tick could deliver a byte, but a lone digit stays in the box and
    // the feed stops.
    machine().SetBit(sim::bitaddr::RI, false);
    w->Timer2_Timer();
    EXPECT_EQ(w->Text3->text(), QStringLiteral("C"));
    EXPECT_FALSE(w->Timer2->isActive());
    EXPECT_EQ(machine().InternalRam[sim::reg::SBUF], 0x1A);
    // Once "C" has a partner, CDH goes to SBUF on the next tick.
    w->Text3->setText(QStringLiteral("CD"));
    w->Command9->click();
    w->Timer2_Timer();
    EXPECT_EQ(machine().InternalRam[sim::reg::SBUF], 0xCD);
}

TEST_F(SimWindowTest, ParityOptionSetsTheNinthBitInMode3)
{
    emluator* w = openSource(QStringLiteral("\tMOV\tSCON,#0D0H\r\n\tSJMP\t$\r\n"));
    w->Command4->click();
    // After one step into mode 3, Option33[4] is the checked choice.
    EXPECT_TRUE(w->Option33[4]->isChecked());
    // 03H holds two one bits. Option33[0] gives RB8 1 for it and Option33[1] gives 0; RI is
    // cleared between the two so the second byte is taken.
    w->Option33[0]->setChecked(true);
    w->Text3->setText(QStringLiteral("03"));
    w->Command9->click();
    w->Timer2_Timer();
    EXPECT_TRUE(machine().bit(sim::bitaddr::RB8));
    machine().SetBit(sim::bitaddr::RI, false);
    w->Option33[1]->setChecked(true);
    w->Text3->setText(QStringLiteral("03"));
    w->Command9->click();
    w->Timer2_Timer();
    EXPECT_FALSE(machine().bit(sim::bitaddr::RB8));
}

// --- what Text3 accepts -----------------------------------------------------------------

struct KeyRow {
    const char* name;
    char typed;  // a character key, or 0 for `key`
    Qt::Key key;
    bool refused;
    const char* after;
};

class Text3Keys : public SimWindowTest, public ::testing::WithParamInterface<KeyRow> {};

TEST_P(Text3Keys, FilterOnTheKey)
{
    const KeyRow& r = GetParam();
    emluator* w = openSource(QStringLiteral("\tSJMP\t$\r\n"));
    // setText leaves the cursor at the end, so typed keys append and Delete has nothing to remove.
    w->Text3->setText(QStringLiteral("12"));
    if (r.typed)
        QTest::keyClick(w->Text3, r.typed);
    else
        QTest::keyClick(w->Text3, r.key);
    EXPECT_EQ(w->Text3->text(), QString::fromLatin1(r.after));
    EXPECT_EQ(scripted().messageTexts(),
              r.refused ? QStringList{QStringLiteral("请输入十六进制代码！")} : QStringList{});
    if (r.refused)
        EXPECT_EQ(scripted().messages.front().icon, platform::Icon::Information);
}

INSTANTIATE_TEST_SUITE_P(Rows, Text3Keys,
                         ::testing::Values(KeyRow{"Digit", '7', {}, false, "127"},
                                           KeyRow{"UpperCaseHex", 'A', {}, false, "12A"},
                                           KeyRow{"LowerCaseHex", 'a', {}, true, "12"},
                                           KeyRow{"NotHex", 'G', {}, true, "12"},
                                           KeyRow{"Blank", ' ', {}, true, "12"},
                                           KeyRow{"Backspace", 0, Qt::Key_Backspace, false, "1"},
                                           KeyRow{"Left", 0, Qt::Key_Left, false, "12"},
                                           KeyRow{"Delete", 0, Qt::Key_Delete, false, "12"},
                                           KeyRow{"Enter", 0, Qt::Key_Return, true, "12"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(SimWindowTest, LowerCaseLetterIsRefused)
{
    emluator* w = openSource(QStringLiteral("\tSJMP\t$\r\n"));
    // Keys are typed one at a time: "1" is kept, and "a" is dropped with one message.
    QTest::keyClicks(w->Text3, QStringLiteral("1a"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("1"));
    EXPECT_EQ(scripted().messageTexts(), QStringList{QStringLiteral("请输入十六进制代码！")});
}

struct PasteRow {
    const char* name;
    const char* clipboard;
    const char* after;
    bool message;
};

class Text3Paste : public SimWindowTest, public ::testing::WithParamInterface<PasteRow> {};

TEST_P(Text3Paste, KeepsOnlyWhatAKeyCouldType)
{
    const PasteRow& r = GetParam();
    emluator* w = openSource(QStringLiteral("\tSJMP\t$\r\n"));
    w->Text3->setText(QStringLiteral("00"));
    QApplication::clipboard()->setText(QString::fromUtf8(r.clipboard));
    // A paste keeps only the characters a key would accept and appends them to the existing "00".
    QTest::keyClick(w->Text3, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->Text3->text(), QString::fromUtf8(r.after));
    // Any number of dropped characters gives a single message: "1f 2G3" drops four characters,
    // keeps 1, 2 and 3, and raises one message.
    EXPECT_EQ(scripted().messages.size(), r.message ? 1 : 0);
    // The cursor ends after the last character.
    EXPECT_EQ(w->Text3->cursorPosition(), w->Text3->text().size());
}

INSTANTIATE_TEST_SUITE_P(Rows, Text3Paste,
                         ::testing::Values(PasteRow{"HexDigits", "1F2E", "001F2E", false},
                                           PasteRow{"LowerCaseAndBlanks", "1f 2G3", "00123", true},
                                           PasteRow{"Chinese", "十六进制", "00", true}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(SimWindowTest, ComposedTextKeepsOnlyHexDigits)
{
    emluator* w = openSource(QStringLiteral("\tSJMP\t$\r\n"));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("十六A"));
    // A commit from an input method is filtered like a paste: only A is kept, with one message.
    QApplication::sendEvent(w->Text3, &commit);
    EXPECT_EQ(w->Text3->text(), QStringLiteral("A"));
    EXPECT_EQ(scripted().messageTexts(), QStringList{QStringLiteral("请输入十六进制代码！")});
}

// --- the data sent ----------------------------------------------------------------------------

TEST_F(SimWindowTest, DataSentKeepsTheMostRecentCharactersAfterAFullSpeedRun)
{
    emluator* w = openSource(QStringLiteral("L:\tMOV\tSBUF,A\r\n\tINC\tA\r\n\tSJMP\tL\r\n"));
    // Tab 1 shows the send page.
    w->TabStrip2->setCurrentIndex(1);
    w->Command3->click();
    // Slices are driven directly until 20000 instructions have run, or the run stops on its own.
    while (w->instructionsRun() < 20000 && w->running())
        w->runSlice();
    w->Command3->click();
    const QString sent = w->Text2[0]->toPlainText();
    // Each item is three characters, " XX". The kept text stays at or under 16384 characters and
    // is made of whole items, so it holds 5461 items (16383 characters).
    EXPECT_LE(sent.size(), 16384);
    EXPECT_GT(sent.size(), 16384 - 3);
    EXPECT_TRUE(sent.startsWith(u' '));
    EXPECT_EQ(sent.size() % 3, 0) << "whole items only";
    // The last byte written: A, or A - 1 once INC A has run after it.
    const std::uint8_t a = machine().InternalRam[sim::reg::ACC];
    // MOV SBUF,A takes two bytes at 0000. A stop with PC at 0002 means INC A has not yet run after
    // the last write; otherwise the written value was A−1, wrapped to 00H-FFH.
    const int last = machine().PC == 0x0002 ? a : (a - 1) & 0xFF;
    EXPECT_TRUE(sent.endsWith(QStringLiteral(" %1").arg(last, 2, 16, QLatin1Char('0')).toUpper()))
        << sent.right(12).toStdString();

    // Command8 empties the data sent, and a reset plus one step adds exactly one item.
    w->Command8->click();
    EXPECT_TRUE(w->Text2[0]->toPlainText().isEmpty());
    w->Command1->click();
    w->Command4->click();
    EXPECT_EQ(w->Text2[0]->toPlainText().size(), 3);
}

TEST_F(SimWindowTest, DataSentShowsWhileARunGoesOn)
{
    emluator* w = openSource(QStringLiteral("L:\tMOV\tSBUF,A\r\n\tSJMP\tL\r\n"));
    w->TabStrip2->setCurrentIndex(1);
    w->Command3->click();
    // The wait lets the slice timer run, and one more slice is driven directly. The data shows
    // while the run is still going.
    QTest::qWait(30);
    w->runSlice();
    EXPECT_TRUE(w->running());
    EXPECT_TRUE(w->Text2[0]->toPlainText().startsWith(QStringLiteral(" 00 00")));
    w->Command3->click();
}

TEST_F(SimWindowTest, DataSentIsDrawnWhenARunEndsAndWhenItsTabIsShown)
{
    emluator* w = openSource(QStringLiteral("\tMOV\tSBUF,A\r\n\tMOV\tSBUF,A\r\n\tSJMP\t$\r\n"));
    w->Command3->click(); // the I/O page is up; the loop at the end runs on
    w->Command3->click();
    // The data is drawn when the run ends, even with the I/O page up, and switching to its tab
    // shows the same text.
    EXPECT_EQ(w->Text2[0]->toPlainText(), QStringLiteral(" 00 00"));
    w->TabStrip2->setCurrentIndex(1);
    EXPECT_EQ(w->Text2[0]->toPlainText(), QStringLiteral(" 00 00"));
}

// --- the pages ----------------------------------------------------------------------------------

TEST_F(SimWindowTest, LowerTabsShowTheirPagesAndName)
{
    emluator* w = openSource(QStringLiteral("\tSJMP\t$\r\n"));
    // Frame1[4] is read as a QGroupBox for its title.
    const auto frameTitle = [&] { return static_cast<QGroupBox*>(w->Frame1[4])->title(); };
    EXPECT_EQ(w->TabStrip2->tabText(0), QStringLiteral("I/O"));
    EXPECT_EQ(w->TabStrip2->tabData(1).toString(), QStringLiteral("chfs"));
    EXPECT_TRUE(w->Frame1[0]->isVisibleTo(w));
    EXPECT_FALSE(w->Frame1[1]->isVisibleTo(w));
    EXPECT_EQ(frameTitle(), QStringLiteral("单片机发送程序的"));
    w->TabStrip2->setCurrentIndex(2);
    // Tab 2 shows Frame1[3] and tab 1 shows Frame1[2]. The title follows whichever of these two
    // was last shown.
    EXPECT_TRUE(w->Frame1[3]->isVisibleTo(w));
    EXPECT_FALSE(w->Frame1[2]->isVisibleTo(w));
    EXPECT_FALSE(w->Frame1[0]->isVisibleTo(w));
    EXPECT_EQ(frameTitle(), QStringLiteral("单片机接收程序的"));
    w->TabStrip2->setCurrentIndex(0);
    EXPECT_TRUE(w->Frame1[0]->isVisibleTo(w));
    EXPECT_FALSE(w->Frame1[1]->isVisibleTo(w));
    EXPECT_EQ(frameTitle(), QStringLiteral("单片机接收程序的")) << "the I/O tab leaves the caption";
    w->TabStrip2->setCurrentIndex(1);
    EXPECT_TRUE(w->Frame1[2]->isVisibleTo(w));
    EXPECT_FALSE(w->Frame1[3]->isVisibleTo(w));
    EXPECT_EQ(frameTitle(), QStringLiteral("单片机发送程序的"));

    QStringList crystals;
    for (int i = 0; i < w->Combo1->count(); ++i)
        crystals << w->Combo1->itemText(i);
    // The crystal list in its combo order; no crystal is chosen at first, which is why the baud
    // box starts empty.
    EXPECT_EQ(crystals.join(u','), QStringLiteral("4,6,8,10,12,16,18,20,24"));
    EXPECT_EQ(w->Combo1->currentText(), QString());
    EXPECT_EQ(w->Text3->toolTip(), QStringLiteral("输入十六进制代码"));
}

} // namespace
