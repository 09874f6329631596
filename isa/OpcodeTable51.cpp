#include "isa/OpcodeTable51.h"

namespace isa {

Mnemonic51 mnemonic51FromText(QStringView word)
{
    if (word.isEmpty() || word.size() > 5)
        return Mnemonic51::None;
    // Built once: the constexpr function makes its array afresh on every call.
    static const auto names = [] {
        std::array<std::string_view, kMnemonic51Count + 1> a{};
        for (int m = 1; m <= kMnemonic51Count; ++m)
            a[m] = mnemonic51Text(static_cast<Mnemonic51>(m));
        return a;
    }();
    for (int m = 1; m <= kMnemonic51Count; ++m) {
        const std::string_view name = names[m];
        if (static_cast<std::size_t>(word.size()) != name.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = word[static_cast<qsizetype>(i)] == QLatin1Char(name[i]);
        if (same)
            return static_cast<Mnemonic51>(m);
    }
    return Mnemonic51::None;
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
    case Operand51::Rn: return regs[op.reg & 7];
    case Operand51::AtRi: return indirect[op.reg & 1];
    case Operand51::AtDPTR: return "@DPTR";
    case Operand51::AtAPlusDPTR: return "@A+DPTR";
    case Operand51::AtAPlusPC: return "@A+PC";
    default: return {};
    }
}

} // namespace isa
