// The MCS-51 statement encoder: hex text, stored bytes and error lines.

#include "AsmTestSupport.h"
#include "asm/Encoder51.h"
#include "asm/Sizer.h"

#include <QStringList>
#include <utility>
#include <vector>
#include "support/Rows.h"

using namespace asmcore;
using asmtest::errorLines;

namespace {

using rows::PrintTo;

// Wraps a UTF-16 literal as a QString for rows that hold char16_t pointers.
QString q(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// Marker set on the eight bytes from each row's pc. A "--" in expected bytes means the byte still
// holds it.
constexpr std::uint8_t kUntouched = 0xEE;

// Splits "MOV A,#1" into its first word and the rest, as the driver does.
std::pair<QString, QString> statement(const QString& line)
{
    // Splits at the first space only, so later tabs and spaces stay in the operands. For example,
    // "DB 1, ,\t2" gives "DB" and "1, ,\t2". A line without a space, such as "NOP" or "DB", gets
    // empty operands.
    const qsizetype gap = line.indexOf(QLatin1Char(' '));
    if (gap < 0)
        return {line, QString()};
    QString rest = line.mid(gap + 1);
    // Drops only the spaces right after the first word. Inner ones remain, like the space before
    // ";data" in "DB 10H ;data".
    while (rest.startsWith(QLatin1Char(' ')))
        rest.remove(0, 1);
    return {line.left(gap), rest};
}

// A line such as "COUNT EQU 10H" reaches jqm as mnemonic "COUNT" with operands "EQU 10H". The
// text-equate tests depend on jqm accepting that form.
QString run(AsmState& st, std::int32_t pc, const QString& line)
{
    // The bindings are local copies. jqm can rewrite them, as the mnemonic-write-back test shows,
    // without touching the caller's line.
    auto [mnemonic, operands] = statement(line);
    return jqm(st, pc, mnemonic, operands);
}

// "85 40 30 --": bytes expected from pc on; "--" is a byte left as it was.
void expectMemory(const AsmState& st, std::int32_t pc, const char* bytes)
{
    // Fields are separated by spaces, and empty ones are skipped. An empty string checks no byte
    // at all.
    const QStringList fields = QString::fromLatin1(bytes).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype k = 0; k < fields.size(); ++k) {
        // "--" stands for the marker. Any other field is read as hex, so "FF" is 255 and "0" is 0.
        const int expected = fields[k] == QLatin1String("--") ? kUntouched : fields[k].toInt(nullptr, 16);
        // Only listed bytes are checked. "74 FF --" also requires the third byte to stay
        // untouched, while "74 05" says nothing about it.
        EXPECT_EQ(st.CodeImage[std::size_t(pc + k)], expected) << "at offset " << k;
    }
}

// One encoder case: pc, the whole statement line, the text without its TAB, and whether a TAB
// follows. It also holds the expected bytes, the errors in reported order, and optional labels and
// text equates defined before the run.
struct EncRow {
    const char* name;
    std::int32_t pc;
    const char16_t* statement;
    const char16_t* text;   // hex text without its TAB
    bool tab;               // TAB appended
    // Space-separated two-digit fields from pc on, read by expectMemory.
    const char* bytes;
    std::vector<const char16_t*> errors;
    // Numeric label values. The default is empty, so rows that need none may leave the field out.
    std::vector<std::pair<const char16_t*, std::int32_t>> labels = {};
    // Name and replacement text pairs, defined as text equates rather than labels.
    std::vector<std::pair<const char16_t*, const char16_t*>> equates = {};
};

void PrintTo(const EncRow& r, std::ostream* os)
{
    *os << r.name;
}

class Encode : public testing::TestWithParam<EncRow> {};

} // namespace

