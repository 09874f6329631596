// The line scanner, the END test, the operand splitters and the report
// entries.

#include "tools/Porting.h"

#include "PortTestSupport.h"

#include <gtest/gtest.h>
#include "support/Rows.h"

using namespace porting;
using porttest::bodyLines;
using porttest::utf8Lines;

namespace {

using rows::PrintTo;

// One scan case: the source lines fed to portLines, the lines expected after the four banner
// lines, and the entries expected in PortReportText.
struct ScanRow {
    const char* name;
    // Owned: a copied initializer_list would point at a dead array.
    std::vector<const char*> source;
    std::vector<const char*> output; // after the banner
    const char* report;                        // the entries, "\n" = CR LF
};

// Lines the port does not change keep their exact text. A rewritten statement loses its comment
// and has its label and operands upper-cased. A statement that cannot port is written behind a TAB
// and ';', after its label and a TAB if it had one. A surplus operand is reported while the line
// stays as it was. A full-width colon ends a label and a full-width semicolon starts a comment,
// while a full-width comma separates operands only where two are read.
const ScanRow scanRows[] = {
    // END: TAB "END" or TAB "end" as the line's last four characters.
    {"TabEndStops", {"\tNOP", "\tEND", "\tJMP X"}, {"\tNOP", "\tEND"}, ""},
    {"TabLowerEndStops", {"\tend", "\tBAD"}, {"\tend"}, ""},
    {"LabelTabEndStops", {"FIN:\tEND", "\tBAD"}, {"FIN:\tEND"}, ""},
    {"EndAtLineStartGoesOn", {"END", "\tJMP X"}, {"END", "\tAJMP  X"}, ""},
    {"BlankEndGoesOn", {" END", "\tJMP X"}, {" END", "\tAJMP  X"}, ""},
    {"MixedCaseEndGoesOn", {"\tEnd", "\tJMP X"}, {"\tEnd", "\tAJMP  X"}, ""},
    {"EndAndBlankGoesOn", {"\tEND ", "\tJMP X"}, {"\tEND ", "\tAJMP  X"}, ""},
    {"EndAndCommentGoesOn", {"\tEND ;x", "\tJMP X"}, {"\tEND ;x", "\tAJMP  X"}, ""},
    // Blank lines are neither written nor counted; TAB-only lines are counted.
    {"BlankAndTabLines",
     {"", "   ", "\t", " \t ", "\tBAD"},
     {";\tBAD"},
     " 1\t第 3行\t操作码错误 \r\n"},
    // Labels and comments alone stay as they are.
    {"LabelAlone", {"LOOP:"}, {"LOOP:"}, ""},
    {"LabelAndComment", {"LOOP: ;wait"}, {"LOOP: ;wait"}, ""},
    {"CommentLine", {";comment"}, {";comment"}, ""},
    {"IndentedComment", {"   \t; indented"}, {"   \t; indented"}, ""},
    {"WordIntoComment", {"RETR;back"}, {"RETR;back"}, ""},
    // A rewritten statement: upper-case label, no comment.
    {"LabelJumpComment", {"loop: jmp start ;go"}, {"LOOP:\tAJMP  START"}, ""},
    {"LabelWithoutBlank", {"loop:jmp start"}, {"LOOP:\tAJMP  START"}, ""},
    {"LeadingBlanks", {"   jmp  start"}, {"\tAJMP  START"}, ""},
    {"UnchangedKeepsItsLayout", {"  loop:  mov a,#1 ;x"}, {"  loop:  mov a,#1 ;x"}, ""},
    // Finish A: no TAB in front of a result without a label.
    {"TabRetr", {"\tRETR"}, {"RETI"}, " 1\t第 1行\tRETR改为RETI，寄存器区和标志不会恢复\r\n"},
    {"RetrComment", {"RETR ;back"}, {"\tRETI"}, " 1\t第 1行\tRETR改为RETI，寄存器区和标志不会恢复\r\n"},
    {"LabelRetr", {"x: retr"}, {"X:\tRETI"}, " 1\t第 1行\tRETR改为RETI，寄存器区和标志不会恢复\r\n"},
    {"JmpAlone", {"jmp"}, {"AJMP  "}, ""},
    {"TabBad", {"\tBAD"}, {";\tBAD"}, " 1\t第 1行\t操作码错误 \r\n"},
    // Two-line replacements; the second line starts in column 1.
    {"DjnzIndirect", {"DJNZ @R0,AGAIN"}, {"\tDEC @R0", "CJNE @R0,#00H,AGAIN"}, ""},
    {"LabelEnI", {"go: en i"}, {"GO:\tSETB EA", "SETB EX0"}, ""},
    // A reported statement keeps its label.
    {"LabelledReport",
     {"\tNOP", "L5: MOVD A,P4"},
     {"\tNOP", "L5:\t;L5: MOVD A,P4"},
     " 1\t第 2行\t对8243扩展芯片的操作\r\n"},
    {"MovP3", {"\tmovp3 a,@a"}, {"\t;\tmovp3 a,@a"}, " 1\t第 1行\tMOVP3未转换，请改用MOVC A,@A+DPTR查第3页的表格\r\n"},
    {"SurplusOperand", {"\tclr a,c"}, {"\tclr a,c"}, " 1\t第 1行\t操作数过多\r\n"},
    {"NameBeforeEqu", {"X EQU 30H"}, {"\t;X EQU 30H"}, " 1\t第 1行\t操作码错误 \r\n"},
    {"EquWithoutValue", {"y: equ"}, {"y: equ"}, ""},
    // Full-width marks.
    {"FullWidthColon", {"loop：jmp x"}, {"LOOP:\tAJMP  X"}, ""},
    {"FullWidthSemicolon", {"\tNOP；注释"}, {"\tNOP；注释"}, ""},
    {"FullWidthSemicolonEndsOperands", {"\tJMP X；注释"}, {"\tAJMP  X"}, ""},
    {"FullWidthCommaSplitsTwo", {"\tMOV A，T"}, {"\tMOV A,TL0"}, ""},
    {"FullWidthCommaKeptInOne", {"\tJMP L1，X"}, {"\tAJMP  L1，X"}, ""},
    // Line numbers count the non-blank lines read, reports in order.
    {"NumberedEntries",
     {"\tMOVD A,P4", "", "\tCLR F1", "\t", "\tJF1 L"},
     {"\t;\tMOVD A,P4", "\t;\tCLR F1", "\t;\tJF1 L"},
     " 1\t第 1行\t对8243扩展芯片的操作\r\n 2\t第 2行\t无法确定F1标志\r\n 3\t第 4行\tMCS51无F1标志\r\n"},
};

class PortScanRows : public ::testing::TestWithParam<ScanRow> {};

// Each row starts from a fresh PortState, so entry numbers begin at 1 and line numbers at the
// first non-blank line; bodyLines drops the banner and the empty piece after the last CR LF.
TEST_P(PortScanRows, OutputAndReport)
{
    const ScanRow& row = GetParam();
    PortState st;
    const QString output = portLines(st, utf8Lines(row.source));
    EXPECT_EQ(bodyLines(output), utf8Lines(row.output));
    EXPECT_EQ(st.PortReportText, QString::fromUtf8(row.report));
}

INSTANTIATE_TEST_SUITE_P(Table, PortScanRows, ::testing::ValuesIn(scanRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The four banner lines come first, and every written line, the last one included, ends in CR LF.
TEST(PortLines, BannerOpensTheOutputAndEachLineEndsCrLf)
{
    PortState st;
    EXPECT_EQ(portLines(st, {QStringLiteral("\tNOP")}),
              QStringLiteral(";由MCS48源程序转换得MCS51程序\r\n;Tessaly\r\n;Corvane\r\n;Ildmar\r\n"
                             "\tNOP\r\n"));
}

TEST(PortLines, EveryRunStartsAfresh)
{
    PortState st;
    portLines(st, {QStringLiteral("\tCLR F1"), QStringLiteral("\tEND")});
    EXPECT_EQ(st.PortProblemCount, 1);
    portLines(st, {QStringLiteral("\tJF1 L")});
    EXPECT_EQ(st.PortProblemCount, 1);
    EXPECT_EQ(st.PortLineNumber, 1);
    EXPECT_EQ(st.PortReportText, QStringLiteral(" 1\t第 1行\tMCS51无F1标志\r\n"));
}

// Only the exact last four characters TAB 'END' or TAB 'end' count. Shorter text, mixed case, a
// blank in place of the TAB, or anything after END do not.
TEST(EndsRun, LastFourCharacters)
{
    EXPECT_TRUE(endsRun(u"\tEND"));
    EXPECT_TRUE(endsRun(u"X:  \tend"));
    EXPECT_FALSE(endsRun(u"END"));
    EXPECT_FALSE(endsRun(u"\tEnd"));
    EXPECT_FALSE(endsRun(u" END"));
    EXPECT_FALSE(endsRun(u"\tEND "));
    EXPECT_FALSE(endsRun(u""));
}

// --- Operand splitters ---------------------------------------------------------

struct SplitRow {
    const char* name;
    // 1 calls ParseOneOperand; any other value calls ParseTwoOperands.
    int room;
    const char* text;
    const char* op1;
    const char* op2;
    int surplus; // "操作数过多" entries
};

// Operands are separated by blanks, TABs or commas, and ';' or its full-width form ends them.
// Tokens beyond the room give a single surplus entry however many there are: 'A,B,C,D,E' with room
// 2 yields A and B and one entry. A leading comma is skipped, and the full-width comma splits only
// when two operands are read.
const SplitRow splitRows[] = {
    {"BlanksAroundComma", 2, "A , R0", "A", "R0", 0},
    {"LeadingComma", 2, ",A", "A", "", 0},
    {"Empty", 2, "", "", "", 0},
    {"CommentOnly", 2, ";COMMENT", "", "", 0},
    {"CommentAfterSecond", 2, "A,R0 ;X", "A", "R0", 0},
    {"CommentRightAfterToken", 1, "A;X", "A", "", 0},
    {"FullWidthSemicolon", 1, "A；X,Y", "A", "", 0},
    {"TabSeparates", 2, "A\tR0", "A", "R0", 0},
    {"LeadingBlanks", 1, "   F1", "F1", "", 0},
    {"OneSurplusAtEnd", 1, "A,C", "A", "", 1},
    {"TwoSurplusAtEnd", 2, "A,B,C", "A", "B", 1},
    {"SurplusReportedOnce", 2, "A,B,C,D,E", "A", "B", 1},
    {"SurplusBeforeComment", 1, "A B ;C D", "A", "", 1},
    {"FullWidthCommaSplitsTwo", 2, "A，R0", "A", "R0", 0},
    {"FullWidthCommaKeptInOne", 1, "A，R0", "A，R0", "", 0},
};

class PortSplitRows : public ::testing::TestWithParam<SplitRow> {};

TEST_P(PortSplitRows, Operands)
{
    // Both operands start as 'old' to show that each parse sets both, clearing the second even
    // when only one is read. PortLineNumber 12 shows up in any surplus entry.
    const SplitRow& row = GetParam();
    PortState st;
    st.PortOperand1 = QStringLiteral("old");
    st.PortOperand2 = QStringLiteral("old");
    st.PortLineNumber = 12;
    const QString text = QString::fromUtf8(row.text);
    if (row.room == 1)
        st.ParseOneOperand(text);
    else
        st.ParseTwoOperands(text);
    EXPECT_EQ(st.PortOperand1, QString::fromUtf8(row.op1));
    EXPECT_EQ(st.PortOperand2, QString::fromUtf8(row.op2));
    EXPECT_EQ(st.PortProblemCount, row.surplus);
    EXPECT_EQ(st.PortReportText,
              row.surplus ? QStringLiteral(" 1\t第 12行\t操作数过多\r\n") : QString());
}

INSTANTIATE_TEST_SUITE_P(Table, PortSplitRows, ::testing::ValuesIn(splitRows),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Report entries ------------------------------------------------------------------

TEST(AddPortProblem, EntryLayoutAndCount)
{
    // Each entry takes the running count as its index and the line number current at the call, and
    // keeps its text exactly, trailing blank included.
    PortState st;
    st.PortLineNumber = 17;
    st.AddPortProblem(u"操作数错误");
    st.PortLineNumber = 1234;
    st.AddPortProblem(u"操作码错误 ");
    EXPECT_EQ(st.PortProblemCount, 2);
    EXPECT_EQ(st.PortReportText,
              QStringLiteral(" 1\t第 17行\t操作数错误\r\n 2\t第 1234行\t操作码错误 \r\n"));
}

TEST(AddPortProblem, The32768thEntryAborts)
{
    // At 32767 entries the next call throws PortAbort and leaves the count and the text as they
    // were, which matches the run test where 32768 entries make the run fail.
    PortState st;
    st.PortProblemCount = 32766;
    st.AddPortProblem(u"x");
    EXPECT_EQ(st.PortProblemCount, 32767);
    const QString before = st.PortReportText;
    EXPECT_THROW(st.AddPortProblem(u"x"), PortAbort);
    EXPECT_EQ(st.PortProblemCount, 32767);
    EXPECT_EQ(st.PortReportText, before);
}

} // namespace
