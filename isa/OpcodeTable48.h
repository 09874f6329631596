#pragma once
// The MCS-48 opcode map: one entry per opcode byte, shared by the MCS-48
// assembler, the MCS-48 disassembler and the MCS-48 to MCS-51 porting tool.
//
// Usage:
//   const isa::Op48& op = isa::opcode48(byte);
//   if (!op.defined()) ...            // the sixteen bytes without meaning
//   op.mnemonic, op.length, op.field  // field: kind of the second byte
//   for (int k = 0; k < op.count; ++k)
//       op.operand[k]                 // the form, in source order
//   op.reg                            // r of Rr, i of @Ri, p of Pp (4..7)
//   op.dialect                        // one of the ten opcodes of our own dialect
//
// The published 8048 set with two differences: 08H is written IN A,BUS
// (there is no INS), and ten bytes the standard leaves free carry dialect
// instructions (JNTF, MOV A,PC, JNF1, CLR AH, JNF0, DEC @Ri, JMPP label,
// DJNZ @Ri,label). A two-byte instruction has exactly one field, the byte
// after the opcode.

#include <QStringView>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace isa {

enum class Mnemonic48 : std::uint8_t {
    None, // the sixteen undefined opcodes
    ADD, ADDC, ANL, ANLD, CALL, CLR, CPL, DA, DEC, DIS, DJNZ, EN, ENT0, IN, INC,
    JB0, JB1, JB2, JB3, JB4, JB5, JB6, JB7,
    JC, JF0, JF1, JMP, JMPP, JNC, JNF0, JNF1, JNI, JNT0, JNT1, JNTF, JNZ,
    JT0, JT1, JTF, JZ, MOV, MOVD, MOVP, MOVP3, MOVX, NOP, ORL, ORLD, OUTL,
    RET, RETR, RL, RLC, RR, RRC, SEL, STOP, STRT, SWAP, XCH, XCHD, XRL,
};
inline constexpr int kMnemonic48Count = 62;

enum class Operand48 : std::uint8_t {
    None,
    A, C, F0, F1, T, PSW,
    PC,   // dialect MOV A,PC
    AH,   // dialect CLR AH
    BUS, P1, P2,
    Pp,   // P4..P7, p - 4 in opcode bits 1-0
    Rr,   // R0..R7, r in opcode bits 2-0
    AtRi, // @R0, @R1, i in opcode bit 0
    AtA,  // @A (MOVP, MOVP3, JMPP)
    I, TCNTI, CNT, TCNT, CLK, RB0, RB1, MB0, MB1,
    Imm8,   // #data
    Page,   // label in the page of the next instruction: low eight bits
    Addr11, // JMP, CALL: target bits 10-8 in opcode bits 7-5
};

// Kind of the byte after the opcode.
enum class Field48 : std::uint8_t { None, Imm8, Page, Addr11 };

struct Op48 {
    Mnemonic48 mnemonic = Mnemonic48::None;
    std::uint8_t length = 0; // 1 or 2; 0 for an undefined opcode
    std::uint8_t count = 0;  // number of operands
    Operand48 operand[2] = {Operand48::None, Operand48::None};
    Field48 field = Field48::None;
    std::uint8_t reg = 0;    // r of Rr, i of @Ri, p (4..7) of Pp
    bool dialect = false;

    constexpr bool defined() const { return length != 0; }
};

