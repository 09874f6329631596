// The MCS-48 decoding table, all 256 entries, against the table written
// out here by hand.

#include "disassembler/Decode48.h"
#include "isa/OpcodeTable48.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include "support/Rows.h"

namespace {

using rows::PrintTo;

using dasm::BankEffect48;
using dasm::Operand48Form;

// Printed texts by high digit (rows) and low digit (columns); "" is invalid.
const char* const kTexts[16][16] = {
    {"NOP", "", "OUTL BUS,A", "ADD A,#", "JMP ", "EN I", "JNTF ", "DEC A", "INS A,BUS",
     "IN A,P1", "IN A,P2", "", "MOVD A,P4", "MOVD A,P5", "MOVD A,P6", "MOVD A,P7"},
    {"INC @R0", "INC @R1", "JB0 ", "ADDC A,#", "CALL ", "DIS I", "JTF ", "INC A", "INC R0",
     "INC R1", "INC R2", "INC R3", "INC R4", "INC R5", "INC R6", "INC R7"},
    {"XCH A,@R0", "XCH A,@R1", "MOV A,PC", "MOV A,#", "JMP ", "EN TCNTI", "JNT0 ", "CLR A",
     "XCH A,R0", "XCH A,R1", "XCH A,R2", "XCH A,R3", "XCH A,R4", "XCH A,R5", "XCH A,R6",
     "XCH A,R7"},
    {"XCHD A,@R0", "XCHD A,@R1", "JB1 ", "", "CALL ", "DIS TCNTI", "JT0 ", "CPL A", "",
     "OUTL P1,A", "OUTL P2,A", "", "MOVD P4,A", "MOVD P5,A", "MOVD P6,A", "MOVD P7,A"},
    {"ORL A,@R0", "ORL A,@R1", "MOV A,T", "ORL A,#", "JMP ", "STRT CNT", "JNT1 ", "SWAP A",
     "ORL A,R0", "ORL A,R1", "ORL A,R2", "ORL A,R3", "ORL A,R4", "ORL A,R5", "ORL A,R6",
     "ORL A,R7"},
    {"ANL A,@R0", "ANL A,@R1", "JB2 ", "ANL A,#", "CALL ", "STRT T", "JT1 ", "DA A", "ANL A,R0",
     "ANL A,R1", "ANL A,R2", "ANL A,R3", "ANL A,R4", "ANL A,R5", "ANL A,R6", "ANL A,R7"},
    {"ADD A,@R0", "ADD A,@R1", "MOV T,A", "", "JMP ", "STOP TCNT", "JNF1 ", "RRC A", "ADD A,R0",
     "ADD A,R1", "ADD A,R2", "ADD A,R3", "ADD A,R4", "ADD A,R5", "ADD A,R6", "ADD A,R7"},
    {"ADDC A,@R0", "ADDC A,@R1", "JB3 ", "", "CALL ", "ENT0 CLK", "JF1 ", "RR A", "ADDC A,R0",
     "ADDC A,R1", "ADDC A,R2", "ADDC A,R3", "ADDC A,R4", "ADDC A,R5", "ADDC A,R6", "ADDC A,R7"},
    {"MOVX A,@R0", "MOVX A,@R1", "", "RET", "JMP ", "CLR F0", "JNI ", "CLR AH", "ORL BUS,#",
     "ORL P1,#", "ORL P2,#", "", "ORLD P4,A", "ORLD P5,A", "ORLD P6,A", "ORLD P7,A"},
    {"MOVX @R0,A", "MOVX @R1,A", "JB4 ", "RETR", "CALL ", "CPL F0", "JNZ ", "CLR C", "ANL BUS,#",
     "ANL P1,#", "ANL P2,#", "", "ANLD P4,A", "ANLD P5,A", "ANLD P6,A", "ANLD P7,A"},
    {"MOV @R0,A", "MOV @R1,A", "", "MOVP A,@A", "JMP ", "CLR F1", "JNF0 ", "CPL C", "MOV R0,A",
     "MOV R1,A", "MOV R2,A", "MOV R3,A", "MOV R4,A", "MOV R5,A", "MOV R6,A", "MOV R7,A"},
    {"MOV @R0,#", "MOV @R1,#", "JB5 ", "JMPP @A", "CALL ", "CPL F1", "JF0 ", "", "MOV R0,#",
     "MOV R1,#", "MOV R2,#", "MOV R3,#", "MOV R4,#", "MOV R5,#", "MOV R6,#", "MOV R7,#"},
    {"DEC @R0", "DEC @R1", "", "", "JMP ", "SEL RB0", "JZ ", "MOV A,PSW", "DEC R0", "DEC R1",
     "DEC R2", "DEC R3", "DEC R4", "DEC R5", "DEC R6", "DEC R7"},
    {"XRL A,@R0", "XRL A,@R1", "JB6 ", "XRL A,#", "CALL ", "SEL RB1", "JMPP ", "MOV PSW,A",
     "XRL A,R0", "XRL A,R1", "XRL A,R2", "XRL A,R3", "XRL A,R4", "XRL A,R5", "XRL A,R6",
     "XRL A,R7"},
    {"DJNZ @R0,", "DJNZ @R1,", "", "MOVP3 A,@A", "JMP ", "SEL MB0", "JNC ", "RL A", "DJNZ R0,",
     "DJNZ R1,", "DJNZ R2,", "DJNZ R3,", "DJNZ R4,", "DJNZ R5,", "DJNZ R6,", "DJNZ R7,"},
    {"MOV A,@R0", "MOV A,@R1", "JB7 ", "", "CALL ", "SEL MB1", "JC ", "RLC A", "MOV A,R0",
     "MOV A,R1", "MOV A,R2", "MOV A,R3", "MOV A,R4", "MOV A,R5", "MOV A,R6", "MOV A,R7"},
};

// The 16 opcodes with no instruction; each one also has "" at its place in kTexts, and the test
// checks both.
const std::set<int> kInvalid = {0x01, 0x0B, 0x33, 0x38, 0x3B, 0x63, 0x73, 0x82,
                                0x8B, 0x9B, 0xA2, 0xB7, 0xC2, 0xC3, 0xE2, 0xF3};
// Opcodes whose second byte is immediate data; their texts end with "#".
const std::set<int> kImmediate = {0x03, 0x13, 0x23, 0x43, 0x53, 0xD3, 0x88, 0x98, 0x89, 0x99,
                                  0x8A, 0x9A, 0xB0, 0xB1, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD,
                                  0xBE, 0xBF};
// Opcodes whose second byte is an address within a page: the JBb jumps, the conditional jumps,
// JMPP at D6H and the DJNZs.
const std::set<int> kInPage = {0x12, 0x32, 0x52, 0x72, 0x92, 0xB2, 0xD2, 0xF2, 0x06, 0x16,
                               0x26, 0x36, 0x46, 0x56, 0x66, 0x76, 0x86, 0x96, 0xA6, 0xB6,
                               0xC6, 0xE6, 0xF6, 0xD6, 0xE0, 0xE1, 0xE8, 0xE9, 0xEA, 0xEB,
                               0xEC, 0xED, 0xEE, 0xEF};
// The eight JMP and eight CALL opcodes, whose top three bits supply address bits 8 to 10.
const std::set<int> kLong = {0x04, 0x24, 0x44, 0x64, 0x84, 0xA4, 0xC4, 0xE4,
                             0x14, 0x34, 0x54, 0x74, 0x94, 0xB4, 0xD4, 0xF4};
// The opcodes where decoding stops following the flow: the eight JMPs, B3H and D6H. No CALL is in
// the set.
const std::set<int> kEnds = {0x04, 0x24, 0x44, 0x64, 0x84, 0xA4, 0xC4, 0xE4, 0xB3, 0xD6};

std::string name(int op)
{
    static const char* d = "0123456789ABCDEF";
    // Two uppercase hex digits after "op", so 0xB3 gives "opB3", which is a valid gtest name.
    return std::string("op") + d[op >> 4] + d[op & 15];
}

class Decode48 : public ::testing::TestWithParam<int> {};

TEST_P(Decode48, EntryMatchesTheTable)
{
    const int op = GetParam();
    // The high digit of the opcode picks the row in kTexts and the low digit picks the column.
    const dasm::Decoding48& d = dasm::decoding48(std::uint8_t(op));
    const bool invalid = kInvalid.count(op) > 0;
    ASSERT_EQ(d.valid, !invalid);
    // Keeps the hand table and kInvalid consistent, so a text missing from either one fails here.
    ASSERT_EQ(std::string(kTexts[op >> 4][op & 15]).empty(), invalid);
    if (invalid)
        return;
    EXPECT_EQ(d.text, kTexts[op >> 4][op & 15]);
    // The sets are tested in order Immediate, InPage, Long; an opcode in none of them takes no
    // operand byte.
    const Operand48Form form = kImmediate.count(op) ? Operand48Form::Immediate
                             : kInPage.count(op)    ? Operand48Form::InPage
                             : kLong.count(op)      ? Operand48Form::Long
                                                    : Operand48Form::None;
    EXPECT_EQ(d.form, form);
    // Any operand form adds exactly one byte, so the length is 1 or 2.
    EXPECT_EQ(d.length, form == Operand48Form::None ? 1 : 2);
    EXPECT_EQ(d.endsFlow, kEnds.count(op) > 0);
    // Only E5H (SEL MB0) clears the bank and only F5H (SEL MB1) sets it.
    const BankEffect48 bank = op == 0xE5 ? BankEffect48::Clear
                            : op == 0xF5 ? BankEffect48::Set
                                         : BankEffect48::None;
    EXPECT_EQ(d.bank, bank);
    // The assembler's table agrees on length and validity.
    EXPECT_EQ(isa::opcode48(std::uint8_t(op)).length, d.length);
}

// All 256 byte values, each named by name(), for example op00 to opFF.
INSTANTIATE_TEST_SUITE_P(AllOpcodes, Decode48, ::testing::Range(0, 256),
                         [](const auto& info) { return name(info.param); });

// at is the instruction's address, operand its second byte, and upperBank whether MB1 is selected.
struct TargetRow {
    const char* name;
    std::uint8_t opcode;
    std::int32_t at;
    std::uint8_t operand;
    bool upperBank;
    std::int32_t target;
};

// An in-page target takes the page of the next instruction: at 00FEH the next instruction is at
// 0100H, so operand 10H gives 0110H, and FFFEH gives 10020H without wrapping. JMP 44H has top bits
// 010, giving 0200H | 12H = 0212H, and the upper bank adds 0800H to make 0A12H. CALL F4H gives
// 07FFH + 0800H = 0FFFH. DJNZ at 0350H gives 0300H | 40H = 0340H.
const TargetRow kTargets[] = {
    {"InPageUsesPageOfNext", 0x16, 0x00FE, 0x10, false, 0x0110},
    {"InPageKeepsHighBits", 0x96, 0xFFFE, 0x20, false, 0x10020},
    {"JmpPageTwo", 0x44, 0x0000, 0x12, false, 0x0212},
    {"JmpPageTwoUpperBank", 0x44, 0x0000, 0x12, true, 0x0A12},
    {"CallPageSevenUpperBank", 0xF4, 0x0100, 0xFF, true, 0x0FFF},
    {"CallZeroUpperBank", 0x14, 0x0000, 0x00, true, 0x0800},
    {"DjnzAtRi", 0xE0, 0x0350, 0x40, false, 0x0340},
};

class Targets48 : public ::testing::TestWithParam<TargetRow> {};

TEST_P(Targets48, Target)
{
    const TargetRow& r = GetParam();
    EXPECT_EQ(dasm::target48(r.opcode, r.at, r.operand, r.upperBank), r.target);
}

INSTANTIATE_TEST_SUITE_P(Rows, Targets48, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
