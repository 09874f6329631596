// The MCS-48 statement encoder: text, stored bytes and error lines per statement.

#include "AsmTestSupport.h"
#include "asm/Encoder48.h"
#include "asm/HexText.h"
#include "isa/OpcodeTable48.h"
#include "asm/Sizer.h"

#include <string>
#include "support/Rows.h"

using namespace asmcore;
using namespace isa;
using asmtest::errorLines;

namespace {

using rows::PrintTo;

// Marker written over the whole code image before a statement runs. A byte still holding it
// afterwards counts as not stored and shows as "--" in a row's expected bytes, so no row expects a
// stored 0xEE.
constexpr std::uint8_t kUntouched = 0xEE;
// Line number used for every statement. errorLines builds the expected error text from this same
// constant, so the two always agree.
constexpr int kLine = 5;

// Wraps a UTF-16 literal as a QString, so rows can hold plain char16_t pointers, including the
// Chinese mnemonics and register aliases.
QString q(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// Builds the label table shared by all rows and by the opcode-table test. LOOP, TABLE and SUB lie
// in page 3 (0x300–0x3FF), and NEAR and BACK lie in page 2. OTHER is in page 4 and FAR is above
// 0x7FF. PG0 to PG7 each sit at offset 0x42 of pages 0 to 7, one for each value of an opcode's top
// three bits.
void defineLabels(AsmState& st)
{
    // Entries are appended in this order, so the second LOOP (0x0000) comes after the first.
    // JbFirstDefinitionWins expects 0x10, the low byte of the first value 0x0310.
    const struct { const char16_t* name; std::int32_t value; } labels[] = {
        {u"LOOP", 0x0310}, {u"START", 0x0123}, {u"SUB", 0x03FF}, {u"FAR", 0x0823},
        {u"TABLE", 0x0305}, {u"OTHER", 0x0410}, {u"BACK", 0x02F0}, {u"NEAR", 0x0210},
        {u"LOOP", 0x0000}, // a later definition of a name never wins
        {u"PG0", 0x0042}, {u"PG1", 0x0142}, {u"PG2", 0x0242}, {u"PG3", 0x0342},
        {u"PG4", 0x0442}, {u"PG5", 0x0542}, {u"PG6", 0x0642}, {u"PG7", 0x0742},
    };
    for (const auto& l : labels)
        st.Labels.append(q(l.name), l.value);
}

// One statement run on a code image filled with a marker byte.
struct Statement {
    // A fresh state for each statement, so labels, code image and error text come only from this
    // run.
    AsmState st;
    // Hex text returned by jqm48. The rows show it ending in a TAB except when it holds eight hex
    // digits, as in DbFour and DwTwo.
    QString text;
    QString operands;

    Statement(std::int32_t pc, const char16_t* mnemonic, const char16_t* ops)
    {
        // Labels are defined before encoding, so jump rows can resolve names. No text equates are
        // set up here.
        defineLabels(st);
        // Every byte starts as the marker, so stored() can tell written addresses from untouched
        // ones across the whole image.
        std::fill(st.CodeImage.begin(), st.CodeImage.end(), kUntouched);
        // Set before the run because the error lines the encoder records carry this number.
        st.LineNumber = kLine;
        operands = q(ops);
        text = jqm48(st, pc, q(mnemonic), operands);
    }

    // Bytes from `pc` up to the last one stored, "--" where nothing was stored.
    std::string stored(std::int32_t pc) const
    {
        // last stays -1 when nothing was stored. The second loop then does not run and the result
        // is empty, which is what rows with "" expect.
        int last = -1;
        // Scans the whole image rather than starting at pc, so a write below the statement is
        // caught by the check that follows.
        for (int a = 0; a < AsmState::CodeSize; ++a) {
            if (st.CodeImage[a] != kUntouched) {
                // A write below pc fails the test but the scan continues, and such a byte still
                // moves last.
                EXPECT_GE(a, pc) << "stored below the statement";
                last = a;
            }
        }
        std::string s;
        // Untouched addresses between pc and the last stored byte become "--", so a skipped byte
        // in the middle stays visible. For example, DB 300,5 at 0x100 leaves 0x100 untouched and
        // stores 05 at 0x101, giving "--05". Untouched bytes after the last stored one are not
        // shown.
        for (int a = pc; a <= last; ++a) {
            const std::uint8_t b = st.CodeImage[a];
            // Each stored byte becomes two hex digits, matching row strings such as "23FF".
            s += b == kUntouched ? std::string("--") : hex(b).toStdString();
        }
        return s;
    }
};

// One table case: the statement's pc, mnemonic and operands, the returned text, the bytes stored
// from pc on, and the expected error messages in the order they are reported.
struct Row {
    const char* name;
    std::int32_t pc;
    const char16_t* mnemonic;
    const char16_t* operands;
    const char16_t* text;   // as returned, TAB included
    const char* bytes;      // stored from pc on; "--" = not stored
    // Owned: a copied initializer_list would point at a dead array.
    std::vector<const char16_t*> errors;
};

// Prints only the row name, so gtest output names the case instead of dumping pointer fields.
void PrintTo(const Row& r, std::ostream* os)
{
    *os << r.name;
}

class Jqm48 : public testing::TestWithParam<Row> {};

} // namespace

TEST_P(Jqm48, TextBytesAndErrors)
{
    const Row& r = GetParam();
    // Encodes the row's statement on fresh state at the row's pc.
    Statement run(r.pc, r.mnemonic, r.operands);
    EXPECT_EQ(run.text, q(r.text));
    EXPECT_EQ(run.stored(r.pc), r.bytes);
    EXPECT_EQ(run.st.ErrorText, errorLines(kLine, r.errors));

    // Pass 2 steps by the sizer: a correct statement must occupy exactly
    // the bytes it was encoded into (directives move PC by their own rules).
    const QString m = q(r.mnemonic);
    // Rows with errors are skipped because their text need not match what the sizer counts. For
    // example, XrlWrongFirst shows six zeros.
    if (r.errors.size() == 0 && m != u"ORG" && m != u"END" && m != u"EQU") {
        // A second fresh state without labels, so the size cannot depend on label definitions or
        // on anything the encoder run changed.
        AsmState st;
        // Two hex digits per byte once the TAB is trimmed. For example, "23FF\t" gives 2 and
        // "01020304" gives 4.
        const qsizetype bytes = run.text.trimmed().size() / 2;
        // next48pc returns the address after the statement, so subtracting pc gives the size it
        // reserves.
        EXPECT_EQ(next48pc(st, r.pc, m, q(r.operands)) - r.pc, bytes);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Statements, Jqm48,
    testing::Values(
        // immediate data
        Row{"MovImmediate", 0x100, u"MOV", u"A,#0FFH", u"23FF\t", "23FF", {}},
        Row{"MovImmediateTooBig", 0x100, u"MOV", u"A,#100H", u"0000\t", "", {u"操作数越界"}},
        Row{"MovImmediateEmpty", 0x100, u"MOV", u"A,#", u"2300\t", "2300", {}},
        Row{"MovImmediateBadDigit", 0x100, u"MOV", u"A,#1G", u"2300\t", "2300", {u"操作数非法"}},
        Row{"MovRegisterImmediate", 0x100, u"MOV", u"R3,#10B", u"BB02\t", "BB02", {}},
        Row{"MovIndirectImmediate", 0x100, u"MOV", u"@R1,#12H", u"B112\t", "B112", {}},
        Row{"MovTImmediate", 0x100, u"MOV", u"T,#5", u"0000\t", "", {u"第二操作数错误"}},
        Row{"MovUnknownFirst", 0x100, u"MOV", u"X,A", u"0000\t", "", {u"第一操作数错误"}},
        Row{"MovAFromRegister", 0x100, u"MOV", u"A,R7", u"FF\t", "FF", {}},
        Row{"MovAFromIndirect", 0x100, u"MOV", u"A,@R1", u"F1\t", "F1", {}},
        Row{"MovAFromT", 0x100, u"MOV", u"A,T", u"42\t", "42", {}},
        Row{"MovAFromPc", 0x100, u"MOV", u"A,PC", u"22\t", "22", {}},
        Row{"MovAFromPsw", 0x100, u"MOV", u"A,PSW", u"C7\t", "C7", {}},
        Row{"MovTFromA", 0x100, u"MOV", u"T,A", u"62\t", "62", {}},
        Row{"MovPswFromA", 0x100, u"MOV", u"PSW,A", u"D7\t", "D7", {}},
        Row{"MovRegisterFromA", 0x100, u"MOV", u"R3,A", u"AB\t", "AB", {}},
        Row{"MovIndirectFromA", 0x100, u"MOV", u"@R0,A", u"A0\t", "A0", {}},
        Row{"MovAliases", 0x100, u"MOV", u"ACC,工作寄存器3", u"FB\t", "FB", {}},
        Row{"MovPswWrongSecond", 0x100, u"MOV", u"PSW,R0", u"0000\t", "", {u"第二操作数错误"}},
        Row{"MovTooManyOperands", 0x100, u"MOV", u"A,R0,R1", u"F8\t", "F8", {u"操作数过多"}},
        Row{"MovCommentNotRead", 0x100, u"MOV", u"A,R1\t;R2", u"F9\t", "F9", {}},
        // logic and arithmetic
        Row{"OrlPortImmediate", 0x100, u"ORL", u"P1,#80H", u"8980\t", "8980", {}},
        Row{"OrlPortFromA", 0x100, u"ORL", u"P1,A", u"0000\t", "", {u"第二操作数错误"}},
        Row{"OrlBusImmediate", 0x100, u"ORL", u"BUS,#0FH", u"880F\t", "880F", {}},
        Row{"OrlUnknownFirst", 0x100, u"ORL", u"R0,A", u"0000\t", "", {u"第一操作数错误"}},
        Row{"AnlPort2Immediate", 0x100, u"ANL", u"P2,#3", u"9A03\t", "9A03", {}},
        Row{"AnlARegister", 0x100, u"ANL", u"A,R2", u"5A\t", "5A", {}},
        Row{"AnlPortTooBig", 0x100, u"ANL", u"P1,#256", u"0000\t", "", {u"操作数越界"}},
        Row{"XrlWrongFirst", 0x100, u"XRL", u"R0,A", u"000000\t", "", {u"第一操作数错误"}},
        Row{"XrlWrongSecond", 0x100, u"XRL", u"A,B", u"0000\t", "", {u"第二操作数错误"}},
        Row{"XrlTooBig", 0x100, u"XRL", u"A,#300", u"0000\t", "", {u"操作数越界"}},
        Row{"XrlIndirect", 0x100, u"XRL", u"A,@R1", u"D1\t", "D1", {}},
        Row{"AddWrongFirst", 0x100, u"ADD", u"B,A", u"0000\t", "", {u"操作数错误"}},
        Row{"AddWrongSecond", 0x100, u"ADD", u"A,B", u"0000\t", "", {u"操作数非法"}},
        Row{"AddRegister", 0x100, u"ADD", u"A,R5", u"6D\t", "6D", {}},
        Row{"AddcImmediate", 0x100, u"ADDC", u"A,#1", u"1301\t", "1301", {}},
        Row{"AddcTooBig", 0x100, u"ADDC", u"A,#1000", u"0000\t", "", {u"操作数越界"}},
        // one-operand names
        Row{"ClrAh", 0x100, u"CLR", u"AH", u"87\t", "87", {}},
        Row{"ClrF0", 0x100, u"CLR", u"F0", u"85\t", "85", {}},
        Row{"ClrUnknown", 0x100, u"CLR", u"X", u"000000\t", "", {u"操作数错误"}},
        Row{"CplF1", 0x100, u"CPL", u"F1", u"B5\t", "B5", {}},
        Row{"CplAh", 0x100, u"CPL", u"AH", u"000000\t", "", {u"操作数错误"}},
        Row{"SelMb1", 0x100, u"SEL", u"MB1", u"F5\t", "F5", {}},
        Row{"SelUnknown", 0x100, u"SEL", u"RB2", u"000000\t", "", {u"操作数错误"}},
        Row{"EnTcnti", 0x100, u"EN", u"TCNTI", u"25\t", "25", {}},
        Row{"DisI", 0x100, u"DIS", u"I", u"15\t", "15", {}},
        Row{"EnUnknown", 0x100, u"EN", u"X", u"00\t", "", {u"操作数错误"}},
        Row{"StrtCnt", 0x100, u"STRT", u"CNT", u"45\t", "45", {}},
        Row{"StrtT", 0x100, u"STRT", u"T", u"55\t", "55", {}},
        Row{"StopTcnt", 0x100, u"STOP", u"TCNT", u"65\t", "65", {}},
        Row{"Ent0Clk", 0x100, u"ENT0", u"CLK", u"75\t", "75", {}},
        Row{"Ent0Wrong", 0x100, u"ENT0", u"T", u"00\t", "", {u"操作数错误"}},
        // rotates keep their opcode byte
        Row{"RrWrong", 0x100, u"RR", u"B", u"00\t", "77", {u"操作数非法"}},
        Row{"RlA", 0x100, u"RL", u"A", u"E7\t", "E7", {}},
        Row{"SwapWrong", 0x100, u"SWAP", u"B", u"47\t", "47", {u"操作数非法"}},
        Row{"DaA", 0x100, u"DA", u"A", u"57\t", "57", {}},
        // INC, DEC, exchanges, ports
        Row{"DecIndirect", 0x100, u"DEC", u"@R0", u"C0\t", "C0", {}},
        Row{"DecRegister", 0x100, u"DEC", u"R7", u"CF\t", "CF", {}},
        Row{"IncIndirect", 0x100, u"INC", u"@R1", u"11\t", "11", {}},
        Row{"IncWrong", 0x100, u"INC", u"X", u"00\t", "", {u"操作数非法"}},
        Row{"MovxRead", 0x100, u"MOVX", u"A,@R1", u"81\t", "81", {}},
        Row{"MovxWrite", 0x100, u"MOVX", u"@R0,A", u"90\t", "90", {}},
        Row{"MovxWrongFirst", 0x100, u"MOVX", u"R0,A", u"00\t", "", {u"第一操作数错误"}},
        Row{"MovxWrongSecond", 0x100, u"MOVX", u"A,R0", u"00\t", "", {u"第二操作数错误"}},
        Row{"XchRegister", 0x100, u"XCH", u"A,R6", u"2E\t", "2E", {}},
        Row{"XchdIndirect", 0x100, u"XCHD", u"A,@R1", u"31\t", "31", {}},
        Row{"XchdRegister", 0x100, u"XCHD", u"A,R1", u"00\t", "", {u"操作数错误"}},
        Row{"InBus", 0x100, u"IN", u"A,BUS", u"08\t", "08", {}},
        Row{"InPort2", 0x100, u"IN", u"A,P2", u"0A\t", "0A", {}},
        Row{"InWrong", 0x100, u"IN", u"B,P1", u"00\t", "", {u"操作数错误"}},
        Row{"InsRejected", 0x100, u"INS", u"A,BUS", u"000000\t", "", {u"操作码非法"}},
        Row{"OutlBus", 0x100, u"OUTL", u"BUS,A", u"02\t", "02", {}},
        Row{"OutlPort2", 0x100, u"OUTL", u"P2,A", u"3A\t", "3A", {}},
        Row{"OutlReversed", 0x100, u"OUTL", u"A,P1", u"00\t", "", {u"操作数错误"}},
        Row{"Movp", 0x100, u"MOVP", u"A,@A", u"A3\t", "A3", {}},
        Row{"Movp3", 0x100, u"MOVP3", u"A,@A", u"E3\t", "E3", {}},
        Row{"MovpWrong", 0x100, u"MOVP", u"A,@R0", u"00\t", "", {u"操作数错误"}},
        Row{"MovdRead", 0x100, u"MOVD", u"A,P4", u"0C\t", "0C", {}},
        Row{"MovdWrite", 0x100, u"MOVD", u"P7,A", u"3F\t", "3F", {}},
        Row{"MovdNotExpander", 0x100, u"MOVD", u"A,P3", u"00\t", "", {u"操作数错误"}},
        Row{"Orld", 0x100, u"ORLD", u"P5,A", u"8D\t", "8D", {}},
        Row{"Anld", 0x100, u"ANLD", u"P6,A", u"9E\t", "9E", {}},
        Row{"AnldReversed", 0x100, u"ANLD", u"A,P6", u"00\t", "", {u"操作数错误"}},
        // no operands read
        Row{"Nop", 0x100, u"NOP", u"", u"00\t", "00", {}},
        Row{"RetIgnoresOperands", 0x100, u"RET", u"A,B,C", u"83\t", "83", {}},
        Row{"Retr", 0x100, u"RETR", u"", u"93\t", "93", {}},
        Row{"Org", 0x100, u"ORG", u"100H", u"\t", "", {}},
        Row{"End", 0x100, u"END", u"", u"\t", "", {}},
        Row{"Equ", 0x100, u"EQU", u"5", u"\t", "", {}},
        Row{"ChineseMnemonic", 0x100, u"传送", u"A,R0", u"000000\t", "", {u"操作码非法"}},
        Row{"LowerCaseMnemonic", 0x100, u"mov", u"A,R0", u"000000\t", "", {u"操作码非法"}},
        // DB and DW
        Row{"DbFour", 0x100, u"DB", u"1,2,3,4", u"01020304", "01020304", {}},
        Row{"DbEmptyItem", 0x100, u"DB", u"1,,2", u"0102\t", "0102", {}},
        Row{"DbOutOfRangeKeepsItsPlace", 0x100, u"DB", u"300,5", u"0005\t", "--05", {u"操作数越界"}},
        Row{"DbComment", 0x100, u"DB", u"1\t;2,3", u"01\t", "01", {}},
        Row{"DbBlanks", 0x100, u"DB", u"1 2\t3", u"010203\t", "010203", {}},
        Row{"DbBadDigit", 0x100, u"DB", u"1G,7", u"0007\t", "0007", {u"操作数非法"}},
        Row{"DbNothing", 0x100, u"DB", u"", u"\t", "", {}},
        Row{"DwOne", 0x100, u"DW", u"1234H", u"1234\t", "1234", {}},
        Row{"DwTwo", 0x100, u"DW", u"1234H,5", u"12340005", "12340005", {}},
        Row{"DwTooBig", 0x100, u"DW", u"10000H", u"0000\t", "", {u"操作数越界"}},
        Row{"DwTooBigKeepsItsPlace", 0x100, u"DW", u"10000H,0FFFFH", u"0000FFFF", "----FFFF", {u"操作数越界"}},
        // jumps within the page of the next instruction
        Row{"JbInPage", 0x300, u"JB3", u"LOOP", u"7210\t", "7210", {}},
        Row{"JbUndefined", 0x300, u"JB3", u"NOWHERE", u"7200\t", "72", {u"标号未定义"}},
        Row{"JbFirstDefinitionWins", 0x0300, u"JB0", u"LOOP", u"1210\t", "1210", {}},
        Row{"JbNumberIsAName", 0x300, u"JB3", u"310H", u"7200\t", "72", {u"标号未定义"}},
        Row{"JcInPage", 0x200, u"JC", u"NEAR", u"F610\t", "F610", {}},
        Row{"JntfInPage", 0x300, u"JNTF", u"LOOP", u"0610\t", "0610", {}},
        Row{"JniUndefined", 0x300, u"JNI", u"NOWHERE", u"8600\t", "86", {u"标号未定义"}},
        Row{"Jnf0InPage", 0x300, u"JNF0", u"TABLE", u"A605\t", "A605", {}},
        Row{"DjnzRegister", 0x300, u"DJNZ", u"R2,LOOP", u"EA10\t", "EA10", {}},
        Row{"DjnzIndirect", 0x300, u"DJNZ", u"@R1,LOOP", u"E110\t", "E110", {}},
        Row{"DjnzBadRegister", 0x300, u"DJNZ", u"R8,LOOP", u"\t", "", {u"操作数非法"}},
        Row{"DjnzUndefined", 0x300, u"DJNZ", u"R0,NOWHERE", u"E800\t", "E8", {u"标号未定义"}},
        Row{"JmppIndirect", 0x300, u"JMPP", u"@A", u"B3\t", "B3", {}},
        Row{"JmppLabel", 0x300, u"JMPP", u"TABLE", u"D605\t", "D605", {}},
        Row{"JmppUndefined", 0x300, u"JMPP", u"NOWHERE", u"D600\t", "D6", {u"标号未定义"}},
        // a jump whose last byte ends a page reaches the next page only
        Row{"JnzFromPageEnd", 0x2FE, u"JNZ", u"LOOP", u"9610\t", "9610", {}},
        // targets outside the page of the next instruction
        Row{"JbOtherPage", 0x300, u"JB3", u"OTHER", u"7200\t", "72", {u"转移范围越界"}},
        Row{"JcBackFromPageEnd", 0x2FE, u"JC", u"BACK", u"F600\t", "F6", {u"转移范围越界"}},
        Row{"DjnzOtherPage", 0x3FE, u"DJNZ", u"R0,LOOP", u"E800\t", "E8", {u"转移范围越界"}},
        Row{"DjnzIndirectOtherPage", 0x200, u"DJNZ", u"@R0,LOOP", u"E000\t", "E0", {u"转移范围越界"}},
        Row{"JmppOtherPage", 0x200, u"JMPP", u"TABLE", u"D600\t", "D6", {u"转移范围越界"}},
        Row{"JniOtherBank", 0x010, u"JNI", u"FAR", u"8600\t", "86", {u"转移范围越界"}},
        // JMP and CALL
        Row{"Jmp", 0x000, u"JMP", u"START", u"2423\t", "2423", {}},
        Row{"JmpUndefined", 0x000, u"JMP", u"NOWHERE", u"000000\t", "", {u"标号未定义"}},
        Row{"JmpNumberIsAName", 0x000, u"JMP", u"100H", u"000000\t", "", {u"标号未定义"}},
        Row{"JmpUpperBank", 0x000, u"JMP", u"FAR", u"0423\t", "0423", {}},
        Row{"Call", 0x000, u"CALL", u"SUB", u"74FF\t", "74FF", {}},
        Row{"CallUndefined", 0x000, u"CALL", u"NOWHERE", u"000000\t", "", {u"标号未定义"}},
        // Code past FFFFH: one 地址越界 for the statement, the bytes past the
        // end neither stored nor shown.
        Row{"NopAtTheLastAddress", 0xFFFF, u"NOP", u"", u"00\t", "00", {}},
        Row{"DbFourAtFFFEH", 0xFFFE, u"DB", u"1,2,3,4", u"0102\t", "0102", {u"地址越界"}},
        Row{"DbOutOfRangeItemPastTheEnd", 0xFFFF, u"DB", u"1,300", u"01\t", "01",
            {u"操作数越界", u"地址越界"}},
        Row{"DwAtFFFFH", 0xFFFF, u"DW", u"1", u"00\t", "00", {u"地址越界"}},
        Row{"JmpAtFFFFH", 0xFFFF, u"JMP", u"START", u"24\t", "24", {u"地址越界"}},
        Row{"JbUndefinedAtFFFFH", 0xFFFF, u"JB3", u"NOWHERE", u"72\t", "72",
            {u"标号未定义", u"地址越界"}},
        Row{"MovAtFFFFH", 0xFFFF, u"MOV", u"A,#1", u"23\t", "23", {u"地址越界"}},
        Row{"NopPastTheEnd", 0x10000, u"NOP", u"", u"\t", "", {u"地址越界"}},
        Row{"RrWrongOperandPastTheEnd", 0x10000, u"RR", u"B", u"\t", "", {u"地址越界", u"操作数非法"}},
        Row{"CallUndefinedPastTheEnd", 0x10000, u"CALL", u"NOWHERE", u"\t", "",
            {u"标号未定义", u"地址越界"}}),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });
// clang-format on

TEST(Jqm48Errors, SeveralOnOneStatementAreNumberedInTurn)
{
    // Three DB items at 0x100. 300 is out of range, 1G has a bad digit, and 400 is out of range
    // again. Each gives its own error, numbered in item order.
    Statement run(0x100, u"DB", u"300,1G,400");
    // Every item keeps its two-digit place in the text even when it fails, so three items give six
    // zeros plus the TAB.
    EXPECT_EQ(run.text, u"000000\t");
    EXPECT_EQ(run.st.ErrorText, errorLines(kLine, {u"操作数越界", u"操作数非法", u"操作数越界"}));
    // The out-of-range items store nothing, while the bad-digit item stores 00. So 0x100 keeps the
    // marker and 0x101 holds 00. 0x102 is untouched and last, so it is not shown.
    EXPECT_EQ(run.stored(0x100), "--00");
}

// Every defined opcode of the shared map, written in its source form,
// encodes back to that opcode with the map's length.
TEST(Jqm48Table, EveryDefinedOpcodeEncodesFromItsSourceForm)
{
    // Tries all 256 opcode bytes. Bytes the table does not define are skipped.
    for (int code = 0; code < 256; ++code) {
        // The table entry gives the mnemonic, operand kinds, operand count and length used to
        // build and check the statement.
        const Op48& op = opcode48(static_cast<std::uint8_t>(code));
        if (!op.defined())
            continue;
        // 0x300 lies in page 3 with TABLE (0x305), and a two-byte instruction's next address 0x302
        // is still in page 3. Page operands therefore resolve without a range error.
        const std::int32_t pc = 0x300;
        QString operands;
        // Value expected in the second byte of a two-byte form. Only Imm8, Page and Addr11
        // operands set it, and the last of them wins.
        std::uint8_t field = 0;
        // Operands are joined with commas in table order, matching how a source line would write
        // them.
        for (int k = 0; k < op.count; ++k) {
            if (k)
                operands += QLatin1Char(',');
            switch (op.operand[k]) {
            // Immediate 5AH must appear as the byte 0x5A.
            case Operand48::Imm8: operands += QStringLiteral("#5AH"); field = 0x5A; break;
            // TABLE is 0x305, so the in-page field is its low byte 0x05.
            case Operand48::Page: operands += QStringLiteral("TABLE"); field = 0x05; break;
            case Operand48::Addr11: // PGn lies in the page the opcode carries
                // code >> 5 keeps the top three opcode bits, 0 to 7, and selects PGn. For example,
                // 0x74 >> 5 = 3 picks PG3 at 0x342, and the low byte 0x42 is the expected second
                // byte.
                operands += QStringLiteral("PG%1").arg(code >> 5);
                field = 0x42;
                break;
            // Every other operand kind is written with the fixed text the table gives for that
            // position, such as a register name.
            default: operands += QLatin1String(impliedOperandText(op, k)); break;
            }
        }
        const std::string_view m = mnemonic48Text(op.mnemonic);
        AsmState st;
        defineLabels(st);
        // The table spelling is Latin-1 text, converted with its explicit length because the
        // string_view need not be terminated.
        const QString mnemonic = QString::fromLatin1(m.data(), qsizetype(m.size()));
        const QString statement = mnemonic + QLatin1Char(' ') + operands;
        // The sizer must reserve exactly the table's length for this same text. Otherwise pass 2
        // would step by a different amount than was encoded.
        EXPECT_EQ(next48pc(st, pc, mnemonic, operands) - pc, op.length) << statement.toStdString();
        const QString text = jqm48(st, pc, mnemonic, operands);
        // No error may be recorded, since a failed statement's text and bytes would not reflect
        // the opcode.
        EXPECT_EQ(st.ErrorCount, 0) << statement.toStdString();
        QString expected = hex(static_cast<std::uint8_t>(code));
        if (op.length == 2)
            expected += hex(field);
        // The text is the opcode's two digits, plus the field's two when the length is 2, then the
        // TAB.
        EXPECT_EQ(text, expected + QLatin1Char('\t')) << statement.toStdString();
        EXPECT_EQ(st.CodeImage[pc], code) << statement.toStdString();
        if (op.length == 2)
            EXPECT_EQ(st.CodeImage[pc + 1], field) << statement.toStdString();
        // This state's image was never filled with the marker. The byte right after the
        // instruction must still read 0, so nothing was written past its length.
        EXPECT_EQ(st.CodeImage[pc + op.length], 0) << statement.toStdString();
    }
}