namespace detail {

constexpr Field48 fieldOf(Operand48 f)
{
    switch (f) {
    case Operand48::Imm8: return Field48::Imm8;
    case Operand48::Page: return Field48::Page;
    case Operand48::Addr11: return Field48::Addr11;
    default: return Field48::None;
    }
}

constexpr Op48 makeOp48(int code, Mnemonic48 m, bool dialect, std::initializer_list<Operand48> ops)
{
    Op48 e;
    e.mnemonic = m;
    e.dialect = dialect;
    e.length = 1;
    int k = 0;
    for (Operand48 f : ops) {
        e.operand[k++] = f;
        if (fieldOf(f) != Field48::None) {
            e.field = fieldOf(f);
            e.length = 2;
        }
        if (f == Operand48::Rr)
            e.reg = static_cast<std::uint8_t>(code & 7);
        else if (f == Operand48::AtRi)
            e.reg = static_cast<std::uint8_t>(code & 1);
        else if (f == Operand48::Pp)
            e.reg = static_cast<std::uint8_t>(4 + (code & 3));
    }
    e.count = static_cast<std::uint8_t>(k);
    return e;
}

constexpr std::array<Op48, 256> buildOpcodeTable48()
{
    using M = Mnemonic48;
    using O = Operand48;
    std::array<Op48, 256> t{};
    auto set = [&t](int code, M m, std::initializer_list<O> ops) {
        t[code] = makeOp48(code, m, false, ops);
    };
    auto own = [&t](int code, M m, std::initializer_list<O> ops) {
        t[code] = makeOp48(code, m, true, ops);
    };
    // Columns x0-x1 (@Ri) and x8-xF (Rr) of one row.
    auto regs = [&](int base, M m, std::initializer_list<O> withAtRi,
                    std::initializer_list<O> withRr) {
        for (int i = 0; i < 2; ++i)
            set(base + i, m, withAtRi);
        for (int r = 0; r < 8; ++r)
            set(base + 8 + r, m, withRr);
    };
    auto rr = [&](int base, M m, std::initializer_list<O> withRr) {
        for (int r = 0; r < 8; ++r)
            set(base + 8 + r, m, withRr);
    };
    auto ports = [&](int base, M m, std::initializer_list<O> ops) {
        for (int p = 0; p < 4; ++p)
            set(base + 0x0C + p, m, ops);
    };
    // The eight JMP and CALL columns: opcode bits 7-5 carry target bits 10-8.
    for (int page = 0; page < 8; ++page) {
        set(page * 0x20 + 0x04, M::JMP, {O::Addr11});
        set(page * 0x20 + 0x14, M::CALL, {O::Addr11});
    }
    // JBb: the bit number in opcode bits 7-5.
    constexpr M jb[8] = {M::JB0, M::JB1, M::JB2, M::JB3, M::JB4, M::JB5, M::JB6, M::JB7};
    for (int b = 0; b < 8; ++b)
        set(0x12 + 0x20 * b, jb[b], {O::Page});

    set(0x00, M::NOP, {});
    set(0x02, M::OUTL, {O::BUS, O::A});
    set(0x03, M::ADD, {O::A, O::Imm8});
    set(0x05, M::EN, {O::I});
    own(0x06, M::JNTF, {O::Page});
    set(0x07, M::DEC, {O::A});
    set(0x08, M::IN, {O::A, O::BUS});
    set(0x09, M::IN, {O::A, O::P1});
    set(0x0A, M::IN, {O::A, O::P2});
    ports(0x00, M::MOVD, {O::A, O::Pp});

    set(0x10, M::INC, {O::AtRi});
    set(0x11, M::INC, {O::AtRi});
    set(0x13, M::ADDC, {O::A, O::Imm8});
    set(0x15, M::DIS, {O::I});
    set(0x16, M::JTF, {O::Page});
    set(0x17, M::INC, {O::A});
    rr(0x10, M::INC, {O::Rr});

    regs(0x20, M::XCH, {O::A, O::AtRi}, {O::A, O::Rr});
    own(0x22, M::MOV, {O::A, O::PC});
    set(0x23, M::MOV, {O::A, O::Imm8});
    set(0x25, M::EN, {O::TCNTI});
    set(0x26, M::JNT0, {O::Page});
    set(0x27, M::CLR, {O::A});

    set(0x30, M::XCHD, {O::A, O::AtRi});
    set(0x31, M::XCHD, {O::A, O::AtRi});
    set(0x35, M::DIS, {O::TCNTI});
    set(0x36, M::JT0, {O::Page});
    set(0x37, M::CPL, {O::A});
    set(0x39, M::OUTL, {O::P1, O::A});
    set(0x3A, M::OUTL, {O::P2, O::A});
    ports(0x30, M::MOVD, {O::Pp, O::A});

    regs(0x40, M::ORL, {O::A, O::AtRi}, {O::A, O::Rr});
    set(0x42, M::MOV, {O::A, O::T});
    set(0x43, M::ORL, {O::A, O::Imm8});
    set(0x45, M::STRT, {O::CNT});
    set(0x46, M::JNT1, {O::Page});
    set(0x47, M::SWAP, {O::A});

    regs(0x50, M::ANL, {O::A, O::AtRi}, {O::A, O::Rr});
    set(0x53, M::ANL, {O::A, O::Imm8});
    set(0x55, M::STRT, {O::T});
    set(0x56, M::JT1, {O::Page});
    set(0x57, M::DA, {O::A});

    regs(0x60, M::ADD, {O::A, O::AtRi}, {O::A, O::Rr});
    set(0x62, M::MOV, {O::T, O::A});
    set(0x65, M::STOP, {O::TCNT});
    own(0x66, M::JNF1, {O::Page});
    set(0x67, M::RRC, {O::A});

    regs(0x70, M::ADDC, {O::A, O::AtRi}, {O::A, O::Rr});
    set(0x75, M::ENT0, {O::CLK});
    set(0x76, M::JF1, {O::Page});
    set(0x77, M::RR, {O::A});

    set(0x80, M::MOVX, {O::A, O::AtRi});
    set(0x81, M::MOVX, {O::A, O::AtRi});
    set(0x83, M::RET, {});
    set(0x85, M::CLR, {O::F0});
    set(0x86, M::JNI, {O::Page});
    own(0x87, M::CLR, {O::AH});
    set(0x88, M::ORL, {O::BUS, O::Imm8});
    set(0x89, M::ORL, {O::P1, O::Imm8});
    set(0x8A, M::ORL, {O::P2, O::Imm8});
    ports(0x80, M::ORLD, {O::Pp, O::A});

    set(0x90, M::MOVX, {O::AtRi, O::A});
    set(0x91, M::MOVX, {O::AtRi, O::A});
    set(0x93, M::RETR, {});
    set(0x95, M::CPL, {O::F0});
    set(0x96, M::JNZ, {O::Page});
    set(0x97, M::CLR, {O::C});
    set(0x98, M::ANL, {O::BUS, O::Imm8});
    set(0x99, M::ANL, {O::P1, O::Imm8});
    set(0x9A, M::ANL, {O::P2, O::Imm8});
    ports(0x90, M::ANLD, {O::Pp, O::A});

    regs(0xA0, M::MOV, {O::AtRi, O::A}, {O::Rr, O::A});
    set(0xA3, M::MOVP, {O::A, O::AtA});
    set(0xA5, M::CLR, {O::F1});
    own(0xA6, M::JNF0, {O::Page});
    set(0xA7, M::CPL, {O::C});

    regs(0xB0, M::MOV, {O::AtRi, O::Imm8}, {O::Rr, O::Imm8});
    set(0xB3, M::JMPP, {O::AtA});
    set(0xB5, M::CPL, {O::F1});
    set(0xB6, M::JF0, {O::Page});

    own(0xC0, M::DEC, {O::AtRi});
    own(0xC1, M::DEC, {O::AtRi});
    set(0xC5, M::SEL, {O::RB0});
    set(0xC6, M::JZ, {O::Page});
    set(0xC7, M::MOV, {O::A, O::PSW});
    rr(0xC0, M::DEC, {O::Rr});

    regs(0xD0, M::XRL, {O::A, O::AtRi}, {O::A, O::Rr});
    set(0xD3, M::XRL, {O::A, O::Imm8});
    set(0xD5, M::SEL, {O::RB1});
    own(0xD6, M::JMPP, {O::Page});
    set(0xD7, M::MOV, {O::PSW, O::A});

    own(0xE0, M::DJNZ, {O::AtRi, O::Page});
    own(0xE1, M::DJNZ, {O::AtRi, O::Page});
    set(0xE3, M::MOVP3, {O::A, O::AtA});
    set(0xE5, M::SEL, {O::MB0});
    set(0xE6, M::JNC, {O::Page});
    set(0xE7, M::RL, {O::A});
    rr(0xE0, M::DJNZ, {O::Rr, O::Page});

    regs(0xF0, M::MOV, {O::A, O::AtRi}, {O::A, O::Rr});
    set(0xF5, M::SEL, {O::MB1});
    set(0xF6, M::JC, {O::Page});
    set(0xF7, M::RLC, {O::A});
    return t;
}

} // namespace detail

