// The three generators: baud rate, timers/counters and interrupt registers,
// each a table of inputs and the exact texts they give.

#include "codeaids/InitCode.h"
#include "support/QtPrint.h"
#include "support/Rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace initcode;

namespace {

using rows::PrintTo;

// Turns a UTF-8 literal, including the Chinese messages, into a QString.
QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// ---------------------------------------------------------------------------
// Baud rate

// The panel's boxes after the routine: Text1(1)..Text1(4) and the rate text.
struct BaudBoxes {
    // mode, th1, tl1 and code are boxes 1 to 4 of the panel; rate is the rate text.
    QString mode, th1, tl1, code, rate;
    bool operator==(const BaudBoxes&) const = default;
};

// Shows CRLF as the escape \r\n, so a code box of several lines prints on one line in a failure
// message.
void PrintTo(const BaudBoxes& b, std::ostream* os)
{
    QString code = b.code;
    code.replace(QLatin1String("\r\n"), QLatin1String("\\r\\n"));
    *os << "{mode \"" << b.mode.toStdString() << "\", TH1 \"" << b.th1.toStdString() << "\", TL1 \""
        << b.tl1.toStdString() << "\", code \"" << code.toStdString() << "\", rate \""
        << b.rate.toStdString() << "\"}";
}

// Earlier contents, so that a box the routine leaves alone is seen.
const BaudBoxes Before{"x1", "x2", "x3", "x4", ""};

// Replays the writes in order, so a box keeps only the last text written to it; the last write to
// box 4 holds the whole code, as BaudWrites checks through last(4). A write to any box other than
// RateText and 1 to 4 fails the test.
BaudBoxes apply(BaudBoxes b, const BaudResult& r)
{
    for (const BaudWrite& w : r.writes) {
        switch (w.box) {
        case BaudWrite::RateText: b.rate = w.text; break;
        case 1: b.mode = w.text; break;
        case 2: b.th1 = w.text; break;
        case 3: b.tl1 = w.text; break;
        case 4: b.code = w.text; break;
        default: ADD_FAILURE() << "write to box " << w.box;
        }
    }
    return b;
}

// The seven-line code of serial modes 1 and 3, each line ending in CRLF: SCON, PCON, TMOD, TH1 and
// TL1 loads, then CLR ET1 and SETB TR1. Only SCON, PCON and the reload vary between rows.
QString timerCode(const char* scon, const char* pcon, const char* tmod, const char* th, const char* tl)
{
    return QStringLiteral("MOV SCON,#%1\r\nMOV PCON,#%2\r\nMOV TMOD,#%3\r\nMOV TH1,#%4\r\nMOV TL1,#%5\r\n"
                          "CLR ET1\r\nSETB TR1\r\n")
        .arg(QLatin1String(scon), QLatin1String(pcon), QLatin1String(tmod), QLatin1String(th),
             QLatin1String(tl));
}

// The two advice texts. BaudTable expects Raise when the nearest reachable rate lies below the
// rate asked for, and Lower when it lies above.
const QString Raise = u8("按照当前的参数无法实现所需的波特率！\r\n请提高晶振频率或降低所需的波特率！");
const QString Lower = u8("按照当前的参数无法实现所需的波特率！\r\n请降低晶振频率或提高所需的波特率！");

struct BaudRow {
    const char* name;
    const char* crystal;
    const char* mode;
    const char* rate;
    BaudBoxes after;
};

// Timer 1 always reloads in mode 2; SMOD is set when it brings the rate
// nearer (N = crystal x 10^6 / (rate x 384) is the divisor without SMOD).
const BaudRow baudRows[] = {
    // N = 3.26: FAH gives 10417 (+8.5%), F9H with SMOD 8929 (-7.0%).
    {"Crystal12Rate9600", "12", "1", "9600", {"2", "F9H", "F9H", timerCode("50H", "80H", "20H", "F9H", "F9H"), "9600"}},
    {"Crystal12Rate4800", "12", "1", "4800", {"2", "F3H", "F3H", timerCode("50H", "80H", "20H", "F3H", "F3H"), "4800"}},
    {"Crystal11_0592Rate19200", "11.0592", "1", "19200", {"2", "FDH", "FDH", timerCode("50H", "80H", "20H", "FDH", "FDH"), "19200"}},
    // The same rate both ways: SMOD only for N of 10 or less.
    {"Crystal6Rate600", "6", "1", "600", {"2", "E6H", "E6H", timerCode("50H", "00H", "20H", "E6H", "E6H"), "600"}},
    {"N10Doubled", "18", "1", "4800", {"2", "ECH", "ECH", timerCode("50H", "80H", "20H", "ECH", "ECH"), "4800"}},
    {"N11Single", "10", "1", "2400", {"2", "F5H", "F5H", timerCode("50H", "00H", "20H", "F5H", "F5H"), "2400"}},
    // N = 2.5: FCH would give 15625; FBH with SMOD is exact.
    {"Mode3Rate12500", "12", "3", "12500", {"2", "FBH", "FBH", timerCode("D0H", "80H", "20H", "FBH", "FBH"), "12500"}},
    // N = 0.5 rounds to 0; only SMOD reaches it.
    {"OnlyWithSmod", "6", "1", "31250", {"2", "FFH", "FFH", timerCode("50H", "80H", "20H", "FFH", "FFH"), "31250"}},
    // With SMOD the count 5.47 rounds to 5 (12500, +9.4%) but 6 is nearer
    // (10417, -8.8%); without SMOD 3 gives the same rate, 5 none as near.
    {"NeighbourNearerThanTheRoundedCount", "12", "1", "11425", {"2", "FAH", "FAH", timerCode("50H", "80H", "20H", "FAH", "FAH"), "11425"}},
    // Even with SMOD the fastest reload gives half the rate.
    {"Crystal1_8432Rate19200", "1.8432", "1", "19200", {"", "", "", Raise, "19200"}},
    {"N255OnlyWithoutSmod", "12", "1", "122.55", {"2", "01H", "01H", timerCode("50H", "00H", "20H", "01H", "01H"), "122.55"}},
    // TH1 = 00H counts 256.
    {"N256", "12", "1", "122.0703125", {"2", "00H", "00H", timerCode("50H", "00H", "20H", "00H", "00H"), "122.0703125"}},
    {"Crystal24Rate5", "24", "1", "5", {"", "", "", Lower, "5"}},
    // The nearest rate 10% away is still written; a hair beyond is refused.
    // 33 MHz: 85937.5 (FFH, or FEH with SMOD) is +10% of 78125.
    {"TenPercentAbove", "33", "1", "78125", {"2", "FEH", "FEH", timerCode("50H", "80H", "20H", "FEH", "FEH"), "78125"}},
    {"BeyondTenPercentAbove", "33", "1", "78124", {"", "", "", Lower, "78124"}},
    // 27 MHz: 70312.5 is -10% of 78125.
    {"TenPercentBelow", "27", "1", "78125", {"2", "FEH", "FEH", timerCode("50H", "80H", "20H", "FEH", "FEH"), "78125"}},
    {"BeyondTenPercentBelow", "27", "1", "78126", {"", "", "", Raise, "78126"}},
    // Rates a link can use, and nearest rates it cannot (in brackets).
    {"Crystal12Rate19200", "12", "1", "19200", {"2", "FDH", "FDH", timerCode("50H", "80H", "20H", "FDH", "FDH"), "19200"}},
    {"Crystal22_1184Rate115200", "22.1184", "1", "115200", {"2", "FFH", "FFH", timerCode("50H", "80H", "20H", "FFH", "FFH"), "115200"}},
    // 112.5, +2.27%.
    {"Crystal11_0592Rate110", "11.0592", "1", "110", {"2", "00H", "00H", timerCode("50H", "00H", "20H", "00H", "00H"), "110"}},
    // 109.86, -0.12%.
    {"Crystal10_8Rate110", "10.8", "1", "110", {"2", "00H", "00H", timerCode("50H", "00H", "20H", "00H", "00H"), "110"}},
    {"Crystal24Rate244", "24", "3", "244", {"2", "00H", "00H", timerCode("D0H", "00H", "20H", "00H", "00H"), "244"}},
    // (62500, -45.7%)
    {"Crystal12Rate115200", "12", "1", "115200", {"", "", "", Raise, "115200"}},
    // (31250, -18.6%)
    {"Crystal12Rate38400", "12", "1", "38400", {"", "", "", Raise, "38400"}},
    // (12800, -11.1%)
    {"Crystal7_3728Rate14400", "7.3728", "1", "14400", {"", "", "", Raise, "14400"}},
    // (32000, +11.1%)
    {"Crystal18_432Rate28800", "18.432", "1", "28800", {"", "", "", Lower, "28800"}},
    // (122.07, +11.0%)
    {"Crystal12Rate110", "12", "1", "110", {"", "", "", Lower, "110"}},
    // (244.14)
    {"Crystal24Rate110", "24", "1", "110", {"", "", "", Lower, "110"}},
    // Midway between 19200 and 9600: the tie goes to SMOD with the rounded
    // count 1, so the advice points down from 19200.
    {"MidwayBetweenTwoRates", "3.6864", "1", "14400", {"", "", "", Lower, "14400"}},
    {"Crystal11_0592Rate9600", "11.0592", "1", "9600", {"2", "FAH", "FAH", timerCode("50H", "80H", "20H", "FAH", "FAH"), "9600"}},
    {"Crystal11_0592Rate2400", "11.0592", "3", "2400", {"2", "F4H", "F4H", timerCode("D0H", "00H", "20H", "F4H", "F4H"), "2400"}},
    {"Mode0Crystal11_0592", "11.0592", "0", "600", {"", "", "", "", "921600"}},
    {"Mode0Crystal12", "12", "0", "9600", {"", "", "", "", "1000000"}},
    {"Mode0HugeRateInExponentForm", "1E+14", "0", "9600", {"", "", "", "", "8.33333333333333E+18"}},
    {"Mode2Crystal6", "6", "2", "600",
     {"", "", "",
      u8("MOV SCON,#80H\r\nMOV PCON,#80H\r\n波特率 187500\r\n\r\nMOV SCON,#80H\r\nMOV PCON,#0H\r\n波特率 93750"), ""}},
    {"Mode2NegativeCrystal", "-6", "2", "600",
     {"", "", "",
      u8("MOV SCON,#80H\r\nMOV PCON,#80H\r\n波特率-187500\r\n\r\nMOV SCON,#80H\r\nMOV PCON,#0H\r\n波特率-93750"), ""}},
    {"SerialMode4", "12", "4", "9600", {"x1", "x2", "x3", "", "9600"}},
    {"SerialModeWithBlank", "12", "1 ", "9600", {"x1", "x2", "x3", "", "9600"}},
    {"EmptyRate", "12", "1", "", {"x1", "x2", "x3", "", ""}},
    {"EmptyCrystal", "", "1", "9600", {"x1", "x2", "x3", "x4", "9600"}},
    {"EmptyMode", "12", "", "9600", {"x1", "x2", "x3", "x4", "9600"}},
    {"BlankCrystalReadsAsZero", " ", "1", "9600", {"", "", "", Raise, "9600"}},
    {"NegativeCrystal", "-12", "1", "9600", {"", "", "", Raise, "9600"}},
    // A rate of 0, no number, or one that overflows never divides by zero.
    {"RateZero", "12", "1", "0", {"", "", "", Lower, "0"}},
    {"RateNoNumber", "12", "1", "abc", {"", "", "", Lower, "abc"}},
    {"RateNegative", "12", "1", "-9600", {"", "", "", Raise, "-9600"}},
    {"CrystalAndRateZero", "0", "3", "0", {"", "", "", Lower, "0"}},
    {"CrystalInfiniteMode0", "1e400", "0", "9600", {"", "", "", Lower, "9600"}},
    {"CrystalInfiniteMode1", "1e400", "1", "9600", {"", "", "", Lower, "9600"}},
    {"CrystalInfiniteMode2", "1e400", "2", "9600", {"", "", "", Lower, "9600"}},
    {"CrystalOverflowsOnlyInProduct", "1e303", "0", "9600", {"", "", "", Lower, "9600"}},
};

class Baud : public ::testing::TestWithParam<BaudRow> {};

TEST_P(Baud, BoxesAfterThePick)
{
    // Each row starts from Before with the rate box holding the typed rate, so a routine that
    // never writes the rate leaves it as typed. All five boxes are then compared.
    const BaudRow& r = GetParam();
    BaudBoxes before = Before;
    before.rate = QString::fromUtf8(r.rate);
    // The crystal, mode and rate texts reach the routine exactly as typed; blanks, letters, signs
    // and exponents are left for it to read.
    const BaudResult result = calcBaudInit(u8(r.crystal), u8(r.mode), u8(r.rate));
    EXPECT_EQ(apply(before, result), r.after);
}

INSTANTIATE_TEST_SUITE_P(Rows, Baud, ::testing::ValuesIn(baudRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BaudWrites, ModeDigitThenTh1ThenTl1ThenTheCodeLineByLine)
{
    // 12 MHz, mode 1 at 9600 gives F9H with SMOD: 2 x 12e6 / (384 x 7) = 8929, -7.0%.
    const BaudResult r = calcBaudInit(u8("12"), u8("1"), u8("9600"));
    std::vector<int> boxes;
    for (const BaudWrite& w : r.writes)
        boxes.push_back(w.box);
    // Cleared code, SCON line, the three boxes, then six appended lines.
    EXPECT_EQ(boxes, (std::vector<int>{4, 4, 1, 2, 3, 4, 4, 4, 4, 4, 4}));
    // Box 4 grows a line at a time, and each write carries the text so far, so the second write
    // holds only the SCON line.
    EXPECT_EQ(r.writes[1].text, u8("MOV SCON,#50H\r\n"));
    EXPECT_EQ(r.last(4), timerCode("50H", "80H", "20H", "F9H", "F9H"));
}

TEST(BaudWrites, Mode0WritesTheRateBeforeClearingTheBoxes)
{
    // Mode 0 writes the rate computed from the crystal alone, crystal / 12: 6 MHz gives 500000,
    // just as 12 MHz gives 1000000 in the Baud rows.
    const BaudResult r = calcBaudInit(u8("6"), u8("0"), u8("600"));
    ASSERT_EQ(r.writes.size(), 5u);
    EXPECT_EQ(r.writes[1], (BaudWrite{BaudWrite::RateText, u8("500000")}));
    // The fifth write empties box 3, leaving the three number boxes and the code cleared.
    EXPECT_EQ(r.writes[4], (BaudWrite{3, QString()}));
}

// Every common crystal at every common rate, checked by the hardware's own
// formula, rate = 2^SMOD x crystal / (384 x n) with TH1 = 256 - n and n of
// 1..256: no reload with or without SMOD may come nearer the rate asked
// for, and the nearest is written only within 10% of it.
const double tableCrystals[] = {1.8432, 3.6864, 6, 7.3728, 11.0592, 12, 14.7456, 16, 18.432, 20, 22.1184, 24};
const int tableRates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};

class BaudTable : public ::testing::TestWithParam<std::tuple<double, int>> {};

TEST_P(BaudTable, WrittenReloadGivesTheNearestRateWithinTenPercent)
{
    const auto [mhz, baud] = GetParam();
    // The crystal in MHz is converted to Hz for the hardware formula.
    const double hz = mhz * 1e6;
    // best is the smallest distance from the asked rate that any reload reaches, found by trying
    // every count n from 1 to 256 with factor 1 (no SMOD) and 2 (SMOD), independently of the
    // generator.
    double best = HUGE_VAL;
    for (int factor = 1; factor <= 2; ++factor) {
        for (int n = 1; n <= 256; ++n)
            best = std::min(best, std::abs(factor * hz / (384.0 * n) - baud));
    }
    // Mode 1 every time; the crystal is passed as QString::number text, so 11.0592 goes in as
    // "11.0592". Before's rate is empty, and the routine does not write it here.
    const BaudBoxes b = apply(Before, calcBaudInit(QString::number(mhz), u8("1"), QString::number(baud)));
    // Refusal case. 12 MHz at 115200: the best is 2 x 12e6 / 384 = 62500, which is 52700 away,
    // more than the 11520 allowed.
    if (best > 0.1 * baud) {
        // The advice points from the nearest rate to the one asked for;
        // midway between two rates (3.6864 MHz at 14400) either may be it.
        QStringList advice;
        // Every reload exactly best away is collected. At 3.6864 MHz and 14400, both 9600 (n 1, no
        // SMOD) and 19200 (n 1, SMOD) are 4800 away, so either advice passes.
        for (int factor = 1; factor <= 2; ++factor) {
            for (int n = 1; n <= 256; ++n) {
                const double nearest = factor * hz / (384.0 * n);
                if (std::abs(nearest - baud) == best)
                    advice << (baud > nearest ? Raise : Lower);
            }
        }
        // A refusal leaves mode, TH1 and TL1 empty, and the rate as unwritten as Before had it.
        EXPECT_EQ(b.mode + b.th1 + b.tl1 + b.rate, QString());
        EXPECT_TRUE(advice.contains(b.code)) << b.code.toStdString() << " best distance " << best;
        return;
    }
    // Accepted case: mode 2, TL1 equal to TH1, written as two hex digits and H.
    ASSERT_EQ(b.mode, u8("2"));
    ASSERT_EQ(b.tl1, b.th1);
    ASSERT_TRUE(b.th1.size() == 3 && b.th1.endsWith(u'H')) << b.th1.toStdString();
    bool ok = false;
    const int th1 = b.th1.left(2).toInt(&ok, 16);
    ASSERT_TRUE(ok);
    // SMOD is read from the PCON line; the rest of the code must then be the standard seven lines
    // with that PCON value.
    const bool smod = b.code.contains(u8("MOV PCON,#80H"));
    const QByteArray th = b.th1.toLatin1();
    EXPECT_EQ(b.code, timerCode("50H", smod ? "80H" : "00H", "20H", th.constData(), th.constData()));

    // TH1 00H counts 256, any other value 256 - TH1; F9H counts 7.
    const int count = th1 == 0 ? 256 : 256 - th1;
    const double written = (smod ? 2 : 1) * hz / (384.0 * count);
    // The written rate must be as near as the best reload, to within 1e-12 of the rate.
    EXPECT_NEAR(std::abs(written - baud), best, baud * 1e-12) << "written " << written;
    // The same rate either way: SMOD only when the divisor without it
    // rounds to 10 or less.
    if ((smod && count % 2 == 0) || (!smod && count * 2 <= 256))
        EXPECT_EQ(smod, std::nearbyint(hz / (baud * 384.0)) <= 10);
}

INSTANTIATE_TEST_SUITE_P(CrystalsAndRates, BaudTable,
                         ::testing::Combine(::testing::ValuesIn(tableCrystals), ::testing::ValuesIn(tableRates)),
                         [](const auto& info) {
                             // The points in the crystal become underscores, giving names such as
                             // Crystal11_0592Rate9600.
                             QString mhz = QString::number(std::get<0>(info.param));
                             mhz.replace(u'.', u'_');
                             return "Crystal" + mhz.toStdString() + "Rate"
                                    + std::to_string(std::get<1>(info.param));
                         });

// ---------------------------------------------------------------------------
// Timers/counters

using F = TimerFunction;

// message nullptr means the value is accepted. mode -1 means no load is expected, yet the nibble
// is still checked: NoneHardware expects 8 with nothing computed.
struct TimerRow {
    const char* name;
    const char* crystal;
    F function;
    bool hardware;
    const char* value;
    const char* message; // nullptr: accepted
    int mode, th, tl;    // mode -1: nothing computed
    int nibble;
};

// The Small texts answer counts that round to zero or below; the Large texts answer counts past
// the timer's range, including infinite ones.
const char* const TimerSmall = "定时值太小，无法实现！";
const char* const TimerLarge = "定时值太大，需要配合软件计数器方能实现！";
const char* const CounterSmall = "计数值太小，无法实现！";
const char* const CounterLarge = "计数值太大，需要配合软件计数器方能实现！";

const TimerRow timerRows[] = {
    {"Timer50000At12", "12", F::Timer, false, "50000", nullptr, 1, 0x3C, 0xB0, 1},
    {"Timer1000At6", "6", F::Timer, false, "1000", nullptr, 0, 0xF0, 0x0C, 0},
    {"Counter100", "12", F::Counter, false, "100", nullptr, 2, 0x9C, 0x9C, 6},
    {"Counter100Hardware", "12", F::Counter, true, "100", nullptr, 2, 0x9C, 0x9C, 14},
    {"Timer1At6RoundsToZero", "6", F::Timer, false, "1", TimerSmall, -1, 0, 0, 0},
    {"Timer5At6HalfToEven", "6", F::Timer, false, "5", nullptr, 2, 0xFE, 0xFE, 2},
    {"Timer7At6HalfToEven", "6", F::Timer, false, "7", nullptr, 2, 0xFC, 0xFC, 2},
    {"TimerCountOne", "12", F::Timer, false, "1", TimerSmall, -1, 0, 0, 0},
    {"CounterOne", "12", F::Counter, false, "1", nullptr, 2, 0xFF, 0xFF, 6},
    {"Count255", "12", F::Counter, false, "255", nullptr, 2, 0x01, 0x01, 6},
    {"Count256", "12", F::Counter, false, "256", nullptr, 0, 0xF8, 0x00, 4},
    {"Count8191", "12", F::Counter, false, "8191", nullptr, 0, 0x00, 0x01, 4},
    {"Count8192", "12", F::Counter, false, "8192", nullptr, 1, 0xE0, 0x00, 5},
    {"Count65535", "12", F::Counter, false, "65535", nullptr, 1, 0x00, 0x01, 5},
    {"Counter65536", "12", F::Counter, false, "65536", CounterLarge, -1, 0, 0, 0},
    {"Timer65535At12", "12", F::Timer, false, "65535", nullptr, 1, 0x00, 0x01, 1},
    {"Timer65536At12", "12", F::Timer, false, "65536", TimerLarge, -1, 0, 0, 0},
    {"Counter1000Mode0", "12", F::Counter, false, "1000", nullptr, 0, 0xE0, 0x18, 4},
    {"Timer1000At24", "24", F::Timer, false, "1000", nullptr, 0, 0xC1, 0x10, 0},
    {"Timer50000At11_0592", "11.0592", F::Timer, false, "50000", nullptr, 1, 0x4C, 0x00, 1},
    {"TimerHardwareMode1", "12", F::Timer, true, "50000", nullptr, 1, 0x3C, 0xB0, 9},
    {"TimerEmptyValue", "12", F::Timer, false, "", nullptr, -1, 0, 0, 0},
    {"TimerEmptyValueHardware", "12", F::Timer, true, "", nullptr, -1, 0, 0, 8},
    {"TimerEmptyCrystal", "", F::Timer, false, "1000", nullptr, -1, 0, 0, 0},
    {"CounterEmptyValue", "12", F::Counter, false, "", nullptr, -1, 0, 0, 4},
    {"CounterIgnoresEmptyCrystal", "", F::Counter, false, "100", nullptr, 2, 0x9C, 0x9C, 6},
    {"NoneHardware", "12", F::None, true, "100", nullptr, -1, 0, 0, 8},
    {"NoneSoftware", "12", F::None, false, "100", nullptr, -1, 0, 0, 0},
    {"TimerPastedLetters", "12", F::Timer, false, "abc", TimerSmall, -1, 0, 0, 0},
    {"TimerNegative", "12", F::Timer, false, "-5", TimerSmall, -1, 0, 0, 0},
    {"CounterZero", "12", F::Counter, false, "0", CounterSmall, -1, 0, 0, 0},
    {"CounterRoundsToZero", "12", F::Counter, false, "0.5", CounterSmall, -1, 0, 0, 0},
    {"CounterPastedNegative", "12", F::Counter, false, "-5", CounterSmall, -1, 0, 0, 0},
    {"CounterPastedHuge", "12", F::Counter, false, "1e999", CounterLarge, -1, 0, 0, 0},
    {"TimerPastedHuge", "12", F::Timer, false, "1e999", TimerLarge, -1, 0, 0, 0},
    {"TimerCrystalInfinite", "1e400", F::Timer, false, "5", TimerLarge, -1, 0, 0, 0},
    {"TimerZeroTimesInfinite", "1e400", F::Timer, false, "0", TimerLarge, -1, 0, 0, 0},
    {"Timer25Digits", "12", F::Timer, false, "1234567890123456789012345", TimerLarge, -1, 0, 0, 0},
    {"Counter25Digits", "12", F::Counter, false, "1234567890123456789012345", CounterLarge, -1, 0, 0, 0},
};

class Timer : public ::testing::TestWithParam<TimerRow> {};

TEST_P(Timer, Recomputation)
{
    const TimerRow& r = GetParam();
    // The TimerInput is built as function, hardware flag, value text and crystal text.
    const TimerResult got = recomputeTimer({r.function, r.hardware, u8(r.value), u8(r.crystal)});
    // A refused value gives its message and no load; the nibble is not checked then.
    if (r.message) {
        EXPECT_EQ(got.message, u8(r.message));
        EXPECT_FALSE(got.load);
        return;
    }
    EXPECT_FALSE(got.message) << got.message->toStdString();
    EXPECT_EQ(got.nibble, r.nibble);
    if (r.mode < 0) {
        EXPECT_FALSE(got.load);
    } else {
        ASSERT_TRUE(got.load);
        // The load is mode, TH, TL. Counter1000Mode0: 8192 - 1000 = 7192, and TH = 7192 >> 5 =
        // E0H, TL = 7192 & 31 = 18H. Counter100 in mode 2 reloads 256 - 100 = 9CH into both.
        EXPECT_EQ(*got.load, (TimerLoad{r.mode, r.th, r.tl}));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Timer, ::testing::ValuesIn(timerRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimerLoadTexts, ModeThenTlThenTh)
{
    // The load fields are mode, TH, TL, but the texts come back as mode digit, TL, TH, each
    // register with its H suffix.
    const auto texts = loadTexts({0, 0xF0, 0x0C});
    EXPECT_EQ(texts[0], u8("0"));
    EXPECT_EQ(texts[1], u8("0CH"));
    EXPECT_EQ(texts[2], u8("F0H"));
}

TEST(EmitTimerInit, Examples)
{
    // A default-built input emits nothing.
    TimerCodeInput in;
    EXPECT_EQ(emitTimerInit(in), QString());

    // TMOD holds timer 1's nibble high and timer 0's low: 0 and 1 give 01H, and 6 and 1 give 61H
    // after the next step.
    in.timer0None = false;
    in.tmodT0 = 1;
    in.th0 = u8("3CH");
    in.tl0 = u8("B0H");
    EXPECT_EQ(emitTimerInit(in), u8("MOV TMOD,#01H\r\nMOV TH0,#3CH\r\nMOV TL0,#B0H\r\n"));

    in.timer1None = false;
    in.tmodT1 = 6;
    in.th1 = u8("9CH");
    in.tl1 = u8("9CH");
    EXPECT_EQ(emitTimerInit(in), u8("MOV TMOD,#61H\r\nMOV TH0,#3CH\r\nMOV TL0,#B0H\r\n"
                                    "MOV TH1,#9CH\r\nMOV TL1,#9CH\r\n"));

    // The TMOD line stands alone until a value is computed; an empty box
    // gives no line.
    TimerCodeInput bare;
    // Only timer 1 is in use with nibble 8, so TMOD is 80H. th1 is empty and gives no TH1 line,
    // while tl1 gives its TL1 line.
    bare.timer1None = false;
    bare.tmodT1 = 8;
    bare.tl1 = u8("01H");
    EXPECT_EQ(emitTimerInit(bare), u8("MOV TMOD,#80H\r\nMOV TL1,#01H\r\n"));
}

TEST(KeyFilter, DigitsAndBackspacePass)
{
    // Only the digits and backspace (8) pass; letters, space, point, minus, 13, control codes and
    // a CJK character code are refused.
    for (int c = '0'; c <= '9'; ++c)
        EXPECT_TRUE(keyPasses(c)) << c;
    EXPECT_TRUE(keyPasses(8));
    for (int c : {int('a'), int('Z'), int(' '), int('.'), int('-'), 13, 3, 22, 27, 0x4E2D})
        EXPECT_FALSE(keyPasses(c)) << c;
}

// ---------------------------------------------------------------------------
// Interrupts

// Design state: the low and the disable button of every pair.
std::array<bool, 20> designState()
{
    // Of each of the ten button pairs, the indices listed here are the set ones; this state yields
    // neither an IP nor an IE line.
    std::array<bool, 20> s{};
    for (int i : {1, 2, 4, 6, 8, 18, 17, 15, 13, 11})
        s[size_t(i)] = true;
    return s;
}

// button is clicked on, and partner, the other button of its pair, goes off.
struct ClickRow {
    int button;
    int partner;
    const char* ip;
    const char* ie;
};

// Names a row by its button alone, as the panel names it.
void PrintTo(const ClickRow& r, std::ostream* os)
{
    *os << "Option5(" << r.button << ")";
}

// Each button clicked alone from the design state.
const ClickRow clickRows[] = {
    {0, 1, "MOV IP,#01H", ""},  {1, 0, "", ""},
    {3, 2, "MOV IP,#02H", ""},  {2, 3, "", ""},
    {5, 4, "MOV IP,#04H", ""},  {4, 5, "", ""},
    {7, 6, "MOV IP,#08H", ""},  {6, 7, "", ""},
    {9, 8, "MOV IP,#10H", ""},  {8, 9, "", ""},
    {19, 18, "", "MOV IE,#81H"}, {18, 19, "", ""},
    {16, 17, "", "MOV IE,#82H"}, {17, 16, "", ""},
    {14, 15, "", "MOV IE,#84H"}, {15, 14, "", ""},
    {12, 13, "", "MOV IE,#88H"}, {13, 12, "", ""},
    {10, 11, "", "MOV IE,#90H"}, {11, 10, "", ""},
};

class InterruptButton : public ::testing::TestWithParam<ClickRow> {};

TEST_P(InterruptButton, SetsItsSourceBit)
{
    const ClickRow& r = GetParam();
    // One click from the design state: the button is set and its partner cleared.
    std::array<bool, 20> s = designState();
    s[size_t(r.button)] = true;
    s[size_t(r.partner)] = false;
    // Buttons 0, 3, 5, 7 and 9 set IP bits 01H to 10H one each. Buttons 19, 16, 14, 12 and 10 set
    // IE bits 01H to 10H, always together with 80H, so button 19 alone gives 81H. A register with
    // no bit set gives an empty line.
    const InterruptLines lines = interruptLines(s);
    EXPECT_EQ(lines.ip, u8(r.ip));
    EXPECT_EQ(lines.ie, u8(r.ie));
}

// Test names follow the button index, as Option5_N.
INSTANTIATE_TEST_SUITE_P(Rows, InterruptButton, ::testing::ValuesIn(clickRows),
                         [](const auto& info) { return "Option5_" + std::to_string(info.param.button); });

TEST(InterruptLines, AllOrNothing)
{
    const InterruptLines none = interruptLines(designState());
    EXPECT_EQ(none.ip, QString());
    EXPECT_EQ(none.ie, QString());

    std::array<bool, 20> all{};
    // All ten buttons that set a bit: IP gets all five of its bits, 1FH, and IE its five plus 80H,
    // 9FH.
    for (int i : {0, 3, 5, 7, 9, 19, 16, 14, 12, 10})
        all[size_t(i)] = true;
    const InterruptLines lines = interruptLines(all);
    EXPECT_EQ(lines.ip, u8("MOV IP,#1FH"));
    EXPECT_EQ(lines.ie, u8("MOV IE,#9FH"));
}

} // namespace
