#pragma once
// The MCS-48 disassembler's decoding table: for each opcode the text it is
// printed with, the operand that follows the text, its length, and what it
// does to the flow being followed. Lengths and field kinds are those of
// isa::OpcodeTable48; the printed texts are the disassembler's own (08H
// is written "INS A,BUS").

#include <cstdint>
#include <string>

namespace dasm {

enum class Operand48Form : std::uint8_t {
    None,
    Immediate, // the data byte as two hex digits and "H"
    InPage,    // label of a target in the page of the next instruction
    Long,      // label of a JMP or CALL target in the memory bank
};

enum class BankEffect48 : std::uint8_t { None, Clear, Set };

struct Decoding48 {
    bool valid = false;
    std::string text; // ends where the operand is appended ("ADD A,#", "JMP ")
    Operand48Form form = Operand48Form::None;
    std::uint8_t length = 1;
    bool endsFlow = false; // JMP, JMPP @A, JMPP
    BankEffect48 bank = BankEffect48::None;
};

const Decoding48& decoding48(std::uint8_t opcode);

// Target of the two-byte instruction at a whose operand byte is `operand`.
// In-page: the page of a + 2, never reduced to 12 bits. Long: bits 10-8
// from the opcode, plus 800H while the upper memory bank is selected.
std::int32_t target48(std::uint8_t opcode, std::int32_t a, std::uint8_t operand, bool upperBank);

} // namespace dasm
