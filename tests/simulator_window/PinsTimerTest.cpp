// The 1 ms timer of the window and the port pins with their input points.

#include "SimWindowFixture.h"

#include "simulator/Views.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

using namespace simwin;
namespace reg = sim::reg;
namespace bitaddr = sim::bitaddr;

namespace {

// An endless jump to itself, so steps change nothing but what the test pokes.
const QString Idle = QStringLiteral("\tSJMP\t$\r\n");

// Sets registers as a program would, then the refresh that decodes TMOD.
void poke(emluator* w, std::initializer_list<std::pair<int, int>> bytes)
{
    // Writes straight into internal RAM, bypassing the interpreter.
    for (const auto& [address, value] : bytes)
        machine().InternalRam[size_t(address)] = static_cast<std::uint8_t>(value);
    w->ShowIRAM();
    w->ShowSFR();
}

TEST_F(SimWindowTest, TimerOneTicksEveryMillisecondFromLoadToUnload)
{
    emluator* w = openSource(Idle);
    // Timer1 fires every millisecond; it and Timer2 start when the window loads and stop when it
    // unloads.
    ASSERT_NE(w->Timer1, nullptr);
    EXPECT_EQ(w->Timer1->objectName(), QStringLiteral("Timer1"));
    EXPECT_EQ(w->Timer1->interval(), 1);
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_TRUE(w->Timer2->isActive());
    ASSERT_TRUE(wm().unload(QStringLiteral("emluator")));
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_FALSE(w->Timer2->isActive());
}

struct TickRow {
    const char* name;
    int tmod, tcon, th0, tl0, p3;
    // Number of Timer1_Timer calls, each one counting tick the test drives by hand.
    int ticks;
    int th0After, tl0After;
    bool tf0, tf1;
};

class Ticks : public SimWindowTest, public ::testing::WithParamInterface<TickRow> {};

TEST_P(Ticks, CountWithoutRefreshingAView)
{
    const TickRow& r = GetParam();
    emluator* w = openSource(Idle);
    poke(w, {{reg::TMOD, r.tmod}, {reg::TCON, r.tcon}, {reg::TH0, r.th0}, {reg::TL0, r.tl0}, {reg::P3, r.p3}});
    const QString sfr = box(w, 5);
    // Calls the handler directly, so the count does not depend on real time.
    for (int i = 0; i < r.ticks; ++i)
        w->Timer1_Timer();
    const sim::EmulatorCore& m = machine();
    EXPECT_EQ(m.InternalRam[reg::TH0], r.th0After);
    EXPECT_EQ(m.InternalRam[reg::TL0], r.tl0After);
    EXPECT_EQ(m.bit(bitaddr::TF0), r.tf0);
    EXPECT_EQ(m.bit(bitaddr::TF1), r.tf1);
    EXPECT_EQ(box(w, 5), sfr) << "what a tick changes shows at the next step";
    w->Command4->click();
    // The step redraws the SFR box with everything the ticks changed.
    EXPECT_EQ(box(w, 5), sim::views::sfrText(m.InternalRam));
}

// Worked from the rows: mode 0 counts in the low five bits of TL0, so 1CH + 4 = 20H carries into
// TH0 and FFH + 1 keeps E0H above the carry; mode 1 wraps FFFFH to 0000H with TF0; mode 2 reloads
// TL0 from TH0 9CH; in mode 3 the TH0 byte overflows into TF1.
INSTANTIATE_TEST_SUITE_P(
    Rows, Ticks,
    ::testing::Values(
        TickRow{"Mode0Prescaler", 0x00, 0x10, 0x00, 0x1C, 0xFF, 4, 0x01, 0x00, false, false},
        TickRow{"Mode0KeepsHighTlBits", 0x00, 0x10, 0x00, 0xFF, 0xFF, 1, 0x01, 0xE0, false, false},
        TickRow{"Mode1Overflow", 0x01, 0x10, 0xFF, 0xFF, 0xFF, 1, 0x00, 0x00, true, false},
        TickRow{"Mode2Reload", 0x02, 0x10, 0x9C, 0xFF, 0xFF, 1, 0x9C, 0x9C, true, false},
        TickRow{"Mode3HighByteSetsTf1", 0x03, 0x50, 0xFF, 0x00, 0xFF, 1, 0x00, 0x01, false, true},
        TickRow{"StoppedTimer", 0x01, 0x00, 0x00, 0x00, 0xFF, 3, 0x00, 0x00, false, false},
        TickRow{"GateOpenedByPin", 0x09, 0x10, 0x00, 0x00, 0xFF, 2, 0x00, 0x02, false, false},
        TickRow{"GateClosedByPin", 0x09, 0x10, 0x00, 0x00, 0xFB, 2, 0x00, 0x00, false, false},
        TickRow{"CounterIgnoresTicks", 0x05, 0x10, 0x00, 0x00, 0xFF, 2, 0x00, 0x00, false, false}),
    [](const auto& i) { return std::string(i.param.name); });

// --- input points ---------------------------------------------------------------------

TEST_F(SimWindowTest, InputPanelCancelKeepsButtonsAndOkAppliesTheOptions)
{
    emluator* w = openSource(Idle);
    // On opening all 32 pin buttons are off and every point has its second option checked.
    for (int k = 0; k < 32; ++k) {
        EXPECT_FALSE(w->Command10[size_t(k)]->isEnabled()) << k;
        EXPECT_TRUE(w->Option(k + 1, 1)->isChecked()) << k;
    }
    // Frame indices follow the pin numbering, e.g. index 26 is P3.2 and index 9 is P1.1.
    EXPECT_EQ(w->Frame2[26]->title(), QStringLiteral("P32"));
    EXPECT_EQ(w->Frame4[9]->title(), QStringLiteral("P11"));
    // Option takes the point number counted from 1, so Option(9, 0) belongs to button 8, P1.0.
    EXPECT_EQ(w->Option(9, 0)->objectName(), QStringLiteral("Option9(0)"));
    EXPECT_EQ(w->Option(9, 0)->text(), QStringLiteral("输入"));
    EXPECT_FALSE(w->Frame3->isVisibleTo(w));

    w->Command7->click();
    EXPECT_TRUE(w->Frame3->isVisibleTo(w));
    EXPECT_EQ(w->Frame3->title(), QStringLiteral("设置仿真时参与操作的输入点"));
    w->Option(9, 0)->setChecked(true);
    // Command12 hides the panel without applying the choice, so every button stays off.
    w->Command12->click();
    EXPECT_FALSE(w->Frame3->isVisibleTo(w));
    for (int k = 0; k < 32; ++k)
        EXPECT_FALSE(w->Command10[size_t(k)]->isEnabled()) << k;

    w->Command7->click();
    EXPECT_TRUE(w->Option(9, 0)->isChecked()) << "Cancel keeps the choice for the next OK";
    // Command11 applies the choices, enabling only the button whose point was set to input.
    w->Command11->click();
    EXPECT_FALSE(w->Frame3->isVisibleTo(w));
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(w->Command10[size_t(k)]->isEnabled(), k == 8) << k;

    // Each click flips bit 0 of P1, updating the caption and the SFR box at once.
    w->Command10[8]->click();
    EXPECT_EQ(w->Command10[8]->text(), QStringLiteral("0"));
    EXPECT_EQ(machine().InternalRam[reg::P1], 0xFE);
    EXPECT_TRUE(box(w, 5).contains(QStringLiteral("P1:   FE")));
    w->Command10[8]->click();
    EXPECT_EQ(machine().InternalRam[reg::P1], 0xFF);
}

TEST_F(SimWindowTest, InputPointsStartFreshAtEachOpening)
{
    emluator* w = openSource(Idle);
    w->Command7->click();
    w->Option(1, 0)->setChecked(true);
    w->Command11->click();
    ASSERT_TRUE(w->Command10[0]->isEnabled());
    w->Text3->setText(QStringLiteral("1A"));
    w->Combo1->setEditText(QStringLiteral("12"));
    // These SFR values let the next refresh put something into the Text2 boxes, as the assertion
    // below requires.
    machine().InternalRam[sim::reg::SCON] = 0x50;
    machine().InternalRam[sim::reg::TMOD] = 0x20;
    machine().InternalRam[sim::reg::TCON] = 0x40;
    w->ShowIRAM();
    w->fs();
    w->ShowSFR(); // draws what the display left due
    ASSERT_FALSE(w->Text2[2]->toPlainText().isEmpty());
    ASSERT_TRUE(wm().unload(QStringLiteral("emluator")));
    // Reopening resets the input points, the Text2 boxes, Text3 and the combo text to their start
    // state.
    w = open(Module1::CurrentFile);
    EXPECT_FALSE(w->Command10[0]->isEnabled());
    EXPECT_TRUE(w->Option(1, 1)->isChecked());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(w->Text2[size_t(i)]->toPlainText().isEmpty()) << i;
    EXPECT_TRUE(w->Text3->text().isEmpty());
    EXPECT_TRUE(w->Combo1->currentText().isEmpty());
}

struct PinRow {
    const char* name;
    int tmod, tcon, ie, p3, sp;
    // Clicks flip the port bit of this pin, e.g. 28 is P3.4 and 26 is P3.2.
    int pin;   // button clicked once
    int tl0, th0;
    bool tf0;
    int pc;
};

class PinClicks : public SimWindowTest, public ::testing::WithParamInterface<PinRow> {};

TEST_P(PinClicks, CountersAndTheInterruptTakenAtOnce)
{
    const PinRow& r = GetParam();
    emluator* w = openSource(Idle);
    poke(w, {{reg::TMOD, r.tmod}, {reg::TCON, r.tcon}, {reg::IE, r.ie}, {reg::P3, r.p3}, {reg::SP, r.sp},
             {reg::TL0, 0xFF}, {reg::TH0, 0xFF}});
    // TL0 and TH0 start at FFH each, so a single count overflows them to 0000H and raises TF0.
    w->Command10_Click(r.pin);
    const sim::EmulatorCore& m = machine();
    EXPECT_EQ(m.InternalRam[reg::TL0], r.tl0);
    EXPECT_EQ(m.InternalRam[reg::TH0], r.th0);
    EXPECT_EQ(m.bit(bitaddr::TF0), r.tf0);
    EXPECT_EQ(m.PC, r.pc);
    EXPECT_EQ(box(w, 7), QStringLiteral("0000")) << "a pin click leaves the PC box";
    EXPECT_TRUE(scripted().messages.isEmpty());
    // The pin's caption follows the port byte.
    EXPECT_EQ(w->Command10[size_t(r.pin)]->text(), sim::views::pinCaption(m.InternalRam, r.pin));
}

// P3 EF holds P3.4 low, so clicking pin 28 raises it; with IE 82H the raised TF0 is accepted at
// once, PC goes to 000BH and TF0 reads clear again.
INSTANTIATE_TEST_SUITE_P(
    Rows, PinClicks,
    ::testing::Values(
        // P3.4 going 0 -> 1 counts timer 0 as a counter.
        PinRow{"CounterOverflows", 0x05, 0x10, 0x00, 0xEF, 0x07, 28, 0x00, 0x00, true, 0},
        PinRow{"CounterInterruptTakenAtOnce", 0x05, 0x10, 0x82, 0xEF, 0x07, 28, 0x00, 0x00, false, 0x000B},
        PinRow{"OneToZeroCountsNothing", 0x05, 0x10, 0x00, 0xFF, 0x07, 28, 0xFF, 0xFF, false, 0},
        PinRow{"StoppedCounter", 0x05, 0x00, 0x00, 0xEF, 0x07, 28, 0xFF, 0xFF, false, 0},
        PinRow{"TimerModeIgnoresThePin", 0x01, 0x10, 0x00, 0xEF, 0x07, 28, 0xFF, 0xFF, false, 0},
        PinRow{"GateOpenWithInt0High", 0x0D, 0x10, 0x00, 0xEF, 0x07, 28, 0x00, 0x00, true, 0},
        PinRow{"GateClosedWithInt0Low", 0x0D, 0x10, 0x00, 0xEB, 0x07, 28, 0xFF, 0xFF, false, 0},
        PinRow{"Int0PinSetsNoRequest", 0x00, 0x00, 0x81, 0xFB, 0x07, 26, 0xFF, 0xFF, false, 0},
        // The acceptance after the click cannot push: the click ends quietly.
        PinRow{"StackOverflowEndsQuietly", 0x05, 0x10, 0x82, 0xEF, 0xFF, 28, 0x00, 0x00, true, 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(SimWindowTest, PinClickRefreshesRamBitsAndRegistersOnly)
{
    emluator* w = openSource(Idle);
    // Box 6 is the PSW box; the click must leave it as it was.
    const QString psw = box(w, 6);
    machine().InternalRam[reg::PSW] = 0x18;
    machine().InternalRam[0x30] = 0x5A;
    // Clicking pin 8 clears P1.0, which the bit area shows as the last 0 of the 90H row.
    w->Command10_Click(8);
    EXPECT_EQ(box(w, 6), psw);
    EXPECT_TRUE(box(w, 2).contains(QStringLiteral("30H: 5A")));
    EXPECT_TRUE(box(w, 4).contains(QStringLiteral(" 90H: 1 1 1 1 1 1 1 0")));
    EXPECT_TRUE(box(w, 5).contains(QStringLiteral("PSW:  18")));
    // The register box keeps bank 0 even though PSW now selects bank 3, because the click does not
    // redraw it.
    EXPECT_TRUE(box(w, 3).startsWith(QStringLiteral("  区 0")));
}

TEST_F(SimWindowTest, PinClickDuringARunReadsTheCaptionOfTheLastStep)
{
    emluator* w = openSource(QStringLiteral("L:\tCPL\tP1.0\r\n\tSJMP\tL\r\n"));
    w->Command3->click();
    ASSERT_TRUE(w->running());
    for (int i = 0; i < 3; ++i)
        w->runSlice();
    // Whatever the boxes last showed, the click flips the bit the program left.
    const bool before = machine().bit(0x90);
    w->Command10_Click(8);
    EXPECT_EQ(machine().bit(0x90), !before);
    EXPECT_EQ(w->Command10[8]->text(), before ? QStringLiteral("0") : QStringLiteral("1"));
    // Stops the run before the window is torn down.
    w->Command3->click();
}

} // namespace
