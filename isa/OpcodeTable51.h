#pragma once
// The MCS-51 opcode map: one entry per opcode byte, shared by the assembler,
// the simulator and the disassemblers.
//
// Usage:
//   const isa::Op51& op = isa::opcode51(byte);
//   if (!op.defined()) ...                 // only A5H
//   op.mnemonic, op.length, op.cycles
//   for (int k = 0; k < op.count; ++k)
//       op.operand[k]   // the form, in source order
//       op.at[k]        // offset of its field in the instruction, 0 = coded in the opcode
//   op.reg             // n of Rn (opcode bits 2-0) or i of @Ri (bit 0)
//
// Operand byte order is that of the standard: the fields follow the opcode in
// source order, except MOV direct,direct (85H), whose source address comes first.
// Two-byte fields (#data16, addr16) are high byte then low byte. An addr11
// field is the low target byte; target bits 10-8 are opcode bits 7-5.

#include <QStringView>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace isa {

enum class Mnemonic51 : std::uint8_t {
    None, // A5H only
    ACALL, ADD, ADDC, AJMP, ANL, CJNE, CLR, CPL, DA, DEC, DIV, DJNZ, INC,
    JB, JBC, JC, JMP, JNB, JNC, JNZ, JZ, LCALL, LJMP, MOV, MOVC, MOVX,
    MUL, NOP, ORL, POP, PUSH, RET, RETI, RL, RLC, RR, RRC, SETB, SJMP,
    SUBB, SWAP, XCH, XCHD, XRL,
};
inline constexpr int kMnemonic51Count = 44;

enum class Operand51 : std::uint8_t {
    None,
    A,           // accumulator
    AB,          // MUL, DIV
    C,           // carry
    DPTR,
    Rn,          // R0..R7, n in opcode bits 2-0
    AtRi,        // @R0, @R1, i in opcode bit 0
    AtDPTR,      // @DPTR (MOVX)
    AtAPlusDPTR, // @A+DPTR
    AtAPlusPC,   // @A+PC
    Imm8,        // #data
    Imm16,       // #data16 (MOV DPTR)
    Direct,      // direct address
    Bit,         // bit address
    NotBit,      // /bit (ORL C, ANL C)
    Rel,         // signed offset from the next instruction
    Addr11,      // AJMP, ACALL
    Addr16,      // LJMP, LCALL
};

// Bytes the form takes in the instruction after the opcode.
constexpr int operandBytes(Operand51 f)
{
    switch (f) {
    case Operand51::Imm8: case Operand51::Direct: case Operand51::Bit:
    case Operand51::NotBit: case Operand51::Rel: case Operand51::Addr11:
        return 1;
    case Operand51::Imm16: case Operand51::Addr16:
        return 2;
    default:
        return 0;
    }
}

struct Op51 {
    Mnemonic51 mnemonic = Mnemonic51::None;
    std::uint8_t length = 0; // 1..3; 0 for the undefined opcode
    std::uint8_t cycles = 0; // machine cycles (12 clocks each)
    std::uint8_t count = 0;  // number of operands
    Operand51 operand[3] = {Operand51::None, Operand51::None, Operand51::None};
    std::uint8_t at[3] = {0, 0, 0};
    std::uint8_t reg = 0;

    constexpr bool defined() const { return length != 0; }
};