TEST_P(Encode, TextBytesAndErrors)
{
    const EncRow& r = GetParam();
    AsmState st;
    // Labels are entered before text equates. SjmpTextEquateOfALabel needs both: T expands to
    // LOOP, which then resolves as a label.
    for (const auto& [name, value] : r.labels)
        st.Labels.append(q(name), value);
    for (const auto& [name, text] : r.equates)
        st.TextEquates.define(q(name), q(text));
    // Only eight bytes from pc are marked, clipped at the image end for the rows near 0xFFFF. The
    // longest expected list, DwThree, has six bytes.
    for (int a = r.pc; a < r.pc + 8 && a < AsmState::CodeSize; ++a)
        st.CodeImage[std::size_t(a)] = kUntouched;
    st.LineNumber = 1;

    const QString text = run(st, r.pc, q(r.statement));
    // The TAB is added only when the row says so. The rows omit it when the text reaches eight hex
    // digits, as in DbFourNoTab.
    EXPECT_EQ(text, q(r.text) + (r.tab ? QStringLiteral("\t") : QString()));
    expectMemory(st, r.pc, r.bytes);
    QString expectedErrors;
    // Each error gets the next number, starting at 1. Concatenating one errorLines call per
    // message must reproduce the encoder's order and numbering.
    int n = 1;
    for (const char16_t* e : r.errors)
        expectedErrors += errorLines(1, {e}, n++);
    EXPECT_EQ(st.ErrorText, expectedErrors);
}

