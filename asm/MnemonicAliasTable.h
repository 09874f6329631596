#pragma once
// Chinese and alternative spellings of the MCS-51 mnemonics and directives.
// MCS-51 only: MCS-48 source uses its first word as written.

#include <QString>
#include <QStringView>
#include <array>
#include <string_view>

namespace asmcore {

struct MnemonicAlias {
    std::u16string_view alias;
    std::u16string_view standard;
};

// 54 pairs; no alias is a standard mnemonic, so translating twice changes nothing.
inline constexpr std::array<MnemonicAlias, 54> MnemonicAliasTable = {{
    {u"起点", u"ORG"},
    {u"结束", u"END"},
    {u"定义字节", u"DB"},
    {u"等值", u"EQU"},
    {u"定义字", u"DW"},
    {u"空操作", u"NOP"},
    {u"位为1转移并清零", u"JBC"},
    {u"位为1转移", u"JB"},
    {u"位为0转移", u"JNB"},
    {u"有进位转移", u"JC"},
    {u"无进位转移", u"JNC"},
    {u"累加器为0转移", u"JZ"},
    {u"累加器非0转移", u"JNZ"},
    {u"散转", u"JMP"},
    {u"相对转移", u"SJMP"},
    {u"短转移", u"SJMP"},
    {u"绝对转移", u"AJMP"},
    {u"长转移", u"LJMP"},
    {u"绝对调用", u"ACALL"},
    {u"长调用", u"LCALL"},
    {u"进栈", u"PUSH"},
    {u"出栈", u"POP"},
    {u"数据存储器传送", u"MOVX"},
    {u"程序存储器传送", u"MOVC"},
    {u"传送", u"MOV"},
    {u"传输", u"MOV"},
    {u"或", u"ORL"},
    {u"与", u"ANL"},
    {u"异或", u"XRL"},
    {u"取反", u"CPL"},
    {u"取非", u"CPL"},
    {u"清零", u"CLR"},
    {u"返回", u"RET"},
    {u"中断返回", u"RETI"},
    {u"置位", u"SETB"},
    {u"右环移", u"RR"},
    {u"带进位右环移", u"RRC"},
    {u"左环移", u"RL"},
    {u"带进位左环移", u"RLC"},
    {u"加1", u"INC"},
    {u"减1", u"DEC"},
    {u"加", u"ADD"},
    {u"带进位加", u"ADDC"},
    {u"减", u"SUBB"},
    {u"乘", u"MUL"},
    {u"除", u"DIV"},
    {u"累加器半交换", u"SWAP"},
    {u"调整", u"DA"},
    {u"比较转移", u"CJNE"},
    {u"CJNZ", u"CJNE"},
    {u"循环", u"DJNZ"},
    {u"DJNE", u"DJNZ"},
    {u"字节交换", u"XCH"},
    {u"半字节交换", u"XCHD"},
}};

// The standard mnemonic for an alias (exact whole-word match), else the word itself.
QString czmzh(const QString& word);
// The same without a copy: a view of the standard text or of `word`.
QStringView czmzhView(QStringView word);

} // namespace asmcore