namespace detail {

constexpr Op51 makeOp51(int code, Mnemonic51 m, int length, int cycles,
                        std::initializer_list<Operand51> ops)
{
    Op51 e;
    e.mnemonic = m;
    e.length = static_cast<std::uint8_t>(length);
    e.cycles = static_cast<std::uint8_t>(cycles);
    int k = 0;
    int next = 1;
    for (Operand51 f : ops) {
        e.operand[k] = f;
        const int n = operandBytes(f);
        e.at[k] = static_cast<std::uint8_t>(n ? next : 0);
        next += n;
        if (f == Operand51::Rn)
            e.reg = static_cast<std::uint8_t>(code & 7);
        else if (f == Operand51::AtRi)
            e.reg = static_cast<std::uint8_t>(code & 1);
        ++k;
    }
    e.count = static_cast<std::uint8_t>(k);
    return e;
}

constexpr std::array<Op51, 256> buildOpcodeTable51()
{
    using M = Mnemonic51;
    using O = Operand51;
    std::array<Op51, 256> t{};
    auto set = [&t](int code, M m, int len, int cyc, std::initializer_list<O> ops) {
        t[code] = makeOp51(code, m, len, cyc, ops);
    };
    // Register and indirect columns: x6-x7 @Ri, x8-xF Rn.
    auto regs = [&](int base, M m, int len, int cyc, std::initializer_list<O> withAtRi,
                    std::initializer_list<O> withRn) {
        for (int i = 0; i < 2; ++i)
            set(base + 6 + i, m, len, cyc, withAtRi);
        for (int n = 0; n < 8; ++n)
            set(base + 8 + n, m, len, cyc, withRn);
    };
    // The eight AJMP and ACALL columns (x1): bits 7-5 carry addr bits 10-8.
    for (int page = 0; page < 8; ++page) {
        set(page * 0x20 + 0x01, M::AJMP, 2, 2, {O::Addr11});
        set(page * 0x20 + 0x11, M::ACALL, 2, 2, {O::Addr11});
    }

    set(0x00, M::NOP, 1, 1, {});
    set(0x02, M::LJMP, 3, 2, {O::Addr16});
    set(0x03, M::RR, 1, 1, {O::A});
    set(0x04, M::INC, 1, 1, {O::A});
    set(0x05, M::INC, 2, 1, {O::Direct});
    regs(0x00, M::INC, 1, 1, {O::AtRi}, {O::Rn});

    set(0x10, M::JBC, 3, 2, {O::Bit, O::Rel});
    set(0x12, M::LCALL, 3, 2, {O::Addr16});
    set(0x13, M::RRC, 1, 1, {O::A});
    set(0x14, M::DEC, 1, 1, {O::A});
    set(0x15, M::DEC, 2, 1, {O::Direct});
    regs(0x10, M::DEC, 1, 1, {O::AtRi}, {O::Rn});

    set(0x20, M::JB, 3, 2, {O::Bit, O::Rel});
    set(0x22, M::RET, 1, 2, {});
    set(0x23, M::RL, 1, 1, {O::A});
    set(0x24, M::ADD, 2, 1, {O::A, O::Imm8});
    set(0x25, M::ADD, 2, 1, {O::A, O::Direct});
    regs(0x20, M::ADD, 1, 1, {O::A, O::AtRi}, {O::A, O::Rn});

    set(0x30, M::JNB, 3, 2, {O::Bit, O::Rel});
    set(0x32, M::RETI, 1, 2, {});
    set(0x33, M::RLC, 1, 1, {O::A});
    set(0x34, M::ADDC, 2, 1, {O::A, O::Imm8});
    set(0x35, M::ADDC, 2, 1, {O::A, O::Direct});
    regs(0x30, M::ADDC, 1, 1, {O::A, O::AtRi}, {O::A, O::Rn});

    set(0x40, M::JC, 2, 2, {O::Rel});
    set(0x42, M::ORL, 2, 1, {O::Direct, O::A});
    set(0x43, M::ORL, 3, 2, {O::Direct, O::Imm8});
    set(0x44, M::ORL, 2, 1, {O::A, O::Imm8});
    set(0x45, M::ORL, 2, 1, {O::A, O::Direct});
    regs(0x40, M::ORL, 1, 1, {O::A, O::AtRi}, {O::A, O::Rn});

    set(0x50, M::JNC, 2, 2, {O::Rel});
    set(0x52, M::ANL, 2, 1, {O::Direct, O::A});
    set(0x53, M::ANL, 3, 2, {O::Direct, O::Imm8});
    set(0x54, M::ANL, 2, 1, {O::A, O::Imm8});
    set(0x55, M::ANL, 2, 1, {O::A, O::Direct});
    regs(0x50, M::ANL, 1, 1, {O::A, O::AtRi}, {O::A, O::Rn});

    set(0x60, M::JZ, 2, 2, {O::Rel});
    set(0x62, M::XRL, 2, 1, {O::Direct, O::A});
    set(0x63, M::XRL, 3, 2, {O::Direct, O::Imm8});
    set(0x64, M::XRL, 2, 1, {O::A, O::Imm8});
    set(0x65, M::XRL, 2, 1, {O::A, O::Direct});
    regs(0x60, M::XRL, 1, 1, {O::A, O::AtRi}, {O::A, O::Rn});

    set(0x70, M::JNZ, 2, 2, {O::Rel});
    set(0x72, M::ORL, 2, 2, {O::C, O::Bit});
    set(0x73, M::JMP, 1, 2, {O::AtAPlusDPTR});
    set(0x74, M::MOV, 2, 1, {O::A, O::Imm8});
    set(0x75, M::MOV, 3, 2, {O::Direct, O::Imm8});
    regs(0x70, M::MOV, 2, 1, {O::AtRi, O::Imm8}, {O::Rn, O::Imm8});

    set(0x80, M::SJMP, 2, 2, {O::Rel});
    set(0x82, M::ANL, 2, 2, {O::C, O::Bit});
    set(0x83, M::MOVC, 1, 2, {O::A, O::AtAPlusPC});
    set(0x84, M::DIV, 1, 4, {O::AB});
    set(0x85, M::MOV, 3, 2, {O::Direct, O::Direct});
    t[0x85].at[0] = 2; // destination field last
    t[0x85].at[1] = 1; // source field first
    regs(0x80, M::MOV, 2, 2, {O::Direct, O::AtRi}, {O::Direct, O::Rn});

    set(0x90, M::MOV, 3, 2, {O::DPTR, O::Imm16});
    set(0x92, M::MOV, 2, 2, {O::Bit, O::C});
    set(0x93, M::MOVC, 1, 2, {O::A, O::AtAPlusDPTR});
    set(0x94, M::SUBB, 2, 1, {O::A, O::Imm8});
    set(0x95, M::SUBB, 2, 1, {O::A, O::Direct});
    regs(0x90, M::SUBB, 1, 1, {O::A, O::AtRi}, {O::A, O::Rn});

    set(0xA0, M::ORL, 2, 2, {O::C, O::NotBit});
    set(0xA2, M::MOV, 2, 1, {O::C, O::Bit});
    set(0xA3, M::INC, 1, 2, {O::DPTR});
    set(0xA4, M::MUL, 1, 4, {O::AB});
    // A5H stays undefined.
    regs(0xA0, M::MOV, 2, 2, {O::AtRi, O::Direct}, {O::Rn, O::Direct});

    set(0xB0, M::ANL, 2, 2, {O::C, O::NotBit});
    set(0xB2, M::CPL, 2, 1, {O::Bit});
    set(0xB3, M::CPL, 1, 1, {O::C});
    set(0xB4, M::CJNE, 3, 2, {O::A, O::Imm8, O::Rel});
    set(0xB5, M::CJNE, 3, 2, {O::A, O::Direct, O::Rel});
    regs(0xB0, M::CJNE, 3, 2, {O::AtRi, O::Imm8, O::Rel}, {O::Rn, O::Imm8, O::Rel});

    set(0xC0, M::PUSH, 2, 2, {O::Direct});
    set(0xC2, M::CLR, 2, 1, {O::Bit});
    set(0xC3, M::CLR, 1, 1, {O::C});
    set(0xC4, M::SWAP, 1, 1, {O::A});
    set(0xC5, M::XCH, 2, 1, {O::A, O::Direct});
    regs(0xC0, M::XCH, 1, 1, {O::A, O::AtRi}, {O::A, O::Rn});

    set(0xD0, M::POP, 2, 2, {O::Direct});
    set(0xD2, M::SETB, 2, 1, {O::Bit});
    set(0xD3, M::SETB, 1, 1, {O::C});
    set(0xD4, M::DA, 1, 1, {O::A});
    set(0xD5, M::DJNZ, 3, 2, {O::Direct, O::Rel});
    set(0xD6, M::XCHD, 1, 1, {O::A, O::AtRi});
    set(0xD7, M::XCHD, 1, 1, {O::A, O::AtRi});
    for (int n = 0; n < 8; ++n)
        set(0xD8 + n, M::DJNZ, 2, 2, {O::Rn, O::Rel});

    set(0xE0, M::MOVX, 1, 2, {O::A, O::AtDPTR});
    set(0xE2, M::MOVX, 1, 2, {O::A, O::AtRi});
    set(0xE3, M::MOVX, 1, 2, {O::A, O::AtRi});
    set(0xE4, M::CLR, 1, 1, {O::A});
    set(0xE5, M::MOV, 2, 1, {O::A, O::Direct});
    regs(0xE0, M::MOV, 1, 1, {O::A, O::AtRi}, {O::A, O::Rn});

    set(0xF0, M::MOVX, 1, 2, {O::AtDPTR, O::A});
    set(0xF2, M::MOVX, 1, 2, {O::AtRi, O::A});
    set(0xF3, M::MOVX, 1, 2, {O::AtRi, O::A});
    set(0xF4, M::CPL, 1, 1, {O::A});
    set(0xF5, M::MOV, 2, 1, {O::Direct, O::A});
    regs(0xF0, M::MOV, 1, 1, {O::AtRi, O::A}, {O::Rn, O::A});
    return t;
}

} // namespace detail