// Instruction rows. An error may leave the opcode and earlier fields stored while later bytes stay
// untouched and the text shows only zeros. For example, MovDirectImmRange stores 75 30 and keeps
// the third byte unchanged.
INSTANTIATE_TEST_SUITE_P(
    Instructions, Encode,
    testing::Values(
        EncRow{"MovDirectDirect", 0x100, u"MOV 30H,40H", u"854030", true, "85 40 30 --", {}},
        EncRow{"MovDirectDirectSwapped", 0x100, u"MOV 40H,30H", u"853040", true, "85 30 40", {}},
        EncRow{"MovDirectDirectErrorsInReadingOrder", 0x100, u"MOV 300H,P9", u"850000", true,
               "85 00 00", {u"操作数越界", u"操作数非法"}},
        EncRow{"MovAImm", 0x100, u"MOV A,#0FFH", u"74FF", true, "74 FF --", {}},
        EncRow{"MovAImmRange", 0x100, u"MOV A,#100H", u"0000", true, "-- --", {u"操作数越界"}},
        EncRow{"MovDirectImmRange", 0x100, u"MOV 30H,#100H", u"000000", true, "75 30 --",
               {u"操作数越界"}},
        EncRow{"MovDirectImmTwoErrors", 0x100, u"MOV 300H,#400H", u"000000", true, "75 00 --",
               {u"操作数越界", u"操作数越界"}},
        EncRow{"MovAccImm", 0x100, u"MOV ACC,#5", u"7405", true, "74 05", {}},
        EncRow{"MovAAcc", 0x100, u"MOV A,ACC", u"E5E0", true, "E5 E0", {}},
        EncRow{"MovAChineseRegister", 0x100, u"传送 累加器,工作寄存器5", u"ED", true, "ED --", {}},
        EncRow{"MovRnDirect", 0x100, u"MOV R2,SBUF", u"AA99", true, "AA 99", {}},
        EncRow{"MovAtRiImmRange", 0x100, u"MOV @R1,#256", u"0000", true, "-- --", {u"操作数越界"}},
        EncRow{"MovDirectAtRi", 0x100, u"MOV 30H,@R1", u"8730", true, "87 30", {}},
        EncRow{"MovDptrImm", 0x100, u"MOV DPTR,#1234H", u"901234", true, "90 12 34", {}},
        EncRow{"MovDptrLabel", 0x100, u"MOV DPTR,#TABLE", u"900123", true, "90 01 23", {},
               {{u"TABLE", 0x0123}}},
        EncRow{"MovDptrRange", 0x100, u"MOV DPTR,#12345H", u"0000", true, "-- -- --", {u"操作数越界"}},
        EncRow{"MovDptrWithoutHash", 0x100, u"MOV DPTR,1234H", u"0000", true, "-- --",
               {u"操作数非法"}},
        EncRow{"MovCBit", 0x100, u"MOV C,P1.0", u"A290", true, "A2 90", {}},
        EncRow{"MovBitC", 0x100, u"MOV P1.0,C", u"9290", true, "92 90", {}},
        EncRow{"OrlNotBit", 0x100, u"ORL C,/ACC.7", u"A0E7", true, "A0 E7", {}},
        EncRow{"AnlNotBitEquate", 0x100, u"ANL C,/FLAG", u"B090", true, "B0 90", {}, {},
               {{u"FLAG", u"P1.0"}}},
        EncRow{"OrlDirectRn", 0x100, u"ORL 30H,R0", u"0000", true, "-- --", {u"操作数非法"}},
        EncRow{"XrlDirectRn", 0x100, u"XRL 30H,R0", u"00", true, "-- --", {u"操作数非法"}},
        EncRow{"XrlCarryIsADirectAddress", 0x100, u"XRL C,P1.0", u"00", true, "--",
               {u"操作数非法"}},
        EncRow{"AnlDirectImmRange", 0x100, u"ANL P1,#1FFH", u"000000", true, "53 90 --",
               {u"操作数越界"}},
        EncRow{"XrlDirectA", 0x100, u"XRL 30H,A", u"6230", true, "62 30", {}},
        EncRow{"RrWrongOperandStillStored", 0x100, u"RR B", u"03", true, "03 --", {u"操作数非法"}},
        EncRow{"MulNeedsAB", 0x100, u"MUL A", u"A4", true, "A4", {u"操作数非法"}},
        EncRow{"JmpOnlyIndexed", 0x100, u"JMP LOOP", u"73", true, "73", {u"操作数非法"},
               {{u"LOOP", 0x200}}},
        EncRow{"NopIgnoresItsOperand", 0x100, u"NOP A", u"00", true, "00 --", {}},
        EncRow{"RetIgnoresItsOperand", 0x100, u"RET 5,6,7", u"22", true, "22 --", {}},
        EncRow{"MovxSecondOperand", 0x100, u"MOVX A,R0", u"00", true, "--", {u"第二操作数错误"}},
        EncRow{"MovxFirstOperand", 0x100, u"MOVX R0,A", u"00", true, "--", {u"第一操作数错误"}},
        EncRow{"MovxDptrSecond", 0x100, u"MOVX @DPTR,R0", u"00", true, "--", {u"第二操作数错误"}},
        EncRow{"MovcFirstOperand", 0x100, u"MOVC B,@A+PC", u"00", true, "--", {u"第一操作数错误"}},
        EncRow{"MovcSecondOperand", 0x100, u"MOVC A,@DPTR", u"00", true, "--", {u"第二操作数错误"}},
        EncRow{"PushAcc", 0x100, u"PUSH ACC", u"C0E0", true, "C0 E0", {}},
        EncRow{"PushA", 0x100, u"PUSH A", u"C0E0", true, "C0 E0", {}},
        EncRow{"XchNotA", 0x100, u"XCH B,A", u"0000", true, "-- --", {u"操作数非法"}},
        EncRow{"XchdNeedsAtRi", 0x100, u"XCHD A,R1", u"0000", true, "-- --", {u"操作数非法"}},
        EncRow{"XchAAcc", 0x100, u"XCH A,ACC", u"C5E0", true, "C5 E0", {}},
        EncRow{"AddNotA", 0x100, u"ADD B,#1", u"0000", true, "-- --", {u"操作数非法"}},
        EncRow{"SubbImmRange", 0x100, u"SUBB A,#256", u"0000", true, "-- --", {u"操作数越界"}},
        EncRow{"AddcBadNumber", 0x100, u"ADDC A,#1G", u"3400", true, "34 00", {u"操作数非法"}},
        EncRow{"IncDptr", 0x100, u"INC DPTR", u"A3", true, "A3 --", {}},
        EncRow{"DecDptrIsADirectAddress", 0x100, u"DEC DPTR", u"1500", true, "15 00",
               {u"操作数非法"}},
        EncRow{"SetbAIsABit", 0x100, u"SETB A", u"D200", true, "D2 00", {u"操作数非法"}},
        EncRow{"ClrBitNumber", 0x100, u"CLR 7FH", u"C27F", true, "C2 7F", {}},
        EncRow{"CplBitRange", 0x100, u"CPL 100H", u"B200", true, "B2 00", {u"操作数越界"}},
        EncRow{"TooManyOperandsThenEncodes", 0x100, u"MOV A,R0,R1", u"E8", true, "E8 --",
               {u"操作数过多"}},
        EncRow{"UnknownMnemonic", 0x100, u"FOO A", u"000000", true, "-- -- --", {u"操作码错误"}},
        EncRow{"CallIsNoMnemonic", 0x100, u"CALL LOOP", u"000000", true, "-- -- --",
               {u"操作码错误"}}),
    [](const testing::TestParamInfo<EncRow>& info) { return std::string(info.param.name); });

