// Error lines, limits of the run and hex text.

#include "AsmTestSupport.h"
#include "asm/HexText.h"

using namespace asmcore;

// The expected strings show the layout of one error line: the count with a leading blank, a tab,
// the line number inside its marker, a tab, then the message. ErrorText stores that line plus
// CRLF, and ErrorLineText stores it without CRLF.
TEST(ErrorLine, FirstErrorOnLineFiveIsByteExact)
{
    AsmState st;
    st.LineNumber = 5;
    st.ErrOperandRange();
    EXPECT_EQ(st.ErrorCount, 1);
    EXPECT_EQ(st.ErrorLineText, QStringLiteral(u" 1\t第 5行\t操作数越界"));
    EXPECT_EQ(st.ErrorText, QStringLiteral(u" 1\t第 5行\t操作数越界\r\n"));
}

// Each reporter adds one to the count and appends its own line, so ErrorText keeps all seven lines
// in call order, numbered 1 to 7. ErrorLineText is left holding only the seventh.
TEST(ErrorLine, EveryReporterWithItsMessageNumberedInTurn)
{
    AsmState st;
    st.LineNumber = 12;
    st.ErrOperandRange();
    st.ErrJumpRange();
    st.ErrOpcode();
    st.ErrUndefinedLabel();
    st.ErrIllegalOperand();
    st.ErrFirstOperand();
    st.ErrSecondOperand();
    EXPECT_EQ(st.ErrorText,
              QStringLiteral(u" 1\t第 12行\t操作数越界\r\n"
                      u" 2\t第 12行\t转移范围越界\r\n"
                      u" 3\t第 12行\t操作码错误\r\n"
                      u" 4\t第 12行\t标号未定义\r\n"
                      u" 5\t第 12行\t操作数非法\r\n"
                      u" 6\t第 12行\t第一操作数错误\r\n"
                      u" 7\t第 12行\t第二操作数错误\r\n"));
    EXPECT_EQ(st.ErrorLineText, QStringLiteral(u" 7\t第 12行\t第二操作数错误"));
}

// signedText puts a blank before zero and positive values and a minus before negative ones, so 7
// and -3 both come out two characters wide. The line number 100000 appears in full.
TEST(ErrorLine, NumbersCarryABlankForThePlusSign)
{
    EXPECT_EQ(signedText(7), QStringLiteral(" 7"));
    EXPECT_EQ(signedText(0), QStringLiteral(" 0"));
    EXPECT_EQ(signedText(-3), QStringLiteral("-3"));
    EXPECT_EQ(ErrorLine(32767, 100000, u"标号重复定义"), QStringLiteral(u" 32767\t第 100000行\t标号重复定义"));
}

// One report takes the count from 32766 to 32767. The next report throws AssemblyAbort and leaves
// both the count and ErrorText unchanged, so the abort keeps the last recorded state.
TEST(ErrorLine, The32768thErrorAbortsTheRun)
{
    AsmState st;
    st.ErrorCount = 32766;
    st.ErrOpcode();
    EXPECT_EQ(st.ErrorCount, 32767);
    const QString before = st.ErrorText;
    EXPECT_THROW(st.ErrOpcode(), AssemblyAbort);
    EXPECT_EQ(st.ErrorCount, 32767);
    EXPECT_EQ(st.ErrorText, before);
}

// CodeImage always holds 65536 bytes, for addresses 0 through 0xFFFF. store throws on either side
// of that range, and clearCode zeroes the bytes without shrinking the vector.
TEST(AsmStateLimits, CodeImageStoresOnlyInsideTheCodeSpace)
{
    AsmState st;
    st.store(0xFFFF, 0x12);
    EXPECT_EQ(st.CodeImage[0xFFFF], 0x12);
    EXPECT_THROW(st.store(0x10000, 1), AssemblyAbort);
    EXPECT_THROW(st.store(-1, 1), AssemblyAbort);
    st.clearCode();
    EXPECT_EQ(st.CodeImage[0xFFFF], 0);
    EXPECT_EQ(st.CodeImage.size(), 65536u);
}

// Repeated names still count as separate entries, so 1024 appends of the same "L" fill the list
// and the 1025th throws.
TEST(AsmStateLimits, DuplicateListAbortsAtEntry1025)
{
    DuplicateLabelList d;
    for (int i = 0; i < 1024; ++i)
        d.append(QStringLiteral("L"));
    EXPECT_EQ(d.count(), 1024);
    EXPECT_THROW(d.append(QStringLiteral("L")), AssemblyAbort);
}

// Redefining E5 replaces its text and leaves the count at 1024. Only the new name NEW reaches the
// limit.
TEST(AsmStateLimits, TextEquatesAbortAtEntry1025ButRedefinitionsDoNotCount)
{
    TextEquateTable t;
    for (int i = 0; i < 1024; ++i)
        t.define(QStringLiteral("E%1").arg(i), QStringLiteral("1"));
    t.define(QStringLiteral("E5"), QStringLiteral("20H"));
    EXPECT_EQ(t.count(), 1024);
    EXPECT_EQ(t.text(t.indexOf(u"E5")), QStringLiteral("20H"));
    EXPECT_THROW(t.define(QStringLiteral("NEW"), QStringLiteral("1")), AssemblyAbort);
}

// A second append of LOOP does not change the value found for it, and lookup is case-sensitive.
// The two LOOP appends plus L2 through L1023 make 1024 calls, after which full() is true.
TEST(AsmStateLimits, LabelTableKeepsTheFirstDefinitionAndHolds1024)
{
    LabelTable t;
    t.append(QStringLiteral("LOOP"), 0x10);
    t.append(QStringLiteral("LOOP"), 0x20);
    EXPECT_EQ(t.value(t.indexOf(u"LOOP")), 0x10);
    EXPECT_EQ(t.indexOf(u"loop"), -1);
    for (int i = 2; i < 1024; ++i)
        t.append(QStringLiteral("L%1").arg(i), i);
    EXPECT_TRUE(t.full());
    EXPECT_THROW(t.append(QStringLiteral("X"), 0), AssemblyAbort);
}

// hex and hexByte write two upper-case digits with a leading zero, and hexpc writes four. hexpc
// throws outside 0..65535 and hexByte throws above 255, so neither truncates its input.
TEST(HexText, BytesAndAddresses)
{
    struct Row { int value; const char* text; };
    for (const Row& r : {Row{0, "00"}, Row{10, "0A"}, Row{165, "A5"}, Row{255, "FF"}})
        EXPECT_EQ(hex(static_cast<std::uint8_t>(r.value)), QLatin1String(r.text));
    for (const Row& r : {Row{0, "0000"}, Row{4660, "1234"}, Row{65535, "FFFF"}})
        EXPECT_EQ(hexpc(r.value), QLatin1String(r.text));
    EXPECT_THROW(hexpc(65536), AssemblyAbort);
    EXPECT_THROW(hexpc(-1), AssemblyAbort);
    EXPECT_EQ(hexByte(255), QStringLiteral("FF"));
    EXPECT_THROW(hexByte(256), AssemblyAbort);
}
