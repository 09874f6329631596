// The MCS-48 opcode map checked against the published 8048 instruction set
// and the dialect's ten extra opcodes, written out here by hand.

#include "isa/OpcodeTable48.h"

#include <QString>
#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace isa;

namespace {

// Published 8048 lengths, row = high nibble, column = low nibble; 0 = no
// instruction in the standard (the dialect uses ten of these).
constexpr int kLength[16][16] = {
    {1, 0, 1, 2, 2, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1}, // 0x
    {1, 1, 2, 2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // 1x
    {1, 1, 0, 2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // 2x
    {1, 1, 2, 0, 2, 1, 2, 1, 0, 1, 1, 0, 1, 1, 1, 1}, // 3x
    {1, 1, 1, 2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // 4x
    {1, 1, 2, 2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // 5x
    {1, 1, 1, 0, 2, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // 6x
    {1, 1, 2, 0, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // 7x
    {1, 1, 0, 1, 2, 1, 2, 0, 2, 2, 2, 0, 1, 1, 1, 1}, // 8x
    {1, 1, 2, 1, 2, 1, 2, 1, 2, 2, 2, 0, 1, 1, 1, 1}, // 9x
    {1, 1, 0, 1, 2, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // Ax
    {2, 2, 2, 1, 2, 1, 2, 0, 2, 2, 2, 2, 2, 2, 2, 2}, // Bx
    {0, 0, 0, 0, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // Cx
    {1, 1, 2, 2, 2, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // Dx
    {0, 0, 0, 1, 2, 1, 2, 1, 2, 2, 2, 2, 2, 2, 2, 2}, // Ex
    {1, 1, 2, 0, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // Fx
};

// Source forms: "data" = #data, "addr" = in-page label, "addr11" = JMP/CALL label.
// 08H is the dialect's IN A,BUS. Empty = no instruction.
const char* const kMap[256] = {
    "NOP", "", "OUTL BUS,A", "ADD A,#data", "JMP addr11", "EN I", "JNTF addr", "DEC A",
    "IN A,BUS", "IN A,P1", "IN A,P2", "", "MOVD A,P4", "MOVD A,P5", "MOVD A,P6", "MOVD A,P7",
    "INC @R0", "INC @R1", "JB0 addr", "ADDC A,#data", "CALL addr11", "DIS I", "JTF addr", "INC A",
    "INC R0", "INC R1", "INC R2", "INC R3", "INC R4", "INC R5", "INC R6", "INC R7",
    "XCH A,@R0", "XCH A,@R1", "MOV A,PC", "MOV A,#data", "JMP addr11", "EN TCNTI", "JNT0 addr", "CLR A",
    "XCH A,R0", "XCH A,R1", "XCH A,R2", "XCH A,R3", "XCH A,R4", "XCH A,R5", "XCH A,R6", "XCH A,R7",
    "XCHD A,@R0", "XCHD A,@R1", "JB1 addr", "", "CALL addr11", "DIS TCNTI", "JT0 addr", "CPL A",
    "", "OUTL P1,A", "OUTL P2,A", "", "MOVD P4,A", "MOVD P5,A", "MOVD P6,A", "MOVD P7,A",
    "ORL A,@R0", "ORL A,@R1", "MOV A,T", "ORL A,#data", "JMP addr11", "STRT CNT", "JNT1 addr", "SWAP A",
    "ORL A,R0", "ORL A,R1", "ORL A,R2", "ORL A,R3", "ORL A,R4", "ORL A,R5", "ORL A,R6", "ORL A,R7",
    "ANL A,@R0", "ANL A,@R1", "JB2 addr", "ANL A,#data", "CALL addr11", "STRT T", "JT1 addr", "DA A",
    "ANL A,R0", "ANL A,R1", "ANL A,R2", "ANL A,R3", "ANL A,R4", "ANL A,R5", "ANL A,R6", "ANL A,R7",
    "ADD A,@R0", "ADD A,@R1", "MOV T,A", "", "JMP addr11", "STOP TCNT", "JNF1 addr", "RRC A",
    "ADD A,R0", "ADD A,R1", "ADD A,R2", "ADD A,R3", "ADD A,R4", "ADD A,R5", "ADD A,R6", "ADD A,R7",
    "ADDC A,@R0", "ADDC A,@R1", "JB3 addr", "", "CALL addr11", "ENT0 CLK", "JF1 addr", "RR A",
    "ADDC A,R0", "ADDC A,R1", "ADDC A,R2", "ADDC A,R3", "ADDC A,R4", "ADDC A,R5", "ADDC A,R6", "ADDC A,R7",
    "MOVX A,@R0", "MOVX A,@R1", "", "RET", "JMP addr11", "CLR F0", "JNI addr", "CLR AH",
    "ORL BUS,#data", "ORL P1,#data", "ORL P2,#data", "", "ORLD P4,A", "ORLD P5,A", "ORLD P6,A", "ORLD P7,A",
    "MOVX @R0,A", "MOVX @R1,A", "JB4 addr", "RETR", "CALL addr11", "CPL F0", "JNZ addr", "CLR C",
    "ANL BUS,#data", "ANL P1,#data", "ANL P2,#data", "", "ANLD P4,A", "ANLD P5,A", "ANLD P6,A", "ANLD P7,A",
    "MOV @R0,A", "MOV @R1,A", "", "MOVP A,@A", "JMP addr11", "CLR F1", "JNF0 addr", "CPL C",
    "MOV R0,A", "MOV R1,A", "MOV R2,A", "MOV R3,A", "MOV R4,A", "MOV R5,A", "MOV R6,A", "MOV R7,A",
    "MOV @R0,#data", "MOV @R1,#data", "JB5 addr", "JMPP @A", "CALL addr11", "CPL F1", "JF0 addr", "",
    "MOV R0,#data", "MOV R1,#data", "MOV R2,#data", "MOV R3,#data", "MOV R4,#data", "MOV R5,#data", "MOV R6,#data", "MOV R7,#data",
    "DEC @R0", "DEC @R1", "", "", "JMP addr11", "SEL RB0", "JZ addr", "MOV A,PSW",
    "DEC R0", "DEC R1", "DEC R2", "DEC R3", "DEC R4", "DEC R5", "DEC R6", "DEC R7",
    "XRL A,@R0", "XRL A,@R1", "JB6 addr", "XRL A,#data", "CALL addr11", "SEL RB1", "JMPP addr", "MOV PSW,A",
    "XRL A,R0", "XRL A,R1", "XRL A,R2", "XRL A,R3", "XRL A,R4", "XRL A,R5", "XRL A,R6", "XRL A,R7",
    "DJNZ @R0,addr", "DJNZ @R1,addr", "", "MOVP3 A,@A", "JMP addr11", "SEL MB0", "JNC addr", "RL A",
    "DJNZ R0,addr", "DJNZ R1,addr", "DJNZ R2,addr", "DJNZ R3,addr", "DJNZ R4,addr", "DJNZ R5,addr", "DJNZ R6,addr", "DJNZ R7,addr",
    "MOV A,@R0", "MOV A,@R1", "JB7 addr", "", "CALL addr11", "SEL MB1", "JC addr", "RLC A",
    "MOV A,R0", "MOV A,R1", "MOV A,R2", "MOV A,R3", "MOV A,R4", "MOV A,R5", "MOV A,R6", "MOV A,R7",
};

// The ten opcodes the dialect places in gaps of the published table (every one has a 0 in
// kLength); a code counts as a dialect opcode exactly when it is in this set.
const std::set<int> kDialect = {0x06, 0x22, 0x66, 0x87, 0xA6, 0xC0, 0xC1, 0xD6, 0xE0, 0xE1};
// The sixteen gaps that stay undefined; with the ten dialect codes this makes the 26 zeros of
// kLength, which leaves the 230 published opcodes counted below.
const std::set<int> kInvalid = {0x01, 0x0B, 0x33, 0x38, 0x3B, 0x63, 0x73, 0x82,
                                0x8B, 0x9B, 0xA2, 0xB7, 0xC2, 0xC3, 0xE2, 0xF3};

// Gives operand k the placeholder kMap uses: the three field-bearing kinds get fixed words, and
// every other kind takes the table's own implied text, so register, port and accumulator operands
// are checked through impliedOperandText.
std::string formText(const Op48& op, int k)
{
    switch (op.operand[k]) {
    case Operand48::Imm8: return "#data";
    case Operand48::Page: return "addr";
    case Operand48::Addr11: return "addr11";
    default: return std::string(impliedOperandText(op, k));
    }
}

// Rebuilds the kMap spelling of an entry: the mnemonic, a space before the first operand and a
// comma before each later one; for example 0xE8 gives "DJNZ" + " R0" + ",addr" = "DJNZ R0,addr".
std::string sourceForm(const Op48& op)
{
    // An undefined entry renders as the empty string, so the sixteen invalid codes compare equal
    // to the empty strings in kMap.
    if (!op.defined())
        return {};
    std::string s(mnemonic48Text(op.mnemonic));
    for (int k = 0; k < op.count; ++k)
        s += (k == 0 ? " " : ",") + formText(op, k);
    return s;
}

// Dialect spelling, then the published length table with the dialect's
// lengths filled into its gaps.
int expectedLength(int code)
{
    // Invalid codes are all gaps, so this returns the same 0 the table would give, but it checks
    // against the list without relying on kLength.
    if (kInvalid.count(code))
        return 0;
    // Of the dialect codes, MOV A,PC (0x22), CLR AH (0x87) and DEC @R0/@R1 (0xC0, 0xC1) are one
    // byte; the other six each carry an in-page address and take two.
    if (kDialect.count(code))
        return (code == 0x22 || code == 0x87 || code == 0xC0 || code == 0xC1) ? 1 : 2;
    // High nibble picks the row and low nibble the column: 0x23 reads row 2, column 3, giving 2
    // for ADD A,#data.
    return kLength[code >> 4][code & 15];
}

} // namespace

// Walks all 256 codes and prints any failing one in hex; the empty entries make the undefined
// codes part of the same check.
TEST(OpcodeTable48, EveryOpcodeHasItsSourceForm)
{
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(sourceForm(opcode48(static_cast<std::uint8_t>(code))), kMap[code])
            << "opcode " << std::hex << code;
}

TEST(OpcodeTable48, LengthsFollowThePublishedMapAndTheDialect)
{
    for (int code = 0; code < 256; ++code) {
        const Op48& op = opcode48(static_cast<std::uint8_t>(code));
        // Dialect codes get their lengths from expectedLength rather than from the published
        // zeros, so a dialect opcode with a wrong length fails here.
        EXPECT_EQ(op.length, expectedLength(code)) << "opcode " << std::hex << code;
        // Exactly the two-byte instructions carry a field, and it is that of
        // their one field-bearing operand.
        EXPECT_EQ(op.field != Field48::None, op.length == 2) << "opcode " << std::hex << code;
    }
}

// Checks that the dialect and the invalid codes fit exactly into the published gaps, and that the
// standard keeps its 230 opcodes.
TEST(OpcodeTable48, PublishedGapsAreTheDialectOrInvalid)
{
    // Counts codes with a nonzero published length: 256 minus 26 gaps is 230.
    int published = 0;
    for (int code = 0; code < 256; ++code) {
        const Op48& op = opcode48(static_cast<std::uint8_t>(code));
        const bool gap = kLength[code >> 4][code & 15] == 0;
        if (!gap)
            ++published;
        // The dialect flag must be set on exactly the ten listed codes and nowhere else.
        EXPECT_EQ(op.dialect, kDialect.count(code) == 1) << "opcode " << std::hex << code;
        // Defined means "not in kInvalid", so the dialect opcodes count as defined.
        EXPECT_EQ(op.defined(), !kInvalid.count(code)) << "opcode " << std::hex << code;
        // A dialect or undefined opcode over a code the standard already uses fails here, even if
        // the two sets above match.
        if (op.dialect || !op.defined())
            EXPECT_TRUE(gap) << "opcode " << std::hex << code << " is taken in the standard";
    }
    EXPECT_EQ(published, 230);
}

// Spot checks the second-byte kind: immediates (MOV A,#data, ORL BUS,#data, ANL P2,#data, MOV
// R7,#data), in-page jumps including the dialect's JNTF, JMPP addr and DJNZ @R1, the JMP/CALL
// rows, and one-byte codes with no field.
TEST(OpcodeTable48, SecondByteKinds)
{
    struct Row { int code; Field48 field; };
    const Row rows[] = {
        {0x23, Field48::Imm8}, {0x88, Field48::Imm8}, {0x9A, Field48::Imm8}, {0xBF, Field48::Imm8},
        {0x12, Field48::Page}, {0xF2, Field48::Page}, {0x06, Field48::Page}, {0xD6, Field48::Page},
        {0xE1, Field48::Page}, {0xEF, Field48::Page}, {0x86, Field48::Page},
        {0x04, Field48::Addr11}, {0xE4, Field48::Addr11}, {0x14, Field48::Addr11}, {0xF4, Field48::Addr11},
        {0xB3, Field48::None}, {0x22, Field48::None}, {0x8C, Field48::None}, {0x62, Field48::None},
    };
    for (const Row& r : rows)
        EXPECT_EQ(opcode48(static_cast<std::uint8_t>(r.code)).field, r.field)
            << "opcode " << std::hex << r.code;
}

TEST(OpcodeTable48, RegisterPortAndBitNumbersComeFromTheOpcode)
{
    EXPECT_EQ(opcode48(0xEB).reg, 3);  // DJNZ R3
    EXPECT_EQ(opcode48(0xE1).reg, 1);  // DJNZ @R1
    EXPECT_EQ(opcode48(0x3E).reg, 6);  // MOVD P6,A
    EXPECT_EQ(opcode48(0x9F).reg, 7);  // ANLD P7,A
    // JB opcodes sit 0x20 apart from 0x12, so the bit number is the top three bits: b = 7 gives
    // 0x12 + 0xE0 = 0xF2, spelled JB7.
    for (int b = 0; b < 8; ++b)
        EXPECT_EQ(mnemonic48Text(opcode48(static_cast<std::uint8_t>(0x12 + 0x20 * b)).mnemonic),
                  "JB" + std::to_string(b));
}

// For register and port forms the expected code is that of R0, @R0 or P4 (0xE8, 0xC0, 0x0C, 0x9C,
// 0xB8), and for JMP/CALL the first of the eight codes; a form with no opcode, such as MOV A,C,
// gives -1.
TEST(OpcodeTable48, FindOpcodeByForm)
{
    using M = Mnemonic48;
    using O = Operand48;
    struct Row { M m; O a; O b; int code; };
    const Row rows[] = {
        {M::IN, O::A, O::BUS, 0x08},     {M::MOV, O::A, O::PC, 0x22},
        {M::CLR, O::AH, O::None, 0x87},  {M::DEC, O::AtRi, O::None, 0xC0},
        {M::DJNZ, O::AtRi, O::Page, 0xE0}, {M::DJNZ, O::Rr, O::Page, 0xE8},
        {M::JMPP, O::Page, O::None, 0xD6}, {M::JMPP, O::AtA, O::None, 0xB3},
        {M::MOVD, O::A, O::Pp, 0x0C},    {M::ANLD, O::Pp, O::A, 0x9C},
        {M::MOV, O::Rr, O::Imm8, 0xB8},  {M::ORL, O::BUS, O::Imm8, 0x88},
        {M::JMP, O::Addr11, O::None, 0x04}, {M::CALL, O::Addr11, O::None, 0x14},
        {M::MOV, O::A, O::C, -1},        {M::XRL, O::BUS, O::Imm8, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(findOpcode48(r.m, r.a, r.b), r.code) << mnemonic48Text(r.m);
}

// Every mnemonic from 1 to kMnemonic48Count must read back from its own spelling; the second loop
// checks that lowercase, a trailing space, the empty string, JB8, MOVP4, ORG, DB, Chinese text and
// AJMP all give None.
TEST(OpcodeTable48, MnemonicsBySpelling)
{
    for (int m = 1; m <= kMnemonic48Count; ++m) {
        const auto mn = static_cast<Mnemonic48>(m);
        const std::string_view text = mnemonic48Text(mn);
        EXPECT_EQ(mnemonic48FromText(QString::fromLatin1(text.data(), qsizetype(text.size()))), mn)
            << text;
    }
    for (const char* word : {"INS", "jmp", "MOV ", "", "JB8", "MOVP4", "ORG", "DB", "传送", "AJMP"})
        EXPECT_EQ(mnemonic48FromText(QString::fromUtf8(word)), Mnemonic48::None) << word;
}

// addr11Code puts address bits 8 to 10 into the top three bits of the opcode and bits 0 to 7 into
// the second byte: JMP 0x0123 gives 0x04 | (1 << 5) = 0x24 and 0x23, so 0x2423.
TEST(OpcodeTable48, JmpAndCallCarryElevenAddressBits)
{
    struct Row { bool call; int target; int code; };
    const Row rows[] = {
        {false, 0x0123, 0x2423}, {true, 0x03FF, 0x74FF}, {false, 0x0000, 0x0400},
        {true, 0x07FF, 0xF4FF},  {false, 0x0823, 0x0423}, // bit 11: the bank, not encoded
    };
    for (const Row& r : rows)
        EXPECT_EQ(addr11Code(r.call, r.target), r.code) << std::hex << r.target;
    // addr11Target reverses this: 0x44 >> 5 = 2 gives 0x0212; with the first argument true the
    // result also gains bit 11, so 0x0A12, and CALL 0x14 with low byte 0x00 gives 0x0800.
    EXPECT_EQ(addr11Target(false, 0x44, 0x12), 0x0212);
    EXPECT_EQ(addr11Target(true, 0x44, 0x12), 0x0A12);
    EXPECT_EQ(addr11Target(true, 0x14, 0x00), 0x0800);
}

TEST(OpcodeTable48, InPageTargetsBelongToTheNextInstruction)
{
    // The page comes from the address two bytes on, past the jump: at 0x0200 that is still page
    // 0x02, so the target is 0x0210.
    EXPECT_EQ(pageTarget(0x0200, 0x10), 0x0210);
    EXPECT_EQ(pageTarget(0x00FE, 0x10), 0x0110); // the jump's last byte ends the page
    // The page is not cut to 16 bits: 0xFFFE + 2 is 0x10000, so the target is 0x10005.
    EXPECT_EQ(pageTarget(0xFFFE, 0x05), 0x10005);
    // pageReaches asks whether a two-byte jump at the first address can reach the second: from
    // 0x03FD the next byte is 0x03FF, still page 0x03, while from 0x03FE the next byte is 0x0400,
    // so only page 0x04 can be reached.
    EXPECT_TRUE(pageReaches(0x0300, 0x0310));
    EXPECT_TRUE(pageReaches(0x03FD, 0x0300));
    EXPECT_FALSE(pageReaches(0x03FE, 0x0300));
    EXPECT_TRUE(pageReaches(0x03FE, 0x0400));
    EXPECT_FALSE(pageReaches(0x0300, 0x0410));
    EXPECT_FALSE(pageReaches(0x0000, 0x10010));
}