// Directive rows. DB and DW give each item its own place, and an out-of-range item leaves its
// bytes untouched but keeps its position. DW stores the high byte first, so 0ABCDH becomes AB CD.
// ORG, END and EQU return only a TAB and store nothing.
INSTANTIATE_TEST_SUITE_P(
    Directives, Encode,
    testing::Values(
        EncRow{"Db", 0x100, u"DB 1,2,3", u"010203", true, "01 02 03 --", {}},
        EncRow{"DbFourNoTab", 0x100, u"DB 1,2,3,4", u"01020304", false, "01 02 03 04 --", {}},
        EncRow{"DbFive", 0x100, u"DB 1,2,3,4,5", u"0102030405", false, "01 02 03 04 05", {}},
        EncRow{"DbRangeSkipsTheByte", 0x100, u"DB 1,300,2", u"010002", true, "01 -- 02 --",
               {u"操作数越界"}},
        EncRow{"DbComment", 0x100, u"DB 10H ;data", u"10", true, "10 --", {}},
        EncRow{"DbBlanksAndEmptyItems", 0x100, u"DB 1, ,\t2", u"0102", true, "01 02 --", {}},
        EncRow{"DbTakesNoEquates", 0x100, u"DB COUNT", u"00", true, "00", {u"操作数非法"}, {},
               {{u"COUNT", u"10H"}}},
        EncRow{"DbEmpty", 0x100, u"DB", u"", true, "--", {}},
        EncRow{"Dw", 0x100, u"DW 1234H", u"1234", true, "12 34 --", {}},
        EncRow{"DwThree", 0x100, u"DW 1,2,3", u"000100020003", false, "00 01 00 02 00 03", {}},
        EncRow{"DwHighByteFirst", 0x100, u"DW 0ABCDH", u"ABCD", true, "AB CD", {}},
        EncRow{"DwRange", 0x100, u"DW 12345H", u"0000", true, "-- --", {u"操作数越界"}},
        EncRow{"DwRangeInTheMiddle", 0x100, u"DW 1,10000H,2", u"000100000002", false,
               "00 01 -- -- 00 02", {u"操作数越界"}},
        EncRow{"Org", 0x100, u"ORG 2000H", u"", true, "--", {}},
        EncRow{"End", 0x100, u"END", u"", true, "--", {}},
        EncRow{"EquDirective", 0x100, u"EQU 30H", u"", true, "--", {}},
        EncRow{"ChineseDb", 0x100, u"定义字节 7", u"07", true, "07", {}}),
    [](const testing::TestParamInfo<EncRow>& info) { return std::string(info.param.name); });

// Code that runs past FFFFH: one 地址越界 for the statement, and the bytes
// past the end neither stored nor shown.
INSTANTIATE_TEST_SUITE_P(
    PastTheTop, Encode,
    testing::Values(
        EncRow{"NopAtTheLastAddress", 0xFFFF, u"NOP", u"00", true, "00", {}},
        EncRow{"DbFourAtFFFEH", 0xFFFE, u"DB 1,2,3,4", u"0102", true, "01 02", {u"地址越界"}},
        EncRow{"DbOutOfRangeItemPastTheEnd", 0xFFFF, u"DB 1,300", u"01", true, "01",
               {u"操作数越界", u"地址越界"}},
        EncRow{"DbOutOfRangeItemAtTheEnd", 0xFFFE, u"DB 1,300,3", u"0100", true, "01 --",
               {u"操作数越界", u"地址越界"}},
        EncRow{"DwAtFFFFH", 0xFFFF, u"DW 1234H", u"12", true, "12", {u"地址越界"}},
        EncRow{"MovDptrAtFFFEH", 0xFFFE, u"MOV DPTR,#1234H", u"9012", true, "90 12", {u"地址越界"}},
        EncRow{"LjmpAtFFFEH", 0xFFFE, u"LJMP START", u"0201", true, "02 01", {u"地址越界"},
               {{u"START", 0x0123}}},
        EncRow{"LjmpUndefinedAtFFFEH", 0xFFFE, u"LJMP NOWHERE", u"0200", true, "02 --",
               {u"标号未定义", u"地址越界"}},
        EncRow{"NopPastTheEnd", 0x10000, u"NOP", u"", true, "", {u"地址越界"}},
        EncRow{"FailedStatementPastTheEnd", 0x10000, u"MOV A,#100H", u"", true, "",
               {u"操作数越界", u"地址越界"}},
        EncRow{"NoCodePastTheEnd", 0x10000, u"ORG 0", u"", true, "", {}}),
    [](const testing::TestParamInfo<EncRow>& info) { return std::string(info.param.name); });

