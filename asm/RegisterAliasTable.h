#pragma once
// Chinese names of registers and "ACC", replaced by the standard operand
// names when operands are split (both dialects).

#include <QStringView>
#include <array>
#include <string_view>

namespace asmcore {

struct RegisterAlias {
    std::u16string_view name;
    std::u16string_view replacement;
};

inline constexpr std::array<RegisterAlias, 39> RegisterAliasTable = {{
    {u"累加器", u"A"},
    {u"ACC", u"A"},
    {u"B寄存器", u"B"},
    {u"状态寄存器", u"PSW"},
    {u"堆栈指针", u"SP"},
    {u"@数据指针", u"@DPTR"},
    {u"数据指针", u"DPTR"},
    {u"数据指针高位", u"DPH"},
    {u"数据指针低位", u"DPL"},
    {u"端口0", u"P0"},
    {u"端口1", u"P1"},
    {u"端口2", u"P2"},
    {u"端口3", u"P3"},
    {u"中断优先级控制寄存器", u"IP"},
    {u"中断控制寄存器", u"IE"},
    {u"定时器方式寄存器", u"TMOD"},
    {u"定时器控制寄存器", u"TCON"},
    {u"定时器2控制寄存器", u"T2CON"},
    {u"定时器0高位寄存器", u"TH0"},
    {u"定时器0低位寄存器", u"TL0"},
    {u"定时器1高位寄存器", u"TH1"},
    {u"定时器1低位寄存器", u"TL1"},
    {u"定时器2高位寄存器", u"TH2"},
    {u"定时器2低位寄存器", u"TL2"},
    {u"定时器2高位装载寄存器", u"RLDH"},
    {u"定时器2低位装载寄存器", u"RLDL"},
    {u"串行控制寄存器", u"SCON"},
    {u"串行数据缓冲器", u"SBUF"},
    {u"电源控制寄存器", u"PCON"},
    {u"工作寄存器0", u"R0"},
    {u"工作寄存器1", u"R1"},
    {u"工作寄存器2", u"R2"},
    {u"工作寄存器3", u"R3"},
    {u"工作寄存器4", u"R4"},
    {u"工作寄存器5", u"R5"},
    {u"工作寄存器6", u"R6"},
    {u"工作寄存器7", u"R7"},
    {u"@工作寄存器0", u"@R0"},
    {u"@工作寄存器1", u"@R1"},
}};

// The replacement of a whole operand text, or an empty view when no row matches.
std::u16string_view registerAlias(QStringView operand);

} // namespace asmcore
