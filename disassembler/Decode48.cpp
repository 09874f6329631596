/*
 * Builds, on first use, a 256-entry table of how the MCS-48 disassembler prints and treats each
 * opcode, derived from isa::OpcodeTable48. makeDecoding turns one opcode's entry into a
 * Decoding48. decoding48 fills a function-local static array with all 256 and hands out references
 * into it, which stay valid for the rest of the run. target48 reads the form from that table to
 * choose the long or in-page address computation.
 */
#include "disassembler/Decode48.h"

#include "isa/OpcodeTable48.h"

#include <array>

namespace dasm {

namespace {

using isa::Mnemonic48;
using isa::Operand48;

Decoding48 makeDecoding(int code)
{
    Decoding48 d;
    const isa::Op48& op = isa::opcode48(std::uint8_t(code));
    // An undefined opcode keeps the defaults: not valid, length 1, no text, no form.
    if (!op.defined())
        return d;
    d.valid = true;
    d.length = op.length;
    switch (op.field) {
    case isa::Field48::Imm8: d.form = Operand48Form::Immediate; break;
    case isa::Field48::Page: d.form = Operand48Form::InPage; break;
    case isa::Field48::Addr11: d.form = Operand48Form::Long; break;
    case isa::Field48::None: break;
    }
    d.endsFlow = op.mnemonic == Mnemonic48::JMP || op.mnemonic == Mnemonic48::JMPP;
    if (op.mnemonic == Mnemonic48::SEL && op.operand[0] == Operand48::MB0)
        d.bank = BankEffect48::Clear;
    if (op.mnemonic == Mnemonic48::SEL && op.operand[0] == Operand48::MB1)
        d.bank = BankEffect48::Set;

    // The assembler spells 08H IN A,BUS; the disassembler prints INS.
    d.text = code == 0x08 ? "INS" : std::string(isa::mnemonic48Text(op.mnemonic));
    // The text stops where the operand goes: for ADD A,#data it is "ADD", a blank, "A", ",", "#"
    // and the empty field text, giving "ADD A,#".
    if (op.count)
        d.text += ' ';
    for (int k = 0; k < op.count; ++k) {
        if (k > 0)
            d.text += ',';
        if (op.operand[k] == Operand48::Imm8)
            d.text += '#';
        d.text += isa::impliedOperandText(op, k); // empty for a field
    }
    return d;
}

} // namespace

const Decoding48& decoding48(std::uint8_t opcode)
{
    static const std::array<Decoding48, 256> t = [] {
        std::array<Decoding48, 256> r;
        for (int code = 0; code < 256; ++code)
            r[code] = makeDecoding(code);
        return r;
    }();
    return t[opcode];
}

std::int32_t target48(std::uint8_t opcode, std::int32_t a, std::uint8_t operand, bool upperBank)
{
    // Every other form, None included, takes the in-page computation; callers use the result only
    // when the opcode branches.
    if (decoding48(opcode).form == Operand48Form::Long)
        return isa::addr11Target(upperBank, opcode, operand);
    return isa::pageTarget(a, operand);
}

} // namespace dasm
