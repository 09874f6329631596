#pragma once
// MCS-51 bit vocabulary in two halves: the named half (bit names and REG.n
// forms of the bit-addressable registers), and the numeric half (byte.bit
// forms "XXH.n" of RAM bytes 20H-2FH and register bytes 80H-F8H).

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace isa {

struct BitRegister51 {
    std::u16string_view name;       // register name in the REG.n forms
    std::uint8_t address;           // bit n is address + n
    std::u16string_view bits[8];    // bit names, empty where a bit has none
    std::uint8_t dottedBits;        // bit n set: "REG.n" exists
};

inline constexpr std::array<BitRegister51, 12> BitTable51 = {{
    {u"P0", 0x80, {}, 0xFF},
    {u"TCON", 0x88, {u"IT0", u"IE0", u"IT1", u"IE1", u"TR0", u"TF0", u"TR1", u"TF1"}, 0xFF},
    {u"P1", 0x90, {}, 0xFF},
    {u"SCON", 0x98, {u"RI", u"TI", u"RB8", u"TB8", u"REN", u"SM2", u"SM1", u"SM0"}, 0xFF},
    {u"P2", 0xA0, {}, 0xFF},
    {u"IE", 0xA8, {u"EX0", u"ET0", u"EX1", u"ET1", u"ES", u"ET2", u"", u"EA"}, 0xBF},
    {u"P3", 0xB0, {u"RXD", u"TXD", u"INT0", u"INT1", u"T0", u"T1", u"WR", u"RD"}, 0xFF},
    {u"IP", 0xB8, {u"PX0", u"PT0", u"PX1", u"PT1", u"PS", u"PT2", u"", u""}, 0x3F},
    {u"T2CON", 0xC8, {u"CP/PL2", u"C/T2", u"TR2", u"EXEN2", u"TCLK", u"RCLK", u"EXF2", u"TE2"}, 0xFF},
    {u"PSW", 0xD0, {u"P", u"", u"OV", u"RS0", u"RS1", u"F0", u"AC", u"CY"}, 0xFF},
    {u"ACC", 0xE0, {}, 0xFF},
    {u"B", 0xF0, {}, 0xFF},
}};

// A second name of PSW bit 5, with the letter O.
inline constexpr std::u16string_view BitTable51_FO = u"FO";

struct BitName51 {
    QString text;
    std::uint8_t address;
};

// Every text of the named half (names and REG.n forms, 146) in table order.
const std::vector<BitName51>& bitNames51();
// Address of a named-half text, or -1.
int bitName51Address(QStringView text);
// Address of a numeric-half form ("2FH.7" -> 7FH, "F8H.7" -> FFH), or -1.
int byteBitForm51Address(QStringView text);

} // namespace isa
