/*
 * Builds two 256-entry operand name tables on first use: one maps direct addresses to register
 * names, the other maps bit addresses to bit names. Both tables start from fallbacks, which give
 * every address two hex digits plus "H". Entries from the SFR and bit tables then overwrite the
 * fallbacks, except those of timer 2, which stay numbers. jcq51 and bit51 return references into
 * function-local statics, so each table is built once and its references stay valid for the rest
 * of the program.
 */
#include "disassembler/OperandNames51.h"

#include "isa/BitTable51.h"
#include "isa/SfrTable51.h"

#include <array>
#include <string_view>

namespace dasm {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Only the low byte of each UTF-16 unit is kept, so only ASCII names come through unchanged.
std::string ascii(std::u16string_view s)
{
    std::string out;
    for (char16_t c : s)
        out += static_cast<char>(c);
    return out;
}

// The 8052's timer 2 (registers C8H-CDH and its enable and priority bits)
// is not named: the disassembler lists 8051 code.
bool timer2Register(std::uint8_t address) { return address >= 0xC8 && address <= 0xCD; }
bool timer2Bit(std::u16string_view name) { return name == u"ET2" || name == u"PT2"; }

// Ports print their pins as P3.4, never by the pin's function.
bool port(std::u16string_view name)
{
    // Matches exactly P0, P1, P2 and P3.
    return name.size() == 2 && name[0] == u'P' && name[1] >= u'0' && name[1] <= u'3';
}

using NameTable = std::array<std::string, 256>;

NameTable fallbacks()
{
    NameTable t;
    // For example, 3AH becomes "3AH" and 05H becomes "05H".
    for (int v = 0; v < 256; ++v)
        t[v] = hex(static_cast<std::uint8_t>(v)) + 'H';
    return t;
}

NameTable registerNames()
{
    NameTable t = fallbacks();
    for (const isa::Sfr51& r : isa::SfrTable51)
        if (!timer2Register(r.address))
            t[r.address] = ascii(r.name);
    return t;
}

NameTable bitNames()
{
    NameTable t = fallbacks();
    for (const isa::BitRegister51& r : isa::BitTable51) {
        if (timer2Register(r.address))
            continue;
        // A port, or a register whose bit 0 has no name, gets all eight bits named "register.n":
        // P3 at B0H makes B4H "P3.4". Any other register replaces the fallback only for its named,
        // non-timer-2 bits, one by one.
        const bool dotted = port(r.name) || r.bits[0].empty();
        for (int n = 0; n < 8; ++n) {
            if (dotted)
                t[r.address + n] = ascii(r.name) + '.' + char('0' + n);
            else if (!r.bits[n].empty() && !timer2Bit(r.bits[n]))
                t[r.address + n] = ascii(r.bits[n]);
        }
    }
    return t;
}

} // namespace

std::string hex(std::uint8_t value)
{
    std::string s;
    appendHex(s, value);
    return s;
}

void appendHex(std::string& out, std::uint8_t value)
{
    out += kDigits[value >> 4];
    out += kDigits[value & 15];
}

const std::string& jcq51(std::uint8_t address)
{
    // Built on the first call only; later calls index the same table.
    static const NameTable names = registerNames();
    return names[address];
}

const std::string& bit51(std::uint8_t address)
{
    static const NameTable names = bitNames();
    return names[address];
}

} // namespace dasm