inline constexpr std::array<Op48, 256> OpcodeTable48 = detail::buildOpcodeTable48();

constexpr const Op48& opcode48(std::uint8_t code) { return OpcodeTable48[code]; }

// "MOV" for Mnemonic48::MOV; empty for None.
constexpr std::string_view mnemonic48Text(Mnemonic48 m)
{
    constexpr std::string_view names[] = {
        "", "ADD", "ADDC", "ANL", "ANLD", "CALL", "CLR", "CPL", "DA", "DEC", "DIS", "DJNZ",
        "EN", "ENT0", "IN", "INC", "JB0", "JB1", "JB2", "JB3", "JB4", "JB5", "JB6", "JB7",
        "JC", "JF0", "JF1", "JMP", "JMPP", "JNC", "JNF0", "JNF1", "JNI", "JNT0", "JNT1", "JNTF",
        "JNZ", "JT0", "JT1", "JTF", "JZ", "MOV", "MOVD", "MOVP", "MOVP3", "MOVX", "NOP", "ORL",
        "ORLD", "OUTL", "RET", "RETR", "RL", "RLC", "RR", "RRC", "SEL", "STOP", "STRT", "SWAP", "XCH",
        "XCHD", "XRL",
    };
    return names[static_cast<int>(m)];
}

// The opcode of a mnemonic with the given operand forms (for Rr, @Ri and Pp
// the one for R0, @R0, P4), or -1 when the instruction set has no such form.
constexpr int findOpcode48(Mnemonic48 m, Operand48 a = Operand48::None,
                           Operand48 b = Operand48::None)
{
    for (int code = 0; code < 256; ++code) {
        const Op48& e = OpcodeTable48[code];
        if (e.mnemonic == m && e.operand[0] == a && e.operand[1] == b
            && (e.reg == 0 || (e.reg == 4 && (a == Operand48::Pp || b == Operand48::Pp))))
            return code;
    }
    return -1;
}