inline constexpr std::array<Op51, 256> OpcodeTable51 = detail::buildOpcodeTable51();

constexpr const Op51& opcode51(std::uint8_t code) { return OpcodeTable51[code]; }

// "MOV" for Mnemonic51::MOV; empty for None.
constexpr std::string_view mnemonic51Text(Mnemonic51 m)
{
    constexpr std::string_view names[] = {
        "", "ACALL", "ADD", "ADDC", "AJMP", "ANL", "CJNE", "CLR", "CPL", "DA", "DEC", "DIV",
        "DJNZ", "INC", "JB", "JBC", "JC", "JMP", "JNB", "JNC", "JNZ", "JZ", "LCALL", "LJMP",
        "MOV", "MOVC", "MOVX", "MUL", "NOP", "ORL", "POP", "PUSH", "RET", "RETI", "RL", "RLC",
        "RR", "RRC", "SETB", "SJMP", "SUBB", "SWAP", "XCH", "XCHD", "XRL",
    };
    return names[static_cast<int>(m)];
}

// The opcode of a mnemonic with the given operand forms (for Rn and @Ri the
// one for R0 / @R0), or -1 when the instruction set has no such form.
// In a constant expression this lets the encoder take its opcodes from the map.
constexpr int findOpcode51(Mnemonic51 m, Operand51 a = Operand51::None,
                           Operand51 b = Operand51::None, Operand51 c = Operand51::None)
{
    for (int code = 0; code < 256; ++code) {
        const Op51& e = OpcodeTable51[code];
        if (e.mnemonic == m && e.operand[0] == a && e.operand[1] == b && e.operand[2] == c
            && e.reg == 0)
            return code;
    }
    return -1;
}

// The mnemonic spelt exactly as in the table ("MOV"), or None.
Mnemonic51 mnemonic51FromText(QStringView word);

// Source spelling of an operand that is coded in the opcode ("A", "AB", "C",
// "DPTR", "R5", "@R1", "@DPTR", "@A+DPTR", "@A+PC"); empty for forms with a field.
std::string_view impliedOperandText(const Op51& op, int k);

} // namespace isa
