// The rule set, one row per case: statement -> translation and report
// entries. A reported statement comes back as ";" and the line as read.

#include "tools/PortRules48.h"

#include "PortTestSupport.h"

#include <gtest/gtest.h>
#include "support/Rows.h"

using namespace porting;
using porttest::crlf;

namespace {

using rows::PrintTo;

// The statement is split at its first blank into mnemonic and operands. The result is compared
// after crlf conversion, and each reason becomes one numbered report entry, in order from 1.
struct RuleRow {
    const char* statement;        // mnemonic, a blank, the operand text
    const char* result;           // "" unchanged, "\n" = CR LF, "#" = commented out
    std::vector<const char*> reasons;
};

// Prints only the statement, so a failing row is named by the source text it tests.
void PrintTo(const RuleRow& r, std::ostream* os)
{
    *os << r.statement;
}

// An empty translation means the line is kept as written. An Unchanged row may still carry a
// reason, as ORG 7, MOV A,PSW and CLR A,C do.
const char* const Unchanged = "";
// This is only a marker compared by content. The expected result for such a row is ';' followed by
// the raw line, not the character '#'.
const char* const Commented = "#";

// The problem count expected for each row equals the number of its reasons. For example, SEL RB1
// is translated and still counts 1, while SEL RB0 counts none.
const RuleRow ruleRows[] = {
    // Passed through unchanged; no operands examined.
    {"ORG 100H", Unchanged, {}},
    // ORG 7, the 8048's timer-interrupt entry, in the assembler's number
    // forms; the external interrupt at 3 is the same on both.
    {"ORG 0007H", Unchanged, {"8048定时器中断入口0007H，MCS51定时器0中断入口为000BH"}},
    {"ORG 7", Unchanged, {"8048定时器中断入口0007H，MCS51定时器0中断入口为000BH"}},
    {"ORG 111B ;timer", Unchanged, {"8048定时器中断入口0007H，MCS51定时器0中断入口为000BH"}},
    {"ORG 0003H", Unchanged, {}},
    {"ORG 0070H", Unchanged, {}},
    {"ORG 17", Unchanged, {}},
    {"ORG 8Q", Unchanged, {}},
    {"ORG TIMER", Unchanged, {}},
    {"END", Unchanged, {}},
    {"DB 1,2,3", Unchanged, {}},
    {"EQU 30H", Unchanged, {}},
    {"EQU", Unchanged, {}},
    {"DW 1234H", Unchanged, {}},
    {"NOP", Unchanged, {}},
    {"RET", Unchanged, {}},
    {"INC @R1", Unchanged, {}},
    {"DEC R7", Unchanged, {}},
    {"ADD A,#12H", Unchanged, {}},
    {"ADDC A,@R0", Unchanged, {}},
    {"XCH A,R2", Unchanged, {}},
    {"XCHD A,@R1", Unchanged, {}},
    {"XRL A,#0FFH", Unchanged, {}},
    {"MOVX @R0,A", Unchanged, {}},
    {"RR A", Unchanged, {}},
    {"RRC A", Unchanged, {}},
    {"RL A", Unchanged, {}},
    {"RLC A", Unchanged, {}},
    {"SWAP A", Unchanged, {}},
    {"DA A", Unchanged, {}},
    {"JNZ L1", Unchanged, {}},
    {"JZ L1", Unchanged, {}},
    {"JNC L1", Unchanged, {}},
    {"JC L1", Unchanged, {}},
    // Fixed rewrites; where no operand is tested none is looked at.
    {"RETR", "RETI", {"RETR改为RETI，寄存器区和标志不会恢复"}},
    {"RETR X", "RETI", {"RETR改为RETI，寄存器区和标志不会恢复"}},
    {"JMP LOOP", "AJMP  LOOP", {}},
    {"JMP", "AJMP  ", {}},
    {"CALL SUB1", "ACALL  SUB1", {}},
    {"JB0 L1", "JB ACC.0,L1", {}},
    {"JB3 L1", "JB ACC.3,L1", {}},
    {"JB7 L1", "JB ACC.7,L1", {}},
    {"JTF L1", "JB TF0,  L1", {}},
    {"JNTF L1", "JNB TF0,  L1", {}},
    {"JT0 L1", "JB T0,  L1", {}},
    {"JNT0 L1", "JNB T0,  L1", {}},
    {"JT1 L1", "JB T1,  L1", {}},
    {"JNT1 L1", "JNB T1,  L1", {}},
    {"JF0 L1", "JB F0,  L1", {}},
    {"JNF0 L1", "JNB F0,  L1", {}},
    {"JNI L2", "JNB INT0,  L2", {}},
    // ORL, ANL.
    {"ORL BUS,#0FH", "ORL  P0,#0FH", {}},
    {"ORL A,R1", Unchanged, {}},
    {"ORL P1,#01H", Unchanged, {}},
    {"ORL R1,A", Commented, {"操作数错误"}},
    {"ORL P01,#1", Commented, {"操作数错误"}},
    {"ANL P2,#7FH", Unchanged, {}},
    {"ANL BUS,#7FH", "ANL  P0,#7FH", {}},
    {"ANL @R0,A", Commented, {"操作数错误"}},
    // MOV.
    {"MOV A,T", "MOV A,TL0", {}},
    {"MOV T,A", "MOV TL0,A", {}},
    {"MOV A,PSW", Unchanged, {"8048与MCS51的PSW各位含义不同(8048低3位为堆栈指针)，请检查"}},
    {"MOV A,#12H", Unchanged, {}},
    {"MOV @R0,#12H", Unchanged, {}},
    {"MOV R7,A", Unchanged, {}},
    {"MOV PSW,A", Unchanged, {"8048与MCS51的PSW各位含义不同(8048低3位为堆栈指针)，请检查"}},
    {"MOV A,PC", Commented, {"对程序指针PC的操作"}},
    {"MOV STS,A", Commented, {"操作数错误"}},
    {"MOV R00,A", Commented, {"操作数错误"}},
    // DJNZ.
    {"DJNZ @R0,AGAIN", "DEC @R0\nCJNE @R0,#00H,AGAIN", {}},
    {"DJNZ @R1,L2", "DEC @R1\nCJNE @R1,#00H,L2", {}},
    {"DJNZ R3,L2", Unchanged, {}},
    {"DJNZ A,L2", Commented, {"操作数错误"}},
    // Ports.
    {"IN A,BUS", "MOV  A,P0", {}},
    {"IN A,P1", "MOV  A,P1", {}},
    {"IN A,P2", "MOV  A,P2", {}},
    {"IN A,P4", Commented, {"操作数错误"}},
    {"INS A,BUS", Commented, {"操作码错误 "}},
    {"OUTL BUS,A", "MOV P0,A", {}},
    {"OUTL P1,A", "MOV P1,A", {}},
    {"OUTL P2,A", "MOV P2,A", {}},
    {"OUTL P4,A", Commented, {"操作数错误"}},
    // Flags.
    {"CPL A", Unchanged, {}},
    {"CPL C", Unchanged, {}},
    {"CPL F0", Unchanged, {}},
    {"CPL F1", Commented, {"MCS51无F1标志"}},
    {"CPL R0", Commented, {"操作数错误"}},
    {"CLR F0", Unchanged, {}},
    {"CLR F1", Commented, {"无法确定F1标志"}},
    {"CLR AH", "ANL A,#0FH", {}},
    {"CLR X", Commented, {"操作数错误"}},
    {"CLR A,C", Unchanged, {"操作数过多"}},
    {"JF1 L", Commented, {"MCS51无F1标志"}},
    {"JNF1 L", Commented, {"MCS51无F1标志"}},
    // Banks, interrupts, timer.
    {"SEL RB0", "CLR RS0", {}},
    {"SEL RB1", "SETB RS0", {"SEL RB1改为SETB RS0，寄存器区1(08H-0FH)与复位后的堆栈重叠，请设置SP"}},
    {"SEL MB0", Commented, {"MCS51无此功能"}},
    {"SEL MB1", Commented, {"MCS51无此功能"}},
    {"SEL RB2", Commented, {"操作数错误"}},
    {"ENT0 CLK", Commented, {"MCS51无此功能"}},
    {"EN I", "SETB EA\nSETB EX0", {}},
    {"EN TCNTI", "SETB EA\nSETB ET0", {}},
    {"EN T", Commented, {"操作数错误"}},
    {"DIS I", "CLR EX0", {}},
    {"DIS TCNTI", "CLR ET0", {}},
    {"DIS X", Commented, {"操作数错误"}},
    {"STRT T", "MOV TMOD,#02H\nSETB TR0", {}},
    {"STRT CNT", "MOV TMOD,#06H\nSETB TR0", {}},
    {"STRT TCNT", Commented, {"操作数错误"}},
    {"STOP T", "CLR TR0", {}},
    {"STOP TCNT", "CLR TR0", {}},
    {"STOP CNT", Commented, {"操作数错误"}},
    // 8243, program counter and pages.
    {"MOVD A,P4", Commented, {"对8243扩展芯片的操作"}},
    {"ORLD P5,A", Commented, {"对8243扩展芯片的操作"}},
    {"ANLD P6,A", Commented, {"对8243扩展芯片的操作"}},
    {"MOVP A,@A", Commented, {"对程序指针PC的操作"}},
    {"JMPP @A", Commented, {"对程序指针PC的操作"}},
    {"MOVP3 A,@A", Commented, {"MOVP3未转换，请改用MOVC A,@A+DPTR查第3页的表格"}},
    // First words no rule knows.
    {"X EQU 30H", Commented, {"操作码错误 "}},
    {"SUBB A,R0", Commented, {"操作码错误 "}},
};

// Runs once for each element of ruleRows through INSTANTIATE_TEST_SUITE_P below.
class PortRuleRows : public ::testing::TestWithParam<RuleRow> {};

TEST_P(PortRuleRows, TranslationAndReport)
{
    const RuleRow& row = GetParam();
    const QString statement = QString::fromUtf8(row.statement);
    // Only the first blank splits the statement. "ORG 111B ;timer" gives ORG and "111B ;timer",
    // and "JMP", which has no blank, gives empty operands, for which the row expects "AJMP  " with
    // both blanks kept.
    const qsizetype blank = statement.indexOf(QLatin1Char(' '));
    const QString mnemonic = blank < 0 ? statement : statement.left(blank);
    const QString operands = blank < 0 ? QString() : statement.mid(blank + 1);

    PortState st;
    st.PortLineNumber = 7;
    st.PortRawLine = QStringLiteral("l9: ") + statement.toLower() + QStringLiteral(" ;as read");
    const QString result = yz48(st, mnemonic, operands);

    const QString expected = std::string_view(row.result) == Commented
                                 ? QLatin1Char(';') + st.PortRawLine
                                 : crlf(row.result);
    EXPECT_EQ(result, expected);
    QString entries;
    int n = 0;
    // Builds the expected report by numbering each reason from 1 and ending it with CR LF. A row
    // with two reasons would expect entries 1 and 2 and a count of 2.
    for (const char* r : row.reasons)
        entries += QStringLiteral(" %1\t第 7行\t%2\r\n").arg(++n).arg(QString::fromUtf8(r));
    EXPECT_EQ(st.PortReportText, entries);
    EXPECT_EQ(st.PortProblemCount, n);
}

// Each instance is named by porttest::rowName applied to the row's statement.
INSTANTIATE_TEST_SUITE_P(Table, PortRuleRows, ::testing::ValuesIn(ruleRows),
                         [](const auto& info) { return porttest::rowName(info.param.statement); });

// Every rule ends in a case that takes any operand text, and a rule's rows
// agree on how they split, so that no statement falls through the table.
TEST(PortRuleTable48, EveryRuleEndsInACatchAll)
{
    // Rows that share one mnemonics value are compared as a group. The last row of a group must
    // have no op1, no op2 and no when condition, so any operand text matches it.
    const auto& table = PortRuleTable48;
    for (size_t i = 0; i < table.size(); ++i) {
        // A row counts as the last of its rule when it is the final row or the next row lists
        // other mnemonics. This only groups rows that stand next to each other in the table.
        const bool last = i + 1 == table.size() || table[i + 1].mnemonics != table[i].mnemonics;
        if (!last) {
            EXPECT_EQ(table[i + 1].split, table[i].split) << table[i].mnemonics.toString().toStdString();
            continue;
        }
        EXPECT_TRUE(table[i].op1.isEmpty() && table[i].op2.isEmpty() && table[i].when == nullptr)
            << table[i].mnemonics.toString().toStdString();
    }
}

// A first word is looked up whole: neither prefixes nor case variants of a
// mnemonic match, since the scanner upper-cases the line first.
TEST(PortRuleTable48, FirstWordsMatchWhole)
{
    // "jmp" is lower case because yz48 receives words the scanner has already upper-cased, so a
    // lower-case word is unknown here. Each of these words is commented out with exactly one
    // report entry.
    for (const char* word : {"JM", "JMPX", "jmp", "JB8", "RETRR"}) {
        PortState st;
        st.PortRawLine = QString::fromLatin1(word);
        EXPECT_EQ(yz48(st, QString::fromLatin1(word), u"L"), QLatin1Char(';') + st.PortRawLine);
        EXPECT_EQ(st.PortProblemCount, 1) << word;
    }
}

} // namespace