// Relative offsets count from the address after the instruction. SJMP $ at 0x100 is two bytes, so
// the offset is 0x100 - 0x102 = -2 = FE. JB P1.0,$ is three bytes and gives FD. The forward limit
// 0x181 is 0x102 + 0x7F. A plain number or $ as a long or absolute target is reported as an
// undefined label.
INSTANTIATE_TEST_SUITE_P(
    Jumps, Encode,
    testing::Values(
        EncRow{"SjmpSelf", 0x100, u"SJMP $", u"80FE", true, "80 FE", {}},
        EncRow{"JcSelfWithoutLabels", 0x100, u"JC $", u"40FE", true, "40 FE", {}},
        EncRow{"JbSelf", 0x100, u"JB P1.0,$", u"2090FD", true, "20 90 FD", {}},
        EncRow{"DjnzRnSelf", 0x100, u"DJNZ R7,$", u"DFFE", true, "DF FE", {}},
        EncRow{"DjnzDirectSelf", 0x100, u"DJNZ 30H,$", u"D530FD", true, "D5 30 FD", {}},
        EncRow{"CjneSelf", 0x100, u"CJNE A,#10H,$", u"B410FD", true, "B4 10 FD", {}},
        EncRow{"SjmpForwardLimit", 0x100, u"SJMP L", u"807F", true, "80 7F", {}, {{u"L", 0x181}}},
        EncRow{"SjmpForwardOut", 0x100, u"SJMP L", u"8000", true, "80 --", {u"转移范围越界"},
               {{u"L", 0x182}}},
        EncRow{"SjmpBackLimit", 0x100, u"SJMP L", u"8080", true, "80 80", {}, {{u"L", 0x82}}},
        EncRow{"SjmpBackOut", 0x100, u"SJMP L", u"8000", true, "80 --", {u"转移范围越界"},
               {{u"L", 0x81}}},
        EncRow{"SjmpNext", 0x100, u"SJMP L", u"80FF", true, "80 FF", {}, {{u"L", 0x101}}},
        EncRow{"JbForwardLimit", 0x100, u"JB 20H.0,L", u"20007F", true, "20 00 7F", {},
               {{u"L", 0x182}}},
        EncRow{"JbForwardOut", 0x100, u"JB 20H.0,L", u"200000", true, "20 00 --",
               {u"转移范围越界"}, {{u"L", 0x183}}},
        EncRow{"SjmpNumberIsNoTarget", 0x100, u"SJMP 0010H", u"8000", true, "80 --",
               {u"标号未定义"}},
        EncRow{"LjmpNumberIsNoTarget", 0x100, u"LJMP 0", u"020000", true, "02 -- --",
               {u"标号未定义"}},
        EncRow{"LjmpNoSelf", 0x100, u"LJMP $", u"020000", true, "02 -- --", {u"标号未定义"}},
        EncRow{"AjmpNoSelf", 0x100, u"AJMP $", u"0000", true, "-- --", {u"标号未定义"}},
        EncRow{"Ajmp", 0x100, u"AJMP L", u"E134", true, "E1 34", {}, {{u"L", 0x734}}},
        EncRow{"Acall", 0x100, u"ACALL L", u"F134", true, "F1 34", {}, {{u"L", 0x734}}},
        EncRow{"AjmpOtherBlock", 0x7F0, u"AJMP L", u"0000", true, "-- --", {u"转移范围越界"},
               {{u"L", 0x800}}},
        EncRow{"AjmpBlockOfTheNextInstruction", 0x7FE, u"AJMP L", u"0110", true, "01 10", {},
               {{u"L", 0x810}}},
        EncRow{"Ljmp", 0x100, u"LJMP L", u"021234", true, "02 12 34", {}, {{u"L", 0x1234}}},
        EncRow{"Lcall", 0x100, u"LCALL L", u"12FFFF", true, "12 FF FF", {}, {{u"L", 0xFFFF}}},
        EncRow{"LjmpEquLabel", 0x100, u"LJMP T", u"020100", true, "02 01 00", {},
               {{u"T", 0x100}}},
        EncRow{"LjmpTextEquateIsNoLabel", 0x100, u"LJMP T", u"020000", true, "02 -- --",
               {u"标号未定义"}, {}, {{u"T", u"0100H"}}},
        EncRow{"SjmpTextEquateOfALabel", 0x100, u"SJMP T", u"8010", true, "80 10", {},
               {{u"LOOP", 0x112}}, {{u"T", u"LOOP"}}},
        EncRow{"CjneRnWithoutHash", 0x100, u"CJNE R0,5,L", u"B80000", true, "-- -- --",
               {u"操作数非法"}, {{u"L", 0x100}}},
        EncRow{"CjneAtRiWithoutHash", 0x100, u"CJNE @R1,5,L", u"B70000", true, "-- -- --",
               {u"操作数非法"}, {{u"L", 0x100}}},
        EncRow{"CjneAImmRange", 0x100, u"CJNE A,#300,L", u"B40000", true, "B4 -- --",
               {u"操作数越界"}, {{u"L", 0x100}}},
        EncRow{"CjneRnImmRange", 0x100, u"CJNE R5,#300,L", u"BD0000", true, "BD -- --",
               {u"操作数越界"}, {{u"L", 0x100}}},
        EncRow{"CjneOther", 0x100, u"CJNE B,#1,L", u"000000", true, "-- -- --", {u"操作数非法"},
               {{u"L", 0x100}}},
        EncRow{"CjneADirect", 0x100, u"CJNE A,P1,L", u"B590FD", true, "B5 90 FD", {},
               {{u"L", 0x100}}},
        EncRow{"CjneAtRiUndefined", 0x100, u"CJNE @R0,#7,NOWHERE", u"B60700", true, "B6 07 --",
               {u"标号未定义"}},
        EncRow{"CjneViaAlias", 0x100, u"CJNZ R7,#1,$", u"BF01FD", true, "BF 01 FD", {}},
        EncRow{"DjnzAcc", 0x100, u"DJNZ ACC,L", u"D5E0FD", true, "D5 E0 FD", {}, {{u"L", 0x100}}},
        EncRow{"DjnzRnUndefined", 0x100, u"DJNZ R0,L", u"D800", true, "D8 --", {u"标号未定义"}},
        EncRow{"DjnzDirectOut", 0x100, u"DJNZ 30H,L", u"D53000", true, "D5 30 --",
               {u"转移范围越界"}, {{u"L", 0x200}}},
        EncRow{"JbcUndefined", 0x100, u"JBC TF0,L", u"108D00", true, "10 8D --", {u"标号未定义"}},
        EncRow{"ChineseSjmp", 0x100, u"短转移 $", u"80FE", true, "80 FE", {}}),
    [](const testing::TestParamInfo<EncRow>& info) { return std::string(info.param.name); });

