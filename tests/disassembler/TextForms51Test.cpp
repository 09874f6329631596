// The text, length, target and flow end of MCS-51 instructions: one row
// per operand form and per edge case of the text forms.

#include "disassembler/Decode51.h"
#include "DisasmTestSupport.h"

#include <gtest/gtest.h>
#include "support/Rows.h"

namespace {

using rows::PrintTo;

// Sentinel for both the label and the target columns; it can mean "none" only because no row's
// real target is -1, while targets such as -126 and -13 do go negative.
constexpr std::int32_t kNone = -1;

// One instruction case: bytes placed at address at, the text expected when its target is given
// label number label, and the length, flow end and target its form must report.
struct Row {
    const char* name;
    // Address of the first byte; relative and page-relative targets depend on it.
    std::int32_t at;
    const char* bytes;
    std::int32_t label; // label number the target is given, or kNone
    const char* text;
    int length;
    // True when execution does not go on to the next instruction, as for RET, SJMP, AJMP and LJMP
    // rows.
    bool ends;
    std::int32_t target; // kNone: no target
};

// Relative targets count from the address after the instruction: JcForward gives 0x100 + 2 + 10H =
// 0x112, SjmpBelowZero gives 0 + 2 - 128 = -126. AJMP and ACALL keep the high five bits of that
// next address: AjmpHighPage gives 0x1202 & 0xF800 = 0x1000, plus 0x700 from the page bits of E1H,
// plus 55H, so 0x1755.
const Row kRows[] = {
    // one-byte fixed texts
    {"Nop", 0, "00", kNone, "NOP", 1, false, kNone},
    {"UndefinedA5IsNop", 0, "A5", kNone, "NOP", 1, false, kNone},
    {"IncAHasTwoBlanks", 0, "04", kNone, "INC  A", 1, false, kNone},
    {"DecAHasOne", 0, "14", kNone, "DEC A", 1, false, kNone},
    {"RrA", 0, "03", kNone, "RR A", 1, false, kNone},
    {"DivAb", 0, "84", kNone, "DIV AB", 1, false, kNone},
    {"Ret", 0, "22", kNone, "RET", 1, true, kNone},
    {"Reti", 0, "32", kNone, "RETI", 1, true, kNone},
    {"JmpAtADptr", 0, "73", kNone, "JMP @A+DPTR", 1, true, kNone},
    {"IncDptr", 0, "A3", kNone, "INC DPTR", 1, false, kNone},
    {"MovcPc", 0, "83", kNone, "MOVC A,@A+PC", 1, false, kNone},
    {"MovcDptr", 0, "93", kNone, "MOVC A,@A+DPTR", 1, false, kNone},
    {"SetbC", 0, "D3", kNone, "SETB C", 1, false, kNone},
    {"XchdR1", 0, "D7", kNone, "XCHD A,@R1", 1, false, kNone},
    {"MovxFromDptr", 0, "E0", kNone, "MOVX A,@DPTR", 1, false, kNone},
    {"MovxToR1", 0, "F3", kNone, "MOVX @R1,A", 1, false, kNone},
    // register forms
    {"IncAtR0", 0, "06", kNone, "INC @R0", 1, false, kNone},
    {"DecR7", 0, "1F", kNone, "DEC R7", 1, false, kNone},
    {"AddcAR3", 0, "3B", kNone, "ADDC A,R3", 1, false, kNone},
    {"SubbAAtR1", 0, "97", kNone, "SUBB A,@R1", 1, false, kNone},
    {"MovR2A", 0, "FA", kNone, "MOV R2,A", 1, false, kNone},
    {"MovAtR0Imm", 0, "76 0F", kNone, "MOV @R0,#0FH", 2, false, kNone},
    {"MovRnDirect", 0, "AD 81", kNone, "MOV R5,SP", 2, false, kNone},
    {"MovDirectRn", 0, "8E 30", kNone, "MOV 30H,R6", 2, false, kNone},
    // direct, immediate and bit forms
    {"IncDirect", 0, "05 E8", kNone, "INC E8H", 2, false, kNone},
    {"PushA", 0, "C0 E0", kNone, "PUSH A", 2, false, kNone},
    {"MovAA", 0, "E5 E0", kNone, "MOV A,A", 2, false, kNone},
    {"XchADirect", 0, "C5 F0", kNone, "XCH A,B", 2, false, kNone},
    {"OrlDirectA", 0, "42 90", kNone, "ORL P1,A", 2, false, kNone},
    {"MovAImmLowDigit", 0, "74 0A", kNone, "MOV A,#0AH", 2, false, kNone},
    {"MovAImmLetterFirst", 0, "74 FF", kNone, "MOV A,#FFH", 2, false, kNone},
    {"MovDirectImm", 0, "75 87 01", kNone, "MOV PCON,#01H", 3, false, kNone},
    {"AnlDirectImm", 0, "53 A8 7F", kNone, "ANL IE,#7FH", 3, false, kNone},
    {"MovDirectDirectReadsByte3First", 0, "85 10 20", kNone, "MOV 20H,10H", 3, false, kNone},
    {"MovDplDph", 0, "85 83 82", kNone, "MOV DPL,DPH", 3, false, kNone},
    {"MovDptr", 0, "90 01 2F", kNone, "MOV DPTR,#012FH", 3, false, kNone},
    {"OrlCBit", 0, "72 D5", kNone, "ORL C,F0", 2, false, kNone},
    {"AnlCNotBit", 0, "B0 B4", kNone, "ANL C,/P3.4", 2, false, kNone},
    {"MovBitC", 0, "92 AF", kNone, "MOV EA,C", 2, false, kNone},
    {"MovCBit", 0, "A2 00", kNone, "MOV C,00H", 2, false, kNone},
    {"ClrCy", 0, "C2 D7", kNone, "CLR CY", 2, false, kNone},
    {"ClrUnnamedBit", 0, "C2 D1", kNone, "CLR D1H", 2, false, kNone},
    {"SetbRamBit", 0, "D2 20", kNone, "SETB 20H", 2, false, kNone},
    {"CplPortBit", 0, "B2 97", kNone, "CPL P1.7", 2, false, kNone},
    // branches
    {"JcForward", 0x100, "40 10", 9, "JC L9", 2, false, 0x112},
    {"JnzBackward", 0x100, "70 FE", 9, "JNZ L9", 2, false, 0x100},
    {"SjmpEnds", 0, "80 FE", 0, "SJMP L0", 2, true, 0},
    {"SjmpWithoutLabel", 0, "80 05", kNone, "SJMP ", 2, true, 7},
    {"SjmpBelowZero", 0, "80 80", kNone, "SJMP ", 2, true, -126},
    {"JbcSpacedLabel", 0x100, "10 D7 03", 11, "JBC CY, L11", 3, false, 0x106},
    {"JbWithoutLabel", 0, "20 90 00", kNone, "JB P1.0, ", 3, false, 3},
    {"JnbRamBit", 0, "30 7F F0", 8, "JNB 7FH, L8", 3, false, -13},
    {"CjneAImm", 0x100, "B4 0D 03", 12, "CJNE A,#0DH, L12", 3, false, 0x106},
    {"CjneADirect", 0x100, "B5 99 FD", 7, "CJNE A,SBUF, L7", 3, false, 0x100},
    {"CjneAtRiImm", 0, "B7 FF 00", 7, "CJNE @R1,#FFH, L7", 3, false, 3},
    {"CjneRnImm", 0, "BC 41 00", 7, "CJNE R4,#41H, L7", 3, false, 3},
    {"DjnzDirectSpaced", 0, "D5 30 FD", 0, "DJNZ 30H, L0", 3, false, 0},
    {"DjnzRnPlainComma", 0x100, "D8 FE", 7, "DJNZ R0,L7", 2, false, 0x100},
    {"DjnzR7", 0, "DF 00", 7, "DJNZ R7,L7", 2, false, 2},
    {"AjmpEnds", 0, "01 30", 7, "AJMP L7", 2, true, 0x30},
    {"AjmpHighPage", 0x1200, "E1 55", 7, "AJMP L7", 2, true, 0x1755},
    {"AcallNextBlock", 0x7FE, "11 00", 7, "ACALL L7", 2, false, 0x800},
    {"AcallPageOne", 0x7FE, "31 00", 7, "ACALL L7", 2, false, 0x900},
    {"LjmpUpperHalf", 0, "02 80 00", 7, "LJMP L7", 3, true, 0x8000},
    {"LcallTop", 0, "12 FF FF", 7, "LCALL L7", 3, false, 0xFFFF},
    {"LcallZero", 0x40, "12 00 00", 0, "LCALL L0", 3, false, 0},
};

class TextForms51 : public ::testing::TestWithParam<Row> {};

TEST_P(TextForms51, TextLengthTargetAndFlow)
{
    // Each row runs in a fresh DisasmState, so no bytes or labels from an earlier row can leak in.
    const Row& r = GetParam();
    dasm::DisasmState st;
    // The bytes go into CodeImage at r.at; decoding, text and target are all read back from that
    // image, not from the row.
    dtest::place(st, dtest::hexBytes(r.bytes), r.at);
    // The form is looked up by the opcode byte alone, so length, flow end and target kind cannot
    // depend on the operand bytes.
    const dasm::Form51& f = dasm::form51(st.CodeImage[r.at]);
    std::string text;
    // With kNone as the label, the text stops where the label would go, as in "SJMP " or "JB P1.0,
    // ", keeping any blank after the comma.
    dasm::appendText51(text, st.CodeImage, r.at, r.label);
    EXPECT_EQ(text, r.text);
    EXPECT_EQ(f.length, r.length);
    EXPECT_EQ(f.endsFlow, r.ends);
    // A row without a target passes only if the form has none either; any form with a target kind
    // must compute exactly r.target from the image.
    if (r.target == kNone && f.target == dasm::Target51::None)
        return;
    ASSERT_NE(f.target, dasm::Target51::None);
    EXPECT_EQ(dasm::target51(st.CodeImage, r.at), r.target);
}

INSTANTIATE_TEST_SUITE_P(Forms, TextForms51, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Exactly six instructions end a flow.
TEST(TextForms51Flow, SixInstructionsEndAFlow)
{
    // Every one of the 256 opcodes is scanned, so an opcode wrongly marked or left unmarked
    // anywhere in the table changes the list.
    std::vector<int> ends;
    for (int op = 0; op < 256; ++op)
        if (dasm::form51(std::uint8_t(op)).endsFlow)
            ends.push_back(op);
    // Eight of these are the AJMP opcodes, one per value of the three page bits (01H, 21H, ...
    // E1H); the rest are LJMP, RET, RETI, JMP @A+DPTR and SJMP.
    const std::vector<int> want = {0x01, 0x02, 0x21, 0x22, 0x32, 0x41, 0x61, 0x73,
                                   0x80, 0x81, 0xA1, 0xC1, 0xE1};
    EXPECT_EQ(ends, want);
}

} // namespace