// Opcode and address byte of JMP (call = false) or CALL to `target`, as one
// 16-bit code, opcode high. Target bits above bit 10 are dropped: they are
// the memory bank, chosen by SEL MB0/MB1, not by the instruction.
constexpr int addr11Code(bool call, std::int32_t target)
{
    return ((target & 0x700) << 5) + (target & 0xFF) + (call ? 0x1400 : 0x0400);
}

// Target of an Addr11 field: bits 10-8 from the opcode, bits 7-0 from the
// field, bit 11 from the memory bank last selected (SEL MB1 = upper).
constexpr int addr11Target(bool upperBank, std::uint8_t opcode, std::uint8_t field)
{
    return (upperBank ? 0x800 : 0) | ((opcode & 0xE0) << 3) | field;
}

// Target of a Page field: the page of the instruction that follows the
// two-byte jump at `address`.
constexpr int pageTarget(std::int32_t address, std::uint8_t field)
{
    return ((address + 2) & ~0xFF) | field;
}

// Whether a two-byte jump at `address` can reach `target`.
constexpr bool pageReaches(std::int32_t address, std::int32_t target)
{
    return ((address + 2) & ~0xFF) == (target & ~0xFF);
}

// The mnemonic spelt exactly as in the table ("MOVP3"), or None.
Mnemonic48 mnemonic48FromText(QStringView word);

// Source spelling of an operand that is coded in the opcode ("A", "R5",
// "@R1", "P6", "BUS", "TCNTI", ...); empty for forms with a field.
std::string_view impliedOperandText(const Op48& op, int k);

} // namespace isa