TEST(Encode, WritesTheStandardMnemonicBackAndConsumesOnlyDataLists)
{
    AsmState st;
    std::int32_t pc = 0x200;
    // 传送 is an alias that must come back as MOV, and the operand comment must survive untouched.
    QString mnemonic = QStringLiteral("传送");
    QString operands = QStringLiteral("A,#1 ;one");
    EXPECT_EQ(jqm(st, pc, mnemonic, operands), QStringLiteral("7401\t"));
    // jqm writes the standard spelling back into the caller's mnemonic string.
    EXPECT_EQ(mnemonic, QStringLiteral("MOV"));
    EXPECT_EQ(operands, QStringLiteral("A,#1 ;one"));
    // pc is passed but not advanced. Stepping is the sizer's job.
    EXPECT_EQ(pc, 0x200);

    mnemonic = QStringLiteral("DB");
    operands = QStringLiteral("1,2");
    jqm(st, pc, mnemonic, operands);
    // A DB statement consumes its operand string and leaves it empty, unlike the instruction
    // above.
    EXPECT_TRUE(operands.isEmpty());
}

TEST(Encode, TextEquatesAreDefinedAndRedefinedInSourceOrder)
{
    AsmState st;
    // The split gives mnemonic COUNT and operands "EQU 10H". Defining the equate emits only a TAB.
    EXPECT_EQ(run(st, 0, QStringLiteral("COUNT EQU 10H")), QStringLiteral("\t"));
    // #COUNT is replaced by its text 10H, so the immediate byte is 10.
    EXPECT_EQ(run(st, 0, QStringLiteral("MOV A,#COUNT")), QStringLiteral("7410\t"));
    // 等值 is accepted in place of EQU. The second definition replaces the first, so the next MOV
    // gives 20 and the count stays 1.
    EXPECT_EQ(run(st, 2, QStringLiteral("COUNT 等值 20H")), QStringLiteral("\t"));
    EXPECT_EQ(run(st, 2, QStringLiteral("MOV A,#COUNT")), QStringLiteral("7420\t"));
    EXPECT_EQ(st.TextEquates.count(), 1);
    // A new name after the redefinition still works, and no step records an error.
    EXPECT_EQ(run(st, 4, QStringLiteral("X EQU 30H")), QStringLiteral("\t"));
    EXPECT_EQ(run(st, 4, QStringLiteral("MOV A,#X")), QStringLiteral("7430\t"));
    EXPECT_EQ(st.ErrorCount, 0);
}

