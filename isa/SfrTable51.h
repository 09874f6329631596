#pragma once
// MCS-51 special-function registers by name (8051 plus the 8052 timer 2).

#include <QStringView>
#include <array>
#include <cstdint>
#include <string_view>

namespace isa {

struct Sfr51 {
    std::u16string_view name;    // English
    std::u16string_view chinese; // empty for A
    std::uint8_t address;
};

inline constexpr std::array<Sfr51, 26> SfrTable51 = {{
    {u"A", u"", 0xE0},
    {u"B", u"B寄存器", 0xF0},
    {u"PSW", u"状态寄存器", 0xD0},
    {u"SP", u"堆栈指针", 0x81},
    {u"DPH", u"数据指针高位", 0x83},
    {u"DPL", u"数据指针低位", 0x82},
    {u"P0", u"端口0", 0x80},
    {u"P1", u"端口1", 0x90},
    {u"P2", u"端口2", 0xA0},
    {u"P3", u"端口3", 0xB0},
    {u"IP", u"中断优先级控制寄存器", 0xB8},
    {u"IE", u"中断控制寄存器", 0xA8},
    {u"TMOD", u"定时器方式寄存器", 0x89},
    {u"TCON", u"定时器控制寄存器", 0x88},
    {u"T2CON", u"定时器2控制寄存器", 0xC8},
    {u"TH0", u"定时器0高位寄存器", 0x8C},
    {u"TL0", u"定时器0低位寄存器", 0x8A},
    {u"TH1", u"定时器1高位寄存器", 0x8D},
    {u"TL1", u"定时器1低位寄存器", 0x8B},
    {u"TH2", u"定时器2高位寄存器", 0xCD},
    {u"TL2", u"定时器2低位寄存器", 0xCC},
    {u"RLDH", u"定时器2高位装载寄存器", 0xCB},
    {u"RLDL", u"定时器2低位装载寄存器", 0xCA},
    {u"SCON", u"串行控制寄存器", 0x98},
    {u"SBUF", u"串行数据缓冲器", 0x99},
    {u"PCON", u"电源控制寄存器", 0x87},
}};

// Address of an English or Chinese register name (exact), or -1.
int sfr51Address(QStringView name);

} // namespace isa
