#pragma once
// How the MCS-51 disassembler reads one instruction: its length, its
// branch target, whether it ends a flow, and the text it is written as.
// Mnemonics and operand forms come from isa::OpcodeTable51; the one
// opcode without an instruction, A5H, is read as a one-byte "NOP".

#include <cstdint>
#include <string>
#include <vector>

namespace dasm {

enum class Target51 : std::uint8_t {
    None,
    Rel,   // next + signed offset byte
    Page,  // the 2 KB block of next, + opcode bits 7-5 x 100H + byte 2
    Long,  // byte 2 x 100H + byte 3
};

struct Form51 {
    std::uint8_t length = 1;
    bool endsFlow = false;   // SJMP, AJMP, LJMP, RET, RETI, JMP @A+DPTR
    Target51 target = Target51::None;
    std::uint8_t targetAt = 0; // offset of the byte a Rel or Page target reads
};

const Form51& form51(std::uint8_t opcode);

// The branch target of the instruction at a, in plain integers (no wrap).
// Reads the image at a + 1 .. a + length - 1, which the caller keeps
// inside the image.
std::int32_t target51(const std::vector<std::uint8_t>& image, std::int32_t a);

// Appends the text of the instruction at a. A branch names label `label`
// ("L" + number), or nothing when label < 0 ("SJMP ", "JB P1.0, ").
void appendText51(std::string& out, const std::vector<std::uint8_t>& image, std::int32_t a,
                  std::int32_t label);

} // namespace dasm
