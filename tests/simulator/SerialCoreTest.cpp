// The serial port's numbers: the crystal text, the timer-1 overflow rate,
// baud rates and their text, the ninth bit and the 400 ms feed.

#include "SimTestSupport.h"

#include "simulator/Serial.h"
#include "support/QtPrint.h"

using namespace simtest;
namespace serial = sim::serial;
using serial::NinthBit;

namespace {

struct NumberRow {
    const char* text;
    double value;
};

class LeadingNumber : public ::testing::TestWithParam<NumberRow> {};

// The rows show that leadingNumber skips leading blanks and tabs and accepts a sign, a fraction
// and an exponent. It stops at the first character that cannot continue the number: "1e" gives 1,
// "1,5" gives 1, and full-width digits or no digits give 0.
TEST_P(LeadingNumber, Value)
{
    EXPECT_DOUBLE_EQ(serial::leadingNumber(QString::fromUtf8(GetParam().text)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Rows, LeadingNumber,
                         ::testing::Values(NumberRow{"11.0592", 11.0592}, NumberRow{"12abc", 12},
                                           NumberRow{"abc", 0}, NumberRow{"", 0}, NumberRow{" \t8", 8},
                                           NumberRow{"12.", 12}, NumberRow{".5", 0.5}, NumberRow{"-4", -4},
                                           NumberRow{"1e1", 10}, NumberRow{"1e", 1}, NumberRow{"2E-1x", 0.2},
                                           NumberRow{"１２", 0}, NumberRow{"1,5", 1}),
                         [](const auto& i) { return "Row" + std::to_string(i.index); });

struct TextRow {
    double value;
    const char* text;
};

class DecimalText : public ::testing::TestWithParam<TextRow> {};

// The text is plain decimal with at most 15 significant digits and no trailing zeros. For example,
// 250000/3 gives "83333.3333333333" (5 + 10 digits), 1e20 is written out in full, and 1.5e-7
// becomes "0.00000015".
TEST_P(DecimalText, FifteenDigitsNoExponent)
{
    EXPECT_EQ(serial::decimalText(GetParam().value), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DecimalText,
    ::testing::Values(TextRow{9600, "9600"}, TextRow{2403.84375, "2403.84375"},
                      TextRow{250000.0 / 3, "83333.3333333333"}, TextRow{10416.65625, "10416.65625"},
                      TextRow{488.25, "488.25"}, TextRow{0, "0"}, TextRow{1e20, "100000000000000000000"},
                      TextRow{1.5e-7, "0.00000015"}, TextRow{1000000, "1000000"}, TextRow{-2.5, "-2.5"}),
    [](const auto& i) { return "Row" + std::to_string(i.index); });

struct RateRow {
    const char* name;
    int t1Mode, countBase;
    double crystal;
    double rate;
};

class OverflowRate : public MachineTest, public ::testing::WithParamInterface<RateRow> {};

// The rows fit crystal*1e6/12 divided by the counts left to overflow, rounded half to even. Mode 2
// reload 0x80 gives 1e6/128 = 7812.5, which rounds to 7812. Mode 1 at 18 with base 25536 gives
// 1.5e6/40000 = 37.5, which rounds to 38. Mode 3 or a zero crystal gives 0.
TEST_P(OverflowRate, RoundedHalfToEven)
{
    const RateRow& r = GetParam();
    m.T1Mode = static_cast<std::uint8_t>(r.t1Mode);
    m.T1CountBase = r.countBase;
    EXPECT_DOUBLE_EQ(serial::overflowRate(m, r.crystal), r.rate);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OverflowRate,
    ::testing::Values(RateRow{"Mode2Reload253", 2, 0xFD, 12, 333333}, RateRow{"Mode2HalfDown", 2, 0x80, 12, 7812},
                      RateRow{"Mode1HalfUp", 1, 25536, 18, 38}, RateRow{"Mode0", 0, 8191, 12, 1000000},
                      RateRow{"Mode3Stops", 3, 0, 12, 0}, RateRow{"NoCrystal", 2, 0xFD, 0, 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(BaudRate, ByMode)
{
    // Mode 0 is crystal/12, giving 1e6. Modes 1 and 3 are the overflow rate / 32, or / 16 when the
    // last argument is true: 333333/32 = 10416.65625 and 7812/16 = 488.25. Mode 2 is crystal/64 or
    // /32, giving 187500 or 375000.
    EXPECT_DOUBLE_EQ(serial::baudRate(0, 12, 0, false), 1000000);
    EXPECT_DOUBLE_EQ(serial::baudRate(1, 12, 333333, false), 10416.65625);
    EXPECT_DOUBLE_EQ(serial::baudRate(3, 12, 7812, true), 488.25);
    EXPECT_DOUBLE_EQ(serial::baudRate(2, 12, 0, true), 375000);
    EXPECT_DOUBLE_EQ(serial::baudRate(2, 12, 0, false), 187500);
}

TEST_F(MachineTest, Timer1RunsAsBaudRateGenerator)
{
    // Timer 1 needs TR1 set and must not be counting. With T1GateOpen false, the INT1 pin bit
    // decides, so clearing it stops the timer.
    EXPECT_FALSE(serial::timer1Runs(m));
    m.SetBit(bitaddr::TR1, true);
    m.T1GateOpen = true;
    EXPECT_TRUE(serial::timer1Runs(m));
    m.T1IsCounter = true;
    EXPECT_FALSE(serial::timer1Runs(m));
    m.T1IsCounter = false;
    m.T1GateOpen = false;
    EXPECT_TRUE(serial::timer1Runs(m)) << "P3.3 reads 1 after reset";
    m.SetBit(bitaddr::INT1Pin, false);
    EXPECT_FALSE(serial::timer1Runs(m));
}

// --- the feed --------------------------------------------------------------------

struct FeedRow {
    // Each row gives the hex queue, the starting RI and REN bits, the ninth-bit option and SCON
    // mode bits. It then gives the expected result, SBUF, RI afterwards, RB8 and the queue left
    // over.
    const char* name;
    const char* queue;
    bool ri, ren;
    NinthBit option;
    int scon; // mode bits
    serial::Feed result;
    int sbuf;
    bool riAfter;
    int rb8; // -1: untouched
    const char* left;
};

class FeedTick : public MachineTest, public ::testing::WithParamInterface<FeedRow> {};

TEST_P(FeedTick, SbufRiRb8AndTheQueue)
{
    const FeedRow& r = GetParam();
    // REN is 0x10 and RI is 0x01. 0x04 sets RB8 beforehand so an untouched RB8 reads 1. SBUF
    // starts at 0x77 so an unchanged buffer is visible.
    ram(reg::SCON) = static_cast<std::uint8_t>(r.scon | (r.ren ? 0x10 : 0) | (r.ri ? 0x01 : 0) | 0x04);
    ram(reg::SBUF) = 0x77;
    QString queue = QString::fromLatin1(r.queue);
    EXPECT_EQ(serial::feed(m, queue, r.option), r.result);
    EXPECT_EQ(ram(reg::SBUF), r.sbuf);
    EXPECT_EQ(m.bit(bitaddr::RI), r.riAfter);
    EXPECT_EQ(m.bit(bitaddr::RB8), r.rb8 < 0 ? true : r.rb8 == 1) << "RB8 starts at 1";
    EXPECT_EQ(queue, QString::fromLatin1(r.left));
}

using serial::Feed;
// A received byte takes two digits off the front of the queue. When RI is set or REN is clear, the
// byte is dropped from the queue but SBUF and RI stay. A single digit stays queued. In mode 2 or 3
// (0x80, 0xC0), Odd or Even sets RB8 so the ones in the byte plus RB8 give that parity: 0x03 under
// Odd gives RB8 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, FeedTick,
    ::testing::Values(
        FeedRow{"Accepted", "1A2B", false, true, NinthBit::None, 0x40, Feed::Received, 0x1A, true, 1, "2B"},
        FeedRow{"LostWhileRiIsSet", "2B", true, true, NinthBit::None, 0x40, Feed::Lost, 0x77, true, -1, ""},
        FeedRow{"LostWithoutRen", "2B", false, false, NinthBit::None, 0x40, Feed::Lost, 0x77, false, -1, ""},
        FeedRow{"Empty", "", false, true, NinthBit::None, 0x40, Feed::Empty, 0x77, false, -1, ""},
        FeedRow{"LoneDigitWaits", "C", false, true, NinthBit::None, 0x40, Feed::LoneDigit, 0x77, false, -1, "C"},
        FeedRow{"OddParityEvenByte", "03", false, true, NinthBit::Odd, 0xC0, Feed::Received, 0x03, true, 1, ""},
        FeedRow{"OddParityOddByte", "07", false, true, NinthBit::Odd, 0xC0, Feed::Received, 0x07, true, 0, ""},
        FeedRow{"EvenParityEvenByte", "03", false, true, NinthBit::Even, 0xC0, Feed::Received, 0x03, true, 0, ""},
        FeedRow{"EvenParityOddByte", "07", false, true, NinthBit::Even, 0xC0, Feed::Received, 0x07, true, 1, ""},
        FeedRow{"AlwaysZero", "FF", false, true, NinthBit::Zero, 0x80, Feed::Received, 0xFF, true, 0, ""},
        FeedRow{"AlwaysOne", "00", false, true, NinthBit::One, 0x40, Feed::Received, 0x00, true, 1, ""},
        FeedRow{"ModeZeroLeavesRb8", "07", false, true, NinthBit::Zero, 0x00, Feed::Received, 0x07, true, -1, ""},
        FeedRow{"LowerCaseReadsAsZero", "1f", false, true, NinthBit::None, 0x40, Feed::Received, 0x10, true, 1,
                ""}),
    [](const auto& i) { return std::string(i.param.name); });

} // namespace
