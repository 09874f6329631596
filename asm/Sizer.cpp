/*
 * Computes where the next statement starts, for either CPU. nextAddress handles directives itself
 * (ORG reads its first operand, DB and DW count tokens, EQU takes no room), then looks the
 * mnemonic up in the CPU's size table. A fixed entry adds its size, and a zero entry sends the
 * operands to npc, which adds nnpc for each token to one opcode byte. Each sum is formed in 64
 * bits and passed through checked before it is returned.
 */
#include "asm/Sizer.h"

#include "asm/MnemonicAliasTable.h"
#include "asm/OperandScan.h"
#include "asm/RegisterAliasTable.h"

#include <limits>
#include "isa/NameHash.h"

namespace asmcore {

namespace {

using SizeMap = isa::NameMap<int>;

template <std::size_t N>
SizeMap makeMap(const std::array<SizeEntry, N>& table)
{
    SizeMap m;
    for (const SizeEntry& e : table)
        m.emplace(e.mnemonic, e.size);
    return m;
}

// -1: not in the table; 0: operand-counted; else the fixed size.
int tableSize(QStringView mnemonic, Cpu cpu)
{
    // Built once, on the first call, from the header tables.
    static const SizeMap map51 = makeMap(SizeTable51);
    static const SizeMap map48 = makeMap(SizeTable48);
    const SizeMap& m = cpu == Cpu::Mcs51 ? map51 : map48;
    const auto it = m.find(isa::nameKey(mnemonic));
    return it == m.end() ? -1 : it->second;
}

QStringView translated(QStringView operand)
{
    // Operands are classified after register aliases, so ACC counts as A.
    const std::u16string_view alias = registerAlias(operand);
    return alias.empty() ? operand : QStringView(alias.data(), qsizetype(alias.size()));
}

std::int32_t checked(std::int64_t address)
{
    // Only the upper bound is checked: an address past 7FFFFFFFH throws AssemblyAbort.
    if (address > std::numeric_limits<std::int32_t>::max())
        throw AssemblyAbort(AssemblyAbort::Reason::Overflow, "address overflow");
    return static_cast<std::int32_t>(address);
}

std::int32_t nextAddress(AsmState& st, std::int32_t pc, QStringView word, QStringView operands,
                         Cpu cpu)
{
    if (word.isEmpty())
        return pc;
    if (word == u"ORG") {
        bool found = false;
        QStringView first;
        forEachToken(operands, [&](QStringView token) {
            if (!found) {
                first = token;
                found = true;
            }
        });
        // Only the first token is read; ORG with no operand gives address 0.
        return found ? st.czs1(first) : 0;
    }
    if (word == u"DB" || word == u"DW") {
        std::int64_t tokens = 0;
        forEachToken(operands, [&](QStringView) { ++tokens; });
        // Example: DB 1,2,3 at pc 100 gives 103, and DW with the same operands gives 106; tokens
        // is 64-bit, so the product cannot wrap before checked sees it.
        return checked(pc + tokens * (word == u"DW" ? 2 : 1));
    }
    if (word == u"EQU")
        return pc;
    const int size = tableSize(word, cpu);
    if (size > 0)
        return checked(std::int64_t(pc) + size);
    if (size == 0)
        return checked(std::int64_t(pc) + npc(word, operands, cpu));
    // An unknown MCS-51 word takes no room; for MCS-48 it takes two bytes.
    return cpu == Cpu::Mcs51 ? pc : checked(std::int64_t(pc) + 2);
}

} // namespace

std::int32_t nextpc(AsmState& st, std::int32_t pc, QStringView mnemonic, QStringView operands)
{
    return nextAddress(st, pc, czmzhView(mnemonic), operands, Cpu::Mcs51);
}

std::int32_t next48pc(AsmState& st, std::int32_t pc, QStringView mnemonic, QStringView operands)
{
    return nextAddress(st, pc, mnemonic, operands, Cpu::Mcs48);
}

int npc(QStringView mnemonic, QStringView operands, Cpu cpu)
{
    int size = 1;
    int position = 0;
    QStringView first;
    forEachToken(operands, [&](QStringView token) {
        if (++position == 1)
            first = token;
        // first is set before nnpc sees position 1. On MCS-51, MOV A,#5 gives 1 + 0 + 1 = 2, and
        // MOV A,ACC gives 1 + 0 + 1 as well, because the second A counts as a direct byte.
        size += nnpc(token, position, first, mnemonic, cpu);
    });
    // INC DPTR is one byte, although nnpc counts DPTR as an operand byte.
    if (cpu == Cpu::Mcs51 && mnemonic == u"INC" && position >= 1 && translated(first) == u"DPTR")
        return 1;
    return size;
}

int nnpc(QStringView operand, int position, QStringView first, QStringView mnemonic, Cpu cpu)
{
    const QStringView t = translated(operand);
    if (t.size() == 2 && t[0] == u'R' && t[1] >= u'0' && t[1] <= u'7')
        return 0;
    if (t == u"@R0" || t == u"@R1")
        return 0;
    if (t == u"A" || t == u"C") {
        if (cpu == Cpu::Mcs51) {
            // Read as an address there: A as E0H, C as a bit.
            const QStringView f = translated(first);
            if (position == 2 && (f == u"A" || f == u"C"))
                return 1;
            // DJNZ A,label uses A as a direct byte: 1 + 1 + 1 = 3.
            if (position == 1 && mnemonic == u"DJNZ")
                return 1;
        }
        return 0;
    }
    // These MCS-48 operands are coded in the opcode.
    if (cpu == Cpu::Mcs48
        && (t == u"PSW" || t == u"T" || t == u"PC" || t == u"BUS" || t == u"P1" || t == u"P2"
            || t == u"@A"))
        return 0;
    return 1;
}

} // namespace asmcore
