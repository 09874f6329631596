// Statement sizing of both CPUs.

#include "AsmTestSupport.h"
#include "asm/Sizer.h"
#include "support/Rows.h"

using namespace asmcore;
using asmtest::errorLines;

namespace {

using rows::PrintTo;

// Rows keep their text as UTF-16 literals, so Chinese mnemonics and operands reach the sizer
// without any encoding step.
QString q(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// One statement to size: the name used as the test name, the CPU, the statement text, the address
// it starts at and the address expected after it.
struct SizeRow {
    const char* name;
    Cpu cpu;
    const char16_t* mnemonic;
    const char16_t* operands;
    std::int32_t pc;
    std::int32_t next;
};

void PrintTo(const SizeRow& r, std::ostream* os)
{
    *os << r.name;
}

class Size : public testing::TestWithParam<SizeRow> {};

} // namespace

// The CPU picks nextpc or next48pc. Every row must also leave the error count at zero, so a row
// only passes when its size comes without a reported error.
TEST_P(Size, NextAddress)
{
    const SizeRow& r = GetParam();
    AsmState st;
    const std::int32_t next = r.cpu == Cpu::Mcs51 ? nextpc(st, r.pc, q(r.mnemonic), q(r.operands))
                                                  : next48pc(st, r.pc, q(r.mnemonic), q(r.operands));
    EXPECT_EQ(next, r.next);
    EXPECT_EQ(st.ErrorCount, 0);
}

constexpr Cpu k51 = Cpu::Mcs51;
constexpr Cpu k48 = Cpu::Mcs48;

// ORG takes the first number only, and gives 0 when there is none. DB counts items: "1,,2" gives 2
// (0x102), text after ";" is not counted, and "1；2" counts one item (0x101). DW counts two bytes
// per item, so three items give 0x106. On the 48, DB items split on spaces. EQU never moves the
// address. END and unknown words add nothing on the 51 but add 2 on the 48.
INSTANTIATE_TEST_SUITE_P(
    Directives, Size,
    testing::Values(
        SizeRow{"OrgWithComment", k51, u"ORG", u"0100H ;start", 0x50, 0x100},
        SizeRow{"OrgTakesTheFirstNumber", k51, u"ORG", u"10H,20H", 0x50, 0x10},
        SizeRow{"OrgWithoutNumber", k51, u"ORG", u"", 0x50, 0},
        SizeRow{"OrgOnlyComment", k51, u"ORG", u";nothing", 0x50, 0},
        SizeRow{"OrgChinese", k51, u"起点", u"2000H", 0x50, 0x2000},
        SizeRow{"Org48", k48, u"ORG", u"400H", 0, 0x400},
        SizeRow{"Db", k51, u"DB", u"1,2,3", 0x100, 0x103},
        SizeRow{"DbEmptyItem", k51, u"DB", u"1,,2", 0x100, 0x102},
        SizeRow{"DbComment", k51, u"DB", u"1,2 ;3,4", 0x100, 0x102},
        SizeRow{"DbFullWidthSemicolon", k51, u"DB", u"1；2", 0x100, 0x101},
        SizeRow{"DbNothing", k51, u"DB", u"", 0x100, 0x100},
        SizeRow{"Dw", k51, u"DW", u"1234H,5", 0x100, 0x104},
        SizeRow{"DwChinese", k51, u"定义字", u"1,2,3", 0x100, 0x106},
        SizeRow{"Db48", k48, u"DB", u"1 2", 0x100, 0x102},
        SizeRow{"EquAfterLabel", k51, u"EQU", u"30H", 0x100, 0x100},
        SizeRow{"EquChinese", k51, u"等值", u"30H", 0x100, 0x100},
        SizeRow{"End51", k51, u"END", u"", 0x100, 0x100},
        SizeRow{"End48", k48, u"END", u"", 0x100, 0x102},
        SizeRow{"Unknown51", k51, u"FOO", u"A", 0x100, 0x100},
        SizeRow{"TextEquateName51", k51, u"COUNT", u"EQU 10H", 0x100, 0x100},
        SizeRow{"Unknown48", k48, u"FOO", u"A", 0x100, 0x102},
        SizeRow{"Empty51", k51, u"", u";comment", 0x100, 0x100},
        SizeRow{"Empty48", k48, u"", u"", 0x100, 0x100}),
    [](const testing::TestParamInfo<SizeRow>& info) { return std::string(info.param.name); });

// Sizes come from operand kinds. "A,R0" costs 1 in all, while an immediate or a direct address
// adds a byte, so "30H,#1" gives 3. DPTR with INC is 1 byte, but with DEC it counts as a direct
// address (2). ACC is direct, unlike A. Fixed-size mnemonics ignore their operands: SJMP at 0x10
// gives 0x12.
INSTANTIATE_TEST_SUITE_P(
    Mcs51, Size,
    testing::Values(
        SizeRow{"MovARn", k51, u"MOV", u"A,R0", 0, 1},
        SizeRow{"MovAImm", k51, u"MOV", u"A,#1", 0, 2},
        SizeRow{"MovDirectImm", k51, u"MOV", u"30H,#1", 0, 3},
        SizeRow{"DjnzRn", k51, u"DJNZ", u"R7,LOOP", 0, 2},
        SizeRow{"DjnzDirect", k51, u"DJNZ", u"30H,LOOP", 0, 3},
        SizeRow{"MovDptr", k51, u"MOV", u"DPTR,#1234H", 0, 3},
        SizeRow{"IncDptr", k51, u"INC", u"DPTR", 0, 1},
        SizeRow{"IncDptrComment", k51, u"INC", u"DPTR ;next", 0, 1},
        SizeRow{"IncDptrChineseMnemonic", k51, u"加1", u"DPTR", 0, 1},
        SizeRow{"IncDptrChineseOperand", k51, u"INC", u"数据指针", 0, 1},
        SizeRow{"IncDirect", k51, u"INC", u"30H", 0, 2},
        SizeRow{"DecDptrIsDirect", k51, u"DEC", u"DPTR", 0, 2},
        SizeRow{"MovChineseRegisters", k51, u"传送", u"累加器,工作寄存器0", 0, 1},
        SizeRow{"MovAccImm", k51, u"MOV", u"ACC,#1", 0, 2},
        SizeRow{"IncChineseAcc", k51, u"INC", u"累加器", 0, 1},
        SizeRow{"AddAAcc", k51, u"ADD", u"A,ACC", 0, 2},
        SizeRow{"AddAA", k51, u"ADD", u"A,A", 0, 2},
        SizeRow{"MovCBit", k51, u"MOV", u"C,P1.0", 0, 2},
        SizeRow{"MovBitC", k51, u"MOV", u"P1.0,C", 0, 2},
        SizeRow{"MovCC", k51, u"MOV", u"C,C", 0, 2},
        SizeRow{"MovDirectAcc", k51, u"MOV", u"30H,ACC", 0, 2},
        SizeRow{"DjnzAcc", k51, u"DJNZ", u"ACC,LOOP", 0, 3},
        SizeRow{"MovBRegisterImm", k51, u"MOV", u"B寄存器,#1", 0, 3},
        SizeRow{"OrlNotBit", k51, u"ORL", u"C,/P1.0", 0, 2},
        SizeRow{"ClrC", k51, u"CLR", u"C", 0, 1},
        SizeRow{"XchAAtRi", k51, u"XCH", u"A,@工作寄存器1", 0, 1},
        SizeRow{"MovWithoutOperands", k51, u"MOV", u"", 0, 1},
        SizeRow{"TextEquateOperandCountsOne", k51, u"MOV", u"A,REG", 0, 2},
        SizeRow{"RrChinese", k51, u"右环移", u"A", 0, 1},
        SizeRow{"MovChinese", k51, u"传输", u"A,#1", 0, 2},
        SizeRow{"CjneChinese", k51, u"比较转移", u"A,#1,LOOP", 0, 3},
        SizeRow{"CjnzAlias", k51, u"CJNZ", u"R0,#1,LOOP", 0, 3},
        SizeRow{"DjneAlias", k51, u"DJNE", u"R0,LOOP", 0, 2},
        SizeRow{"FixedIgnoresOperands", k51, u"SJMP", u"$", 0x10, 0x12},
        SizeRow{"LongCall", k51, u"长调用", u"X", 0x10, 0x13},
        SizeRow{"MovcFixed", k51, u"MOVC", u"A,@A+DPTR", 0, 1}),
    [](const testing::TestParamInfo<SizeRow>& info) { return std::string(info.param.name); });

// Here the Chinese mnemonic row gives 2, the same as an unknown word on this CPU, while the
// Chinese register name in "A,工作寄存器3" is still taken as a register (1 byte). JMPP is 1 byte with
// @A but 2 with a label.
INSTANTIATE_TEST_SUITE_P(
    Mcs48, Size,
    testing::Values(
        SizeRow{"Orld", k48, u"ORLD", u"P4,A", 0, 1},
        SizeRow{"Anld", k48, u"ANLD", u"P7,A", 0, 1},
        SizeRow{"MovAPsw", k48, u"MOV", u"A,PSW", 0, 1},
        SizeRow{"MovTA", k48, u"MOV", u"T,A", 0, 1},
        SizeRow{"MovAPc", k48, u"MOV", u"A,PC", 0, 1},
        SizeRow{"JmppIndirect", k48, u"JMPP", u"@A", 0, 1},
        SizeRow{"OrlPortImm", k48, u"ORL", u"P1,#01H", 0, 2},
        SizeRow{"AnlBusImm", k48, u"ANL", u"BUS,#0FH", 0, 2},
        SizeRow{"MovAImm", k48, u"MOV", u"A,#5", 0, 2},
        SizeRow{"MovAA", k48, u"MOV", u"A,A", 0, 1},
        SizeRow{"JmppLabel", k48, u"JMPP", u"LOOP", 0, 2},
        SizeRow{"MovChineseRegister", k48, u"MOV", u"A,工作寄存器3", 0, 1},
        SizeRow{"NoMnemonicAliases", k48, u"传送", u"A,R0", 0, 2},
        SizeRow{"Jb3", k48, u"JB3", u"LOOP", 0, 2},
        SizeRow{"Jni", k48, u"JNI", u"LOOP", 0, 2},
        SizeRow{"Movp3", k48, u"MOVP3", u"A,@A", 0, 1},
        SizeRow{"IncFixed", k48, u"INC", u"R0", 0, 1}),
    [](const testing::TestParamInfo<SizeRow>& info) { return std::string(info.param.name); });

// "12G" is not a number: ORG gives 0, and the one error line carries the line number already held
// in the state, 6.
TEST(Size, OrgWithABadNumberIsReportedAndGivesZero)
{
    AsmState st;
    st.LineNumber = 6;
    EXPECT_EQ(nextpc(st, 0x100, u"ORG", u"12G"), 0);
    EXPECT_EQ(st.ErrorText, errorLines(6, {u"操作数非法"}));
}

// Any result past 0x7FFFFFFF throws AssemblyAbort: NOP at 0x7FFFFFFF, ORG 80000000H, and an
// unknown 48 word at 0x7FFFFFFE (+2). 0x7FFFFFFE plus one NOP lands exactly on 0x7FFFFFFF and is
// allowed.
TEST(Size, AddressesPast7FFFFFFFHAbort)
{
    AsmState st;
    EXPECT_THROW(nextpc(st, 0x7FFFFFFF, u"NOP", u""), AssemblyAbort);
    EXPECT_THROW(nextpc(st, 0, u"ORG", u"80000000H"), AssemblyAbort);
    EXPECT_THROW(next48pc(st, 0x7FFFFFFE, u"FOO", u""), AssemblyAbort);
    EXPECT_EQ(nextpc(st, 0x7FFFFFFE, u"NOP", u""), 0x7FFFFFFF);
}

// nnpc gives the bytes one operand adds, from its position, the first operand, the mnemonic and
// the CPU. Examples: @R1 adds 0 but @R2 adds 1. A adds 0 as MOV's first operand but 1 as ADD's
// second. PSW adds 1 on the 51 and 0 on the 48. On the 48, ANL adds 0 with P2 but 1 with P4.
TEST(Nnpc, OperandKinds)
{
    struct Row { const char16_t* operand; int position; const char16_t* first; const char16_t* mnemonic; Cpu cpu; int size; };
    const Row rows[] = {
        {u"R7", 2, u"A", u"MOV", k51, 0},      {u"@R1", 1, u"@R1", u"MOV", k51, 0},
        {u"@R2", 1, u"@R2", u"MOV", k51, 1},   {u"A", 1, u"A", u"MOV", k51, 0},
        {u"A", 2, u"A", u"ADD", k51, 1},       {u"C", 2, u"C", u"MOV", k51, 1},
        {u"A", 2, u"30H", u"MOV", k51, 0},     {u"A", 1, u"A", u"DJNZ", k51, 1},
        {u"ACC", 2, u"累加器", u"MOV", k51, 1}, {u"#1", 2, u"A", u"MOV", k51, 1},
        {u"DPTR", 1, u"DPTR", u"MOV", k51, 1}, {u"PSW", 2, u"A", u"MOV", k51, 1},
        {u"PSW", 2, u"A", u"MOV", k48, 0},     {u"A", 2, u"A", u"MOV", k48, 0},
        {u"BUS", 1, u"BUS", u"ORL", k48, 0},   {u"P2", 1, u"P2", u"ANL", k48, 0},
        {u"P4", 1, u"P4", u"ANL", k48, 1},     {u"/P1.0", 2, u"C", u"ORL", k51, 1},
    };
    // A failing row is reported by operand and position.
    for (const Row& r : rows)
        EXPECT_EQ(nnpc(q(r.operand), r.position, q(r.first), q(r.mnemonic), r.cpu), r.size)
            << q(r.operand).toStdString() << " at " << r.position;
}
