/*
 * Maps mnemonic text to Mnemonic51 through a NameMap built on first use, and spells the operands
 * of an Op51 that are coded in the opcode.
 */
#include "isa/OpcodeTable51.h"

#include "isa/NameHash.h"

#include <string>

namespace isa {

Mnemonic51 mnemonic51FromText(QStringView word)
{
    // Empty words and words over five letters miss at once, since every name has at most five.
    if (word.isEmpty() || word.size() > 5)
        return Mnemonic51::None;
    // Built once: the constexpr function makes its text afresh on every call.
    static const auto names = [] {
        // Static, because the map keys are only views into these strings and must stay valid after
        // the lambda returns.
        static std::array<std::u16string, kMnemonic51Count + 1> texts;
        NameMap<Mnemonic51> m;
        for (int i = 1; i <= kMnemonic51Count; ++i) {
            const std::string_view t = mnemonic51Text(static_cast<Mnemonic51>(i));
            texts[i].assign(t.begin(), t.end());
            m.emplace(texts[i], static_cast<Mnemonic51>(i));
        }
        return m;
    }();
    const auto it = names.find(nameKey(word));
    return it == names.end() ? Mnemonic51::None : it->second;
}

std::string_view impliedOperandText(const Op51& op, int k)
{
    static constexpr std::string_view regs[] = {"R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7"};
    static constexpr std::string_view indirect[] = {"@R0", "@R1"};
    if (k < 0 || k >= op.count)
        return {};
    switch (op.operand[k]) {
    case Operand51::A: return "A";
    case Operand51::AB: return "AB";
    case Operand51::C: return "C";
    case Operand51::DPTR: return "DPTR";
    // n comes from opcode bits 2-0: 2DH has reg 5, giving "R5".
    case Operand51::Rn: return regs[op.reg & 7];
    case Operand51::AtRi: return indirect[op.reg & 1];
    case Operand51::AtDPTR: return "@DPTR";
    case Operand51::AtAPlusDPTR: return "@A+DPTR";
    case Operand51::AtAPlusPC: return "@A+PC";
    // Forms with a field (Imm8, Direct, Rel and the rest) give an empty view.
    default: return {};
    }
}

} // namespace isa
