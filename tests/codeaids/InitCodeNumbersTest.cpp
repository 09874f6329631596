// How the initialisation-code generator reads, rounds and writes numbers.

#include "codeaids/InitCodeNumbers.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>
#include <limits>
#include "support/Rows.h"

using namespace initcode;

namespace {

using rows::PrintTo;

// text is UTF-16 so that rows such as the full-width digit reach leadingNumber unchanged.
struct ReadRow {
    const char* name;
    const char16_t* text;
    double value;
};

// leadingNumber ignores blanks, tabs and line feeds even inside a number ("1 2" reads 12), stops
// at the first character that cannot continue it, and gives 0 when no digits come first.
const ReadRow readRows[] = {
    {"Empty", u"", 0},
    {"LeadingBlank", u" 12", 12},
    {"BlankInside", u"1 2", 12},
    {"TabAndLineFeed", u"\t3\n4", 34},
    {"Decimal", u"11.0592", 11.0592},
    {"Exponent", u"1e3", 1000},
    {"ExponentSignAndTail", u"1E+2x", 100},
    {"ExponentWithoutDigits", u"1e", 1},
    {"Negative", u"-6", -6},
    {"SignThenBlank", u"- 5", -5},
    {"Plus", u"+7", 7},
    {"PointFirst", u".5", 0.5},
    {"TrailingLetters", u"12abc", 12},
    {"NoNumber", u"abc", 0},
    {"SignAlone", u"-", 0},
    {"ExponentAlone", u"e5", 0},
    {"SecondPointStops", u"1.2.3", 1.2},
    {"FullWidthDigitStops", u"5０", 5},
    {"Underflow", u"1e-999", 0},
    {"TwentyFiveDigits", u"1234567890123456789012345", 1.234567890123456789012345e24},
};

class LeadingNumber : public ::testing::TestWithParam<ReadRow> {};

TEST_P(LeadingNumber, ReadsThePrefix)
{
    const ReadRow& r = GetParam();
    // EXPECT_DOUBLE_EQ allows a few units in the last place, which the 25-digit row needs.
    EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf16(r.text)), r.value);
}

INSTANTIATE_TEST_SUITE_P(Rows, LeadingNumber, ::testing::ValuesIn(readRows),
                         [](const auto& info) { return std::string(info.param.name); });

// An exponent past the double range gives infinity with the mantissa's sign. A zero mantissa stays
// 0 however large its exponent.
TEST(LeadingNumberBeyondRange, IsInfiniteNotAnError)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(leadingNumber(u"1e999"), inf);
    EXPECT_EQ(leadingNumber(u"-1e400"), -inf);
    EXPECT_EQ(leadingNumber(u"99999e99999999999999999999"), inf);
    EXPECT_EQ(leadingNumber(u"0e999"), 0);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; anything else rounds to the
    // nearest value. -0.4 gives a zero that compares equal to 0.
    const std::pair<double, double> rows[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4},
        {2.4999, 2}, {2.6, 3}, {-0.4, 0}, {65535.5, 65536}, {7, 7},
    };
    for (const auto& [in, out] : rows)
        EXPECT_EQ(roundHalfEven(in), out) << in;
    // Infinity and NaN pass through rounding unchanged.
    EXPECT_TRUE(std::isinf(roundHalfEven(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(roundHalfEven(std::numeric_limits<double>::quiet_NaN())));
}

struct TextRow {
    const char* name;
    double value;
    const char* plain;
};

// Fifteen significant digits, with trailing zeros dropped. A value needing an exponent is written
// as mantissa, E, sign and at least two exponent digits: 1/12 gives 8.33333333333333E-02.
// 999999999999999.9 rounds up to sixteen digits and so becomes 1E+15.
const TextRow textRows[] = {
    {"Whole", 921600, "921600"},
    {"FifteenDigits", 3.579545 * 1000000 / 12, "298295.416666667"},
    {"ExponentPlus", 1e20 / 12, "8.33333333333333E+18"},
    {"ExponentMinus", 1.0 / 12, "8.33333333333333E-02"},
    {"FractionFitsFifteen", 1.0 / 3, "0.333333333333333"},
    {"SmallFraction", 0.05, "0.05"},
    {"Zero", 0, "0"},
    {"NegativeZero", -0.0, "0"},
    {"LargestPlain", 123456789012345, "123456789012345"},
    {"RoundsUpIntoExponent", 999999999999999.9, "1E+15"},
    {"OneDigitExponent", 1e15, "1E+15"},
    {"ThreeDigitExponent", 1e100, "1E+100"},
    {"Negative", -187500, "-187500"},
    {"TrailingZerosDropped", 2.5, "2.5"},
};

class NumberText : public ::testing::TestWithParam<TextRow> {};

TEST_P(NumberText, PlainAndSigned)
{
    const TextRow& r = GetParam();
    const QString plain = QString::fromLatin1(r.plain);
    EXPECT_EQ(numberText(r.value), plain);
    // signedNumberText puts a space before a value that does not start with '-' (zero and -0.0
    // both give " 0") and leaves negatives as they are.
    EXPECT_EQ(signedNumberText(r.value), plain.startsWith(u'-') ? plain : QLatin1Char(' ') + plain);
}

INSTANTIATE_TEST_SUITE_P(Rows, NumberText, ::testing::ValuesIn(textRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Hex, TwoUpperCaseDigitsAndH)
{
    // Every value from 0 to 255 gives two upper-case digits and H, so 5 gives 05H and 10 gives
    // 0AH.
    const std::pair<int, const char*> rows[] = {
        {0, "00H"}, {5, "05H"}, {9, "09H"}, {10, "0AH"}, {128, "80H"},
        {159, "9FH"}, {160, "A0H"}, {253, "FDH"}, {255, "FFH"},
    };
    for (const auto& [value, text] : rows)
        EXPECT_EQ(hex(value), QString::fromLatin1(text)) << value;
}

} // namespace
