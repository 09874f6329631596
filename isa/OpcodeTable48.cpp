/*
 * Maps mnemonic text to Mnemonic48 and spells the operands that are coded in the opcode itself.
 * Sorted48 builds a text-ordered list of mnemonics at compile time. mnemonic48FromText
 * binary-searches that list with compare, which orders a UTF-16 word against an ASCII name.
 */
#include "isa/OpcodeTable48.h"

#include <algorithm>

namespace isa {

namespace {

// Mnemonics in text order, for a binary search by exact spelling.
struct Sorted48 {
    std::array<Mnemonic48, kMnemonic48Count> order{};
    constexpr Sorted48()
    {
        // Starts at enum value 1, so None is left out and order holds the 62 named mnemonics.
        for (int m = 1; m <= kMnemonic48Count; ++m)
            order[m - 1] = static_cast<Mnemonic48>(m);
        // The enum lists the names alphabetically already; keep the search
        // independent of that.
        for (int i = 1; i < kMnemonic48Count; ++i)
            for (int j = i; j > 0 && mnemonic48Text(order[j]) < mnemonic48Text(order[j - 1]); --j)
                std::swap(order[j], order[j - 1]);
    }
};
constexpr Sorted48 kSorted48;

// Returns -1, 0 or 1, comparing code unit by code unit; on a common prefix the shorter text sorts
// first, so "MOV" against "MOVP" gives -1.
int compare(QStringView word, std::string_view name)
{
    const qsizetype n = std::min<qsizetype>(word.size(), static_cast<qsizetype>(name.size()));
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = word[i].unicode();
        // The unsigned char cast keeps bytes from sign-extending before they are widened to
        // char16_t.
        const char16_t b = static_cast<unsigned char>(name[static_cast<std::size_t>(i)]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (word.size() == static_cast<qsizetype>(name.size()))
        return 0;
    return word.size() < static_cast<qsizetype>(name.size()) ? -1 : 1;
}

} // namespace

Mnemonic48 mnemonic48FromText(QStringView word)
{
    // No name is longer than five letters ("MOVP3"), so empty or longer words miss without a
    // search. Matching is exact, so lowercase "mov" also gives None.
    if (word.isEmpty() || word.size() > 5)
        return Mnemonic48::None;
    int lo = 0;
    int hi = kMnemonic48Count;
    // The search range is the half-open range [lo, hi) over kSorted48.order.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int c = compare(word, mnemonic48Text(kSorted48.order[mid]));
        if (c == 0)
            return kSorted48.order[mid];
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return Mnemonic48::None;
}

std::string_view impliedOperandText(const Op48& op, int k)
{
    static constexpr std::string_view regs[] = {"R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7"};
    static constexpr std::string_view indirect[] = {"@R0", "@R1"};
    static constexpr std::string_view expander[] = {"P4", "P5", "P6", "P7"};
    if (k < 0 || k >= op.count)
        return {};
    switch (op.operand[k]) {
    case Operand48::A: return "A";
    case Operand48::C: return "C";
    case Operand48::F0: return "F0";
    case Operand48::F1: return "F1";
    case Operand48::T: return "T";
    case Operand48::PSW: return "PSW";
    case Operand48::PC: return "PC";
    case Operand48::AH: return "AH";
    case Operand48::BUS: return "BUS";
    case Operand48::P1: return "P1";
    case Operand48::P2: return "P2";
    // For Pp, reg holds 4..7, so (reg - 4) & 3 indexes expander: opcode 3EH has reg 4 + (3EH & 3)
    // = 6, giving "P6".
    case Operand48::Pp: return expander[(op.reg - 4) & 3];
    case Operand48::Rr: return regs[op.reg & 7];
    case Operand48::AtRi: return indirect[op.reg & 1];
    case Operand48::AtA: return "@A";
    case Operand48::I: return "I";
    case Operand48::TCNTI: return "TCNTI";
    case Operand48::CNT: return "CNT";
    case Operand48::TCNT: return "TCNT";
    case Operand48::CLK: return "CLK";
    case Operand48::RB0: return "RB0";
    case Operand48::RB1: return "RB1";
    case Operand48::MB0: return "MB0";
    case Operand48::MB1: return "MB1";
    // Imm8, Page, Addr11 and None have no fixed spelling and give an empty view.
    default: return {};
    }
}

} // namespace isa
