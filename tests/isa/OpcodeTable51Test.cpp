// The opcode map checked against the published MCS-51 instruction set,
// written out here by hand.

#include "isa/OpcodeTable51.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>

using namespace isa;

namespace {

// Published lengths, row = high nibble, column = low nibble; 0 = undefined.
constexpr int kLength[16][16] = {
    {1, 2, 3, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // 0x
    {3, 2, 3, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // 1x
    {3, 2, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // 2x
    {3, 2, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // 3x
    {2, 2, 2, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // 4x
    {2, 2, 2, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // 5x
    {2, 2, 2, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // 6x
    {2, 2, 2, 1, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, // 7x
    {2, 2, 2, 1, 1, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, // 8x
    {3, 2, 2, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // 9x
    {2, 2, 2, 1, 1, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, // Ax
    {2, 2, 2, 1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, // Bx
    {2, 2, 2, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // Cx
    {2, 2, 2, 1, 1, 3, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}, // Dx
    {1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // Ex
    {1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // Fx
};

// Published mnemonics with their operand forms, in source order.
// Rows with R0..R7 or @R0/@R1 list the register of that very opcode.
const char* const kMap[256] = {
    "NOP", "AJMP addr11", "LJMP addr16", "RR A", "INC A", "INC direct", "INC @R0", "INC @R1",
    "INC R0", "INC R1", "INC R2", "INC R3", "INC R4", "INC R5", "INC R6", "INC R7",
    "JBC bit,rel", "ACALL addr11", "LCALL addr16", "RRC A", "DEC A", "DEC direct", "DEC @R0", "DEC @R1",
    "DEC R0", "DEC R1", "DEC R2", "DEC R3", "DEC R4", "DEC R5", "DEC R6", "DEC R7",
    "JB bit,rel", "AJMP addr11", "RET", "RL A", "ADD A,#data", "ADD A,direct", "ADD A,@R0", "ADD A,@R1",
    "ADD A,R0", "ADD A,R1", "ADD A,R2", "ADD A,R3", "ADD A,R4", "ADD A,R5", "ADD A,R6", "ADD A,R7",
    "JNB bit,rel", "ACALL addr11", "RETI", "RLC A", "ADDC A,#data", "ADDC A,direct", "ADDC A,@R0", "ADDC A,@R1",
    "ADDC A,R0", "ADDC A,R1", "ADDC A,R2", "ADDC A,R3", "ADDC A,R4", "ADDC A,R5", "ADDC A,R6", "ADDC A,R7",
    "JC rel", "AJMP addr11", "ORL direct,A", "ORL direct,#data", "ORL A,#data", "ORL A,direct", "ORL A,@R0", "ORL A,@R1",
    "ORL A,R0", "ORL A,R1", "ORL A,R2", "ORL A,R3", "ORL A,R4", "ORL A,R5", "ORL A,R6", "ORL A,R7",
    "JNC rel", "ACALL addr11", "ANL direct,A", "ANL direct,#data", "ANL A,#data", "ANL A,direct", "ANL A,@R0", "ANL A,@R1",
    "ANL A,R0", "ANL A,R1", "ANL A,R2", "ANL A,R3", "ANL A,R4", "ANL A,R5", "ANL A,R6", "ANL A,R7",
    "JZ rel", "AJMP addr11", "XRL direct,A", "XRL direct,#data", "XRL A,#data", "XRL A,direct", "XRL A,@R0", "XRL A,@R1",
    "XRL A,R0", "XRL A,R1", "XRL A,R2", "XRL A,R3", "XRL A,R4", "XRL A,R5", "XRL A,R6", "XRL A,R7",
    "JNZ rel", "ACALL addr11", "ORL C,bit", "JMP @A+DPTR", "MOV A,#data", "MOV direct,#data", "MOV @R0,#data", "MOV @R1,#data",
    "MOV R0,#data", "MOV R1,#data", "MOV R2,#data", "MOV R3,#data", "MOV R4,#data", "MOV R5,#data", "MOV R6,#data", "MOV R7,#data",
    "SJMP rel", "AJMP addr11", "ANL C,bit", "MOVC A,@A+PC", "DIV AB", "MOV direct,direct", "MOV direct,@R0", "MOV direct,@R1",
    "MOV direct,R0", "MOV direct,R1", "MOV direct,R2", "MOV direct,R3", "MOV direct,R4", "MOV direct,R5", "MOV direct,R6", "MOV direct,R7",
    "MOV DPTR,#data16", "ACALL addr11", "MOV bit,C", "MOVC A,@A+DPTR", "SUBB A,#data", "SUBB A,direct", "SUBB A,@R0", "SUBB A,@R1",
    "SUBB A,R0", "SUBB A,R1", "SUBB A,R2", "SUBB A,R3", "SUBB A,R4", "SUBB A,R5", "SUBB A,R6", "SUBB A,R7",
    "ORL C,/bit", "AJMP addr11", "MOV C,bit", "INC DPTR", "MUL AB", "", "MOV @R0,direct", "MOV @R1,direct",
    "MOV R0,direct", "MOV R1,direct", "MOV R2,direct", "MOV R3,direct", "MOV R4,direct", "MOV R5,direct", "MOV R6,direct", "MOV R7,direct",
    "ANL C,/bit", "ACALL addr11", "CPL bit", "CPL C", "CJNE A,#data,rel", "CJNE A,direct,rel", "CJNE @R0,#data,rel", "CJNE @R1,#data,rel",
    "CJNE R0,#data,rel", "CJNE R1,#data,rel", "CJNE R2,#data,rel", "CJNE R3,#data,rel", "CJNE R4,#data,rel", "CJNE R5,#data,rel", "CJNE R6,#data,rel", "CJNE R7,#data,rel",
    "PUSH direct", "AJMP addr11", "CLR bit", "CLR C", "SWAP A", "XCH A,direct", "XCH A,@R0", "XCH A,@R1",
    "XCH A,R0", "XCH A,R1", "XCH A,R2", "XCH A,R3", "XCH A,R4", "XCH A,R5", "XCH A,R6", "XCH A,R7",
    "POP direct", "ACALL addr11", "SETB bit", "SETB C", "DA A", "DJNZ direct,rel", "XCHD A,@R0", "XCHD A,@R1",
    "DJNZ R0,rel", "DJNZ R1,rel", "DJNZ R2,rel", "DJNZ R3,rel", "DJNZ R4,rel", "DJNZ R5,rel", "DJNZ R6,rel", "DJNZ R7,rel",
    "MOVX A,@DPTR", "AJMP addr11", "MOVX A,@R0", "MOVX A,@R1", "CLR A", "MOV A,direct", "MOV A,@R0", "MOV A,@R1",
    "MOV A,R0", "MOV A,R1", "MOV A,R2", "MOV A,R3", "MOV A,R4", "MOV A,R5", "MOV A,R6", "MOV A,R7",
    "MOVX @DPTR,A", "ACALL addr11", "MOVX @R0,A", "MOVX @R1,A", "CPL A", "MOV direct,A", "MOV @R0,A", "MOV @R1,A",
    "MOV R0,A", "MOV R1,A", "MOV R2,A", "MOV R3,A", "MOV R4,A", "MOV R5,A", "MOV R6,A", "MOV R7,A",
};

// Gives operand k the placeholder kMap uses; each field-bearing kind maps to its own word, and
// accumulator, register, DPTR, C and similar operands take the table's implied text.
std::string formText(const Op51& op, int k)
{
    switch (op.operand[k]) {
    case Operand51::Imm8: return "#data";
    case Operand51::Imm16: return "#data16";
    case Operand51::Direct: return "direct";
    case Operand51::Bit: return "bit";
    case Operand51::NotBit: return "/bit";
    case Operand51::Rel: return "rel";
    case Operand51::Addr11: return "addr11";
    case Operand51::Addr16: return "addr16";
    default: return std::string(impliedOperandText(op, k));
    }
}

// All 256 codes pass through here without a defined() check, so the undefined 0xA5 entry must
// render as the empty string to match kMap.
std::string render(const Op51& op)
{
    std::string s(mnemonic51Text(op.mnemonic));
    // A space goes before the first operand and a comma before each later one, so 0xBB gives "CJNE
    // R3,#data,rel".
    for (int k = 0; k < op.count; ++k)
        s += (k ? "," : " ") + formText(op, k);
    return s;
}

} // namespace

TEST(OpcodeTable51, MatchesThePublishedMapOpcodeByOpcode)
{
    for (int code = 0; code < 256; ++code) {
        // The failure messages for both the spelling and the length then name the code, in
        // decimal.
        SCOPED_TRACE(code);
        const Op51& op = opcode51(static_cast<std::uint8_t>(code));
        EXPECT_EQ(render(op), kMap[code]);
        // The length comes from the byte table, separately from the spelling, so an entry can fail
        // on one check and pass the other.
        EXPECT_EQ(op.length, kLength[code >> 4][code & 15]);
    }
}

// 0xA5 is the one undefined code; besides defined() being false, its mnemonic must be None.
TEST(OpcodeTable51, HasTwoHundredFiftyFiveDefinedOpcodesAndNoA5)
{
    int defined = 0;
    for (int code = 0; code < 256; ++code)
        defined += opcode51(static_cast<std::uint8_t>(code)).defined() ? 1 : 0;
    EXPECT_EQ(defined, 255);
    EXPECT_FALSE(opcode51(0xA5).defined());
    EXPECT_EQ(opcode51(0xA5).mnemonic, Mnemonic51::None);
}

// Checks each defined entry against the sum of its fields: 0xB4 CJNE A,#data,rel is 1 + 0 + 1 + 1
// = 3. An operand with no bytes must have offset 0, and one with bytes must start at byte 1 or
// later, where byte 0 is the opcode.
TEST(OpcodeTable51, LengthIsOpcodePlusItsFields)
{
    for (int code = 0; code < 256; ++code) {
        const Op51& op = opcode51(static_cast<std::uint8_t>(code));
        // This skips 0xA5, which has no operands to sum.
        if (!op.defined())
            continue;
        int bytes = 1;
        for (int k = 0; k < op.count; ++k) {
            bytes += operandBytes(op.operand[k]);
            if (operandBytes(op.operand[k]) == 0)
                EXPECT_EQ(op.at[k], 0) << code;
            else
                EXPECT_GE(op.at[k], 1) << code;
        }
        EXPECT_EQ(bytes, op.length) << code;
    }
}

// at[k] is the byte where operand k's field starts. MOV direct,direct stores its source before its
// destination, so the destination sits at 2 and the source at 1; unused slots stay 0.
TEST(OpcodeTable51, FieldOffsetsFollowTheStandardByteOrder)
{
    struct Row { int code; int at0, at1, at2; };
    const Row rows[] = {
        {0x85, 2, 1, 0}, // MOV dst,src: source byte first
        {0x75, 1, 2, 0}, // MOV direct,#data
        {0x43, 1, 2, 0}, // ORL direct,#data
        {0x10, 1, 2, 0}, // JBC bit,rel
        {0xD5, 1, 2, 0}, // DJNZ direct,rel
        {0xB5, 0, 1, 2}, // CJNE A,direct,rel
        {0xBB, 0, 1, 2}, // CJNE R3,#data,rel
        {0x90, 0, 1, 0}, // MOV DPTR,#data16 (high, low)
        {0x12, 1, 0, 0}, // LCALL addr16
        {0xE1, 1, 0, 0}, // AJMP addr11
    };
    for (const Row& r : rows) {
        const Op51& op = opcode51(static_cast<std::uint8_t>(r.code));
        EXPECT_EQ(op.at[0], r.at0) << r.code;
        EXPECT_EQ(op.at[1], r.at1) << r.code;
        EXPECT_EQ(op.at[2], r.at2) << r.code;
    }
}

// Spot checks machine cycles: MUL AB and DIV AB take 4, and the rest of the sample take 1 or 2.
TEST(OpcodeTable51, CyclesOfThePublishedMap)
{
    struct Row { int code; int cycles; };
    const Row rows[] = {
        {0x00, 1}, {0xA4, 4}, {0x84, 4}, {0x85, 2}, {0xE5, 1}, {0xF5, 1}, {0xA8, 2}, {0x88, 2},
        {0x78, 1}, {0x76, 1}, {0xA3, 2}, {0x92, 2}, {0xA2, 1}, {0x72, 2}, {0xB0, 2}, {0x53, 2},
        {0x52, 1}, {0x93, 2}, {0xE0, 2}, {0xC0, 2}, {0x80, 2}, {0x01, 2}, {0x22, 2}, {0xD8, 2},
    };
    for (const Row& r : rows)
        EXPECT_EQ(opcode51(static_cast<std::uint8_t>(r.code)).cycles, r.cycles) << r.code;
}

// The static_asserts require findOpcode51 to work at compile time. Register forms give the R0 or
// @R0 code (0xE8, 0xB6), AJMP gives the first of its eight codes (0x01), and forms with no opcode
// give -1.
TEST(OpcodeTable51, FindsOpcodesByForm)
{
    using M = Mnemonic51;
    using O = Operand51;
    static_assert(findOpcode51(M::MOV, O::Direct, O::Direct) == 0x85);
    static_assert(findOpcode51(M::MOV, O::A, O::Rn) == 0xE8);
    static_assert(findOpcode51(M::CJNE, O::AtRi, O::Imm8, O::Rel) == 0xB6);
    static_assert(findOpcode51(M::AJMP, O::Addr11) == 0x01);
    // JMP in this map exists only as JMP @A+DPTR, so JMP with a 16-bit address finds nothing.
    EXPECT_EQ(findOpcode51(M::JMP, O::Addr16), -1);
    EXPECT_EQ(findOpcode51(M::XRL, O::C, O::Bit), -1);
}

// Matching is exact and case-sensitive: "mov" and "CALL" are rejected, and the loop checks that
// every mnemonic from 1 to kMnemonic51Count reads back from its own spelling.
TEST(OpcodeTable51, MnemonicsByText)
{
    EXPECT_EQ(mnemonic51FromText(u"MOV"), Mnemonic51::MOV);
    EXPECT_EQ(mnemonic51FromText(u"XCHD"), Mnemonic51::XCHD);
    EXPECT_EQ(mnemonic51FromText(u"mov"), Mnemonic51::None);
    EXPECT_EQ(mnemonic51FromText(u"CALL"), Mnemonic51::None);
    EXPECT_EQ(mnemonic51FromText(u""), Mnemonic51::None);
    for (int m = 1; m <= kMnemonic51Count; ++m) {
        const auto text = mnemonic51Text(static_cast<Mnemonic51>(m));
        EXPECT_EQ(mnemonic51FromText(QString::fromLatin1(text.data(), qsizetype(text.size()))),
                  static_cast<Mnemonic51>(m));
    }
}