TEST(Encode, AnEquLabelIsNoNumber)
{
    AsmState st;
    st.LineNumber = 3;
    // The label holds a number, not text, so it is not expanded as an equate.
    st.Labels.append(QStringLiteral("X"), 0x30); // X: EQU 30H
    EXPECT_EQ(run(st, 0, QStringLiteral("MOV A,#X")), QStringLiteral("7400\t"));
    EXPECT_EQ(st.ErrorText, errorLines(3, {u"操作数非法"}));
    // A DPTR immediate accepts the same label and encodes its value as 00 30.
    EXPECT_EQ(run(st, 0, QStringLiteral("MOV DPTR,#X")), QStringLiteral("900030\t"));
}

TEST(Encode, MissingOperandsAreNotTakenFromTheStatementBefore)
{
    AsmState st;
    st.LineNumber = 8;
    // A valid RR A comes first, so the bare RR below cannot borrow its operand.
    EXPECT_EQ(run(st, 0, QStringLiteral("RR A")), QStringLiteral("03\t"));
    EXPECT_EQ(run(st, 0, QStringLiteral("RR")), QStringLiteral("03\t"));
    EXPECT_EQ(st.ErrorText, errorLines(8, {u"操作数非法"}));

    // The #5 of the earlier statement is gone, and the missing operand is
    // reported instead of being read as address 00.
    run(st, 2, QStringLiteral("MOV R0,#5"));
    st.LineNumber = 9;
    EXPECT_EQ(run(st, 0x10, QStringLiteral("MOV A")), QStringLiteral("E500\t"));
    EXPECT_EQ(st.CodeImage[0x10], 0xE5);
    EXPECT_EQ(st.ErrorText, errorLines(8, {u"操作数非法"}) + errorLines(9, {u"操作数非法"}, 2));
}

// A statement without the direct or bit operand its form needs never passes
// as success: it would store more bytes than it is sized for.
TEST(Encode, MissingDirectOrBitOperandIsReported)
{
    // Each line lacks the direct or bit operand its form needs. For example, "MOV 30H," has an
    // empty second operand.
    for (const char* line : {"MOV", "MOV A", "ADD A", "MOV R0", "MOV C", "CLR", "SETB", "CPL",
                             "INC", "PUSH", "POP", "ANL C", "MOV 30H,", "XCH A"}) {
        AsmState st;
        st.LineNumber = 1;
        run(st, 0x100, QString::fromLatin1(line));
        // At least one error is required, and the operand message must be among them.
        EXPECT_GE(st.ErrorCount, 1) << line;
        EXPECT_TRUE(st.ErrorText.contains(QStringLiteral("操作数非法"))) << line;
    }
}

TEST(EncodeLimits, ALongTargetAboveFFFFHAbortsTheRun)
{
    AsmState st;
    // The label value is one past the top of the 16-bit address space.
    st.Labels.append(QStringLiteral("BIG"), 0x10000);
    // The run aborts by exception instead of recording an error, so ErrorCount stays 0.
    EXPECT_THROW(run(st, 0, QStringLiteral("LJMP BIG")), AssemblyAbort);
    EXPECT_EQ(st.ErrorCount, 0);
}

TEST(EncodeLimits, The1025thTextEquateAbortsTheRun)
{
    AsmState st;
    // Defines 1024 distinct names, E0 to E1023. Both %1 take i, giving lines such as "E3 EQU 3".
    for (int i = 0; i < 1024; ++i)
        run(st, 0, QStringLiteral("E%1 EQU %1").arg(i));
    // Redefining an existing name when the table is full still succeeds and returns only a TAB.
    EXPECT_EQ(run(st, 0, QStringLiteral("E7 EQU 99")), QStringLiteral("\t"));
    // A new, 1025th name aborts the whole run with AssemblyAbort.
    EXPECT_THROW(run(st, 0, QStringLiteral("E1024 EQU 1")), AssemblyAbort);
}
