// Reading source numbers (czs1) and generated hex digits (hexd).

#include "AsmTestSupport.h"
#include "support/Rows.h"

using namespace asmcore;
using asmtest::errorLines;

namespace {

using rows::PrintTo;

// One czs1 case: the text to read, the value it must return, and whether the call must add exactly
// one 操作数非法 line to ErrorText.
struct NumberRow {
    const char16_t* text;
    std::int32_t value;
    bool illegal; // one 操作数非法 line
};

// Prints a row as its source text, so a failing case shows the number that was read and not raw
// bytes.
void PrintTo(const NumberRow& r, std::ostream* os)
{
    *os << QString::fromUtf16(r.text).toStdString();
}

class Czs1 : public testing::TestWithParam<NumberRow> {};

} // namespace

// LineNumber is set to 3 so the expected error is errorLines(3, ...); a legal row must leave
// ErrorText empty, which also proves czs1 adds nothing on success.
TEST_P(Czs1, ReadsValueAndReportsBadDigits)
{
    const NumberRow& r = GetParam();
    AsmState st;
    st.LineNumber = 3;
    EXPECT_EQ(st.czs1(QString::fromUtf16(r.text)), r.value);
    EXPECT_EQ(st.ErrorText, r.illegal ? errorLines(3, {u"操作数非法"}) : QString());
}

// Suffix H reads hex, B binary and Q octal, and no suffix reads decimal, so "1010B" gives 10 and
// "17Q" gives 15. A leading 0 lets "0BH" read as hex 11 rather than binary. Empty text and a bare
// suffix give 0 with no error, and 7FFFFFFFH is the largest value accepted.
INSTANTIATE_TEST_SUITE_P(
    Valid, Czs1,
    testing::Values(NumberRow{u"0FFH", 255, false}, NumberRow{u"FFH", 255, false},
                    NumberRow{u"10H", 16, false}, NumberRow{u"1010B", 10, false},
                    NumberRow{u"17Q", 15, false}, NumberRow{u"255", 255, false},
                    NumberRow{u"007", 7, false}, NumberRow{u"0BH", 11, false},
                    NumberRow{u"1B", 1, false}, NumberRow{u"0B", 0, false},
                    NumberRow{u"", 0, false}, NumberRow{u"H", 0, false},
                    NumberRow{u"B", 0, false}, NumberRow{u"Q", 0, false},
                    NumberRow{u"7FFFFFFFH", 2147483647, false},
                    NumberRow{u"2147483647", 2147483647, false}),
    rows::byPrint);

// Each illegal text returns 0 and adds one line: a digit beyond the base (12B, 8Q), an unknown or
// lowercase suffix (12D, 10h), a sign, a prefix, a quoted character or an expression.
INSTANTIATE_TEST_SUITE_P(
    Illegal, Czs1,
    testing::Values(NumberRow{u"12B", 0, true}, NumberRow{u"8Q", 0, true},
                    NumberRow{u"12D", 0, true}, NumberRow{u"1G0H", 0, true},
                    NumberRow{u"-5", 0, true}, NumberRow{u"$", 0, true},
                    NumberRow{u"0X10", 0, true}, NumberRow{u"#10", 0, true},
                    NumberRow{u"10h", 0, true}, NumberRow{u"'A'", 0, true},
                    NumberRow{u"1+2", 0, true}),
    rows::byPrint);

// Past 2147483647 the read throws AssemblyAbort instead of adding an error line, so ErrorCount
// stays 0.
TEST(Czs1Overflow, ValuesAbove7FFFFFFFHAbortWithoutAnErrorLine)
{
    for (const char16_t* text : {u"80000000H", u"2147483648", u"FFFFFFFFFH"}) {
        AsmState st;
        EXPECT_THROW(st.czs1(QString::fromUtf16(text)), AssemblyAbort);
        EXPECT_EQ(st.ErrorCount, 0);
    }
}

// hexd reads bare hex digits with no suffix. On a bad digit it keeps the value read so far, so
// "1X2" gives 1 and "10H" gives 16, and each bad text adds one error. Two bad texts leave
// ErrorCount at 2. Too large a value throws, as czs1 does.
TEST(Hexd, ReadsDigitsAndKeepsThePartialValue)
{
    AsmState st;
    st.LineNumber = 9;
    EXPECT_EQ(st.hexd(u"3C"), 60);
    EXPECT_EQ(st.hexd(u""), 0);
    EXPECT_EQ(st.ErrorCount, 0);
    EXPECT_EQ(st.hexd(u"1X2"), 1);
    EXPECT_EQ(st.ErrorText, errorLines(9, {u"操作数非法"}));
    EXPECT_EQ(st.hexd(u"10H"), 16); // a suffix is a bad digit here
    EXPECT_EQ(st.ErrorCount, 2);
    EXPECT_THROW(st.hexd(u"80000000"), AssemblyAbort);
}
