#pragma once
// The operand vocabulary of the MCS-51 disassembler: numbers as two hex
// digits, direct addresses by register name, bit addresses by bit name.
// Every name is one the assembler reads back at the same address.

#include <cstdint>
#include <string>

namespace dasm {

// Two upper-case hex digits, high nibble first ("05", "A0"), no "H".
std::string hex(std::uint8_t value);
void appendHex(std::string& out, std::uint8_t value);

// Register name of a direct address ("DPH", "A" for E0H), else hex + "H".
const std::string& jcq51(std::uint8_t address);
// Bit name of a bit address ("CY", "P3.4", "ACC.0"), else hex + "H".
const std::string& bit51(std::uint8_t address);

} // namespace dasm
