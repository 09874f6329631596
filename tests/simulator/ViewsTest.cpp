// View texts of the simulator window and its instruction step without
// drawing: what the views show, the listing kept in sight, the state the
// views keep after an accepted interrupt, and the failures of a step.

#include "SimTestSupport.h"

#include "simulator/Views.h"
#include "simulator/WindowStep.h"
#include "support/QtPrint.h"

using namespace simtest;
namespace views = sim::views;
using sim::RunFailure;

namespace {

// n NOPs at 0000H upwards, one listing line each.
void loadNops(sim::EmulatorCore& m, int n)
{
    // Line a names address a with byte 00, so the listing line index equals the code address.
    QStringList listing;
    for (int a = 0; a < n; ++a)
        listing << listingCodeLine(a, QStringLiteral("00"));
    // The image is n zero bytes, matching the NOPs the listing names.
    m.loadImage(QByteArray(n, '\0'), listing);
}

// Every line, the last included, ends in CRLF, as the view texts do.
QString lines(std::initializer_list<const char*> l)
{
    QString s;
    for (const char* line : l)
        s += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return s;
}

using ViewTexts = MachineTest;

// Checks every view against the state Reset51 leaves with all RAM bytes zero.
TEST_F(ViewTexts, AfterResetWithZeroedRam)
{
    const auto& r = m.InternalRam;
    EXPECT_EQ(views::pcText(m.PC), QStringLiteral("0000"));
    // The bank header, a blank line, then R0 to R7 of the selected bank.
    EXPECT_EQ(views::regsText(r), lines({"  区 0", "", " R0:   00", " R1:   00", " R2:   00", " R3:   00",
                                         " R4:   00", " R5:   00", " R6:   00", " R7:   00"}));
    EXPECT_EQ(views::pswText(r), lines({" Cy:   0", " AC:   0", " F0:   0", " RS1:  0", " RS0:  0",
                                        " OV:   0", " -:    0", " P:    0"}));
    EXPECT_EQ(views::sfrText(r), lines({"DPTR: 0000    A:    00", "SP:   07      B:    00",
                                        "PSW:  00      IE:   00", "P0:   FF      TL0:  00",
                                        "P1:   FF      TH0:  00", "P2:   FF      TL1:  00",
                                        "P3:   FF      TH1:  00", "TMOD: 00      IP:   00",
                                        "TCON: 00      SCON: 00", "SBUF: 00      PCON: 00"}));
    // Eight rows of sixteen bytes, 00H to 70H, cover the 128 bytes of internal RAM.
    const QString zeros = QStringLiteral(" 00").repeated(16);
    QString iram;
    for (int j = 0; j < 8; ++j)
        iram += QStringLiteral("%1H:").arg(j * 16, 2, 16, QLatin1Char('0')).toUpper() + zeros + QStringLiteral("\r\n");
    EXPECT_EQ(views::iramText(r), iram);
    const QStringList bits = views::bitAreaText(r).split(QStringLiteral("\r\n"));
    ASSERT_EQ(bits.size(), 16); // fifteen lines and the empty rest after the last line end
    EXPECT_EQ(bits[0], QStringLiteral(" 00H: 0 0 0 0 0 0 0 0        08H: 0 0 0 0 0 0 0 0"));
    // P0 shows as all ones here because reset leaves the ports at FF, as the SFR text above shows.
    EXPECT_EQ(bits[8], QStringLiteral(" 80H: 1 1 1 1 1 1 1 1        88H: 0 0 0 0 0 0 0 0"));
    EXPECT_EQ(bits[12], QStringLiteral(" D0H: 0 0 0 0 0 0 0 0"));
    EXPECT_EQ(bits[14], QStringLiteral(" F0H: 0 0 0 0 0 0 0 0"));
    // Pins 0 to 31 all read 1 since every port byte is FF after reset.
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(views::pinCaption(r, k), QLatin1Char('1')) << k;
}

TEST_F(ViewTexts, RegistersFollowTheBankAndTheBytes)
{
    // PSW 0x18 selects bank 3, so R0 to R7 come from 18H to 1FH, filled below with A0 to A7.
    psw() = 0x18;
    for (int a = 0x18; a < 0x20; ++a)
        ram(a) = static_cast<std::uint8_t>(0xA0 + a - 0x18);
    const QString regs = views::regsText(m.InternalRam);
    EXPECT_TRUE(regs.startsWith(QStringLiteral("  区 3\r\n\r\n R0:   A0\r\n"))) << regs.toStdString();
    EXPECT_TRUE(regs.endsWith(QStringLiteral(" R7:   A7\r\n")));

    // 0x81 sets only the top and bottom PSW bits, which show as Cy and P; all six others read 0.
    psw() = 0x81;
    const QStringList psw = views::pswText(m.InternalRam).split(QStringLiteral("\r\n"));
    EXPECT_EQ(psw[0], QStringLiteral(" Cy:   1"));
    EXPECT_EQ(psw[1], QStringLiteral(" AC:   0"));
    EXPECT_EQ(psw[7], QStringLiteral(" P:    1"));

    // P1 = FE clears only its bit 0, which pinCaption reports as pin 8 while pin 9 stays 1, so pin
    // k is port k / 8, bit k % 8.
    ram(reg::P1) = 0xFE;
    ram(reg::DPH) = 0x12;
    ram(reg::DPL) = 0x34;
    ram(reg::SBUF) = 0x5A;
    const QStringList sfr = views::sfrText(m.InternalRam).split(QStringLiteral("\r\n"));
    EXPECT_EQ(sfr[0], QStringLiteral("DPTR: 1234    A:    00"));
    EXPECT_EQ(sfr[4], QStringLiteral("P1:   FE      TH0:  00"));
    EXPECT_EQ(sfr[9], QStringLiteral("SBUF: 5A      PCON: 00"));
    EXPECT_EQ(views::pinCaption(m.InternalRam, 8), QLatin1Char('0'));
    EXPECT_EQ(views::pinCaption(m.InternalRam, 9), QLatin1Char('1'));

    ram(0x2F) = 0x81;
    EXPECT_EQ(views::bitAreaText(m.InternalRam).split(QStringLiteral("\r\n"))[7],
              QStringLiteral(" 70H: 0 0 0 0 0 0 0 0        78H: 1 0 0 0 0 0 0 1"));
    // PC prints as four upper-case hex digits with leading zeros.
    EXPECT_EQ(views::pcText(0x1234), QStringLiteral("1234"));
    EXPECT_EQ(views::pcText(0x000A), QStringLiteral("000A"));
}

TEST_F(ViewTexts, DumpPagesAndTheirLastLines)
{
    // External RAM and code get different bytes at 0100H so the two dump sources can be told
    // apart.
    m.ExternalRam[0xFFF0] = 0xAB;
    m.ExternalRam[0x0100] = 0x01;
    m.CodeMemory[0x0100] = 0x02;
    // The code dump is read from CodeDumpLines, so it is rebuilt here after changing CodeMemory.
    m.CodeDumpLines = sim::EmulatorCore::buildDump(m.CodeMemory.data());

    // One scroll unit is one 16-byte row: scroll 16 starts the page at 16 x 16 = 0100H.
    const QStringList top = views::dumpText(m, 16).split(QStringLiteral("\r\n"));
    EXPECT_EQ(top[0], QStringLiteral("0100H: 01") + QStringLiteral(" 00").repeated(15));
    // At the maximum scroll the FFF0H row is the fourteenth of sixteen lines and the two after it
    // are blank, so the last page starts thirteen rows above FFF0H.
    const QStringList last = views::dumpText(m, views::kDumpScrollMax).split(QStringLiteral("\r\n"));
    ASSERT_EQ(last.size(), 17);
    EXPECT_EQ(last[13], QStringLiteral("FFF0H: AB") + QStringLiteral(" 00").repeated(15));
    for (int i = 14; i < 16; ++i)
        EXPECT_TRUE(last[i].isEmpty()) << i;
    // With CodeViewShown the same page comes from the code dump instead of external RAM.
    m.CodeViewShown = true;
    EXPECT_EQ(views::dumpText(m, 16).split(QStringLiteral("\r\n"))[0],
              QStringLiteral("0100H: 02") + QStringLiteral(" 00").repeated(15));
}

TEST_F(ViewTexts, ListingShowsSixteenLinesAndTheMarkerAnInstructionBlanked)
{
    loadNops(m, 10);
    m.Reset51();
    const QStringList shown = views::listingText(m, 0).split(QStringLiteral("\r\n"));
    // Sixteen lines plus the empty part after the last CRLF; lines past the ten NOPs stay empty.
    ASSERT_EQ(shown.size(), 17);
    EXPECT_EQ(shown[0], QStringLiteral("> 0000  00"));
    for (int i = 10; i < 16; ++i)
        EXPECT_TRUE(shown[i].isEmpty()) << i;

    m.setMarker(0, 1, u' '); // as the interpreter does first
    EXPECT_EQ(views::listingText(m, 0).left(2), QStringLiteral("  "));
    // The third argument makes listingText show the marker at the current line even when the
    // stored marker is blank.
    EXPECT_EQ(views::listingText(m, 0, true).left(2), QStringLiteral("> "));
    EXPECT_EQ(m.listingLine(0), QStringLiteral("  0000  00")) << "the listing itself is untouched";
}

// --- the step without drawing -------------------------------------------------

struct SightRow {
    const char* name;
    // listingCount lines are loaded, the current line and scroll go in, and expected is the scroll
    // that keepInSight must return.
    int listingCount, line, scroll, expected;
};

class KeepInSight : public ::testing::TestWithParam<SightRow> {};

TEST_P(KeepInSight, ScrollValue)
{
    const SightRow& r = GetParam();
    sim::EmulatorCore m;
    loadNops(m, r.listingCount);
    EXPECT_EQ(sim::keepInSight(m, r.line, r.scroll), r.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, KeepInSight,
                         ::testing::Values(SightRow{"InsideStays", 100, 23, 10, 10},
                                           SightRow{"BelowTheBoxScrollsToIt", 100, 24, 10, 24},
                                           SightRow{"AboveTheBoxScrollsToIt", 100, 5, 10, 5},
                                           SightRow{"PastTheMaximumStopsThere", 100, 90, 10, 86},
                                           SightRow{"ShortListingNeverScrolls", 10, 9, 0, 0},
                                           SightRow{"EndLineOfAShortListing", 14, 13, 0, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

using Step = MachineTest;

TEST_F(Step, InterpretersOwnAcceptanceShowsItsVector)
{
    loadNops(m, 12);
    m.Reset51();
    // Timer 0's flag is raised below, so the interrupt is pending before the step starts.
    ram(reg::IE) = 0x82; // EA, ET0
    m.SetBit(bitaddr::TF0, true);
    // Refreshes whatever the core derives from the SFRs after the direct bit write above.
    m.UpdateDerivedFields();
    sim::StepView view;
    std::int32_t scroll = 0;
    // One window step from PC 0000 with the listing scrolled to the top.
    const sim::StepResult r = sim::windowStep(m, scroll, view);
    EXPECT_EQ(r.failure, RunFailure::None);
    EXPECT_TRUE(r.refreshed);
    // The NOP's own interrupt check accepted timer 0 before step 2.
    EXPECT_EQ(m.PC, 0x000B);
    EXPECT_EQ(view.pc, 0x000B);
    // The view takes a copy of all internal RAM as well as the PC after the step.
    EXPECT_EQ(view.ram, m.InternalRam);
    EXPECT_EQ(m.CurrentLine, 11);
    EXPECT_EQ(m.listingLine(11).at(0), u'>');
    EXPECT_EQ(m.listingLine(0).at(0), u' ');
}

struct FailureRow {
    const char* name;
    int pc;
    // Written from pc upwards, one byte per address.
    std::vector<int> bytes;
    int sp;
    // The failure windowStep must report, and text the message failureText must give for it.
    RunFailure failure;
    const char* text;
};

class StepFailures : public MachineTest, public ::testing::WithParamInterface<FailureRow> {};

// A failed step must leave the view, the scroll and CurrentLine untouched and report no refresh.
TEST_P(StepFailures, EndTheStepBeforeItsRefresh)
{
    const FailureRow& row = GetParam();
    int a = row.pc;
    for (int b : row.bytes)
        m.CodeMemory[static_cast<std::size_t>(a++)] = static_cast<std::uint8_t>(b);
    m.PC = row.pc;
    sp() = static_cast<std::uint8_t>(row.sp);
    // Starting values that differ from anything the step would set, so any write to them would
    // show.
    m.CurrentLine = 3;
    sim::StepView view;
    view.pc = 0x1234;
    std::int32_t scroll = 7;
    const sim::StepResult r = sim::windowStep(m, scroll, view);
    EXPECT_EQ(r.failure, row.failure);
    EXPECT_FALSE(r.refreshed);
    EXPECT_EQ(view.pc, 0x1234);
    EXPECT_EQ(scroll, 7);
    EXPECT_EQ(m.CurrentLine, 3);
    EXPECT_EQ(sim::failureText(r.failure), QString::fromUtf8(row.text));
}

// Each row pairs one instruction with a stack pointer or a PC at FFFFH so that its push, its
// return, its operand fetch, its MOVC address or its next PC leaves the legal range.
INSTANTIATE_TEST_SUITE_P(
    Rows, StepFailures,
    ::testing::Values(
        FailureRow{"Overflow", 0, {0x12, 0x00, 0x10}, 0xFF, RunFailure::StackOverflow, "堆栈溢出"},
        FailureRow{"Underflow", 0, {0x22}, 0x00, RunFailure::StackUnderflow, "堆栈下溢"},
        FailureRow{"Fetch", 0xFFFF, {0x74}, 0x07, RunFailure::Fetch, "取指令地址超出 0000H-FFFFH"},
        FailureRow{"Movc", 0xFFFF, {0x83}, 0x07, RunFailure::CodeAddress,
                   "MOVC 地址超出 FFFFH"},
        FailureRow{"ProgramCounter", 0xFFFF, {0x04}, 0x07, RunFailure::ProgramCounter,
                   "程序指针超出 0000H-FFFFH"}),
    [](const auto& i) { return std::string(i.param.name); });

} // namespace
