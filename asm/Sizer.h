#pragma once
// Statement sizing for both passes of both drivers. The size depends on the
// mnemonic and, for operand-counted mnemonics, on the kind of each operand;
// values are never read, except the address after ORG.
// An operand that is a text equate is counted as one byte (the equates are
// known only while pass 2 encodes).

#include "asm/AsmState.h"

#include <QStringView>
#include <array>
#include <cstdint>
#include <string_view>

namespace asmcore {

enum class Cpu { Mcs51, Mcs48 };

// Fixed sizes; size 0 marks a mnemonic sized by npc.
struct SizeEntry {
    std::u16string_view mnemonic;
    std::uint8_t size;
};

inline constexpr std::array<SizeEntry, 44> SizeTable51 = {{
    {u"NOP", 1}, {u"JMP", 1}, {u"MOVX", 1}, {u"MOVC", 1}, {u"RET", 1}, {u"RETI", 1},
    {u"RR", 1}, {u"RRC", 1}, {u"RL", 1}, {u"RLC", 1}, {u"MUL", 1}, {u"DIV", 1},
    {u"SWAP", 1}, {u"DA", 1},
    {u"JC", 2}, {u"JNC", 2}, {u"JZ", 2}, {u"JNZ", 2}, {u"SJMP", 2}, {u"AJMP", 2},
    {u"ACALL", 2}, {u"PUSH", 2}, {u"POP", 2},
    {u"JBC", 3}, {u"JB", 3}, {u"JNB", 3}, {u"LJMP", 3}, {u"LCALL", 3}, {u"CJNE", 3},
    {u"MOV", 0}, {u"ORL", 0}, {u"ANL", 0}, {u"XRL", 0}, {u"CPL", 0}, {u"CLR", 0},
    {u"SETB", 0}, {u"INC", 0}, {u"DEC", 0}, {u"ADD", 0}, {u"ADDC", 0}, {u"SUBB", 0},
    {u"DJNZ", 0}, {u"XCH", 0}, {u"XCHD", 0},
}};

inline constexpr std::array<SizeEntry, 62> SizeTable48 = {{
    {u"NOP", 1}, {u"MOVX", 1}, {u"CPL", 1}, {u"CLR", 1}, {u"RET", 1}, {u"RETR", 1},
    {u"SEL", 1}, {u"RR", 1}, {u"RRC", 1}, {u"RL", 1}, {u"RLC", 1}, {u"INC", 1},
    {u"DEC", 1}, {u"SWAP", 1}, {u"DA", 1}, {u"XCH", 1}, {u"XCHD", 1}, {u"IN", 1},
    {u"OUTL", 1}, {u"EN", 1}, {u"DIS", 1}, {u"STRT", 1}, {u"STOP", 1}, {u"ENT0", 1},
    {u"MOVP", 1}, {u"MOVP3", 1}, {u"MOVD", 1}, {u"ORLD", 1}, {u"ANLD", 1},
    {u"JB0", 2}, {u"JB1", 2}, {u"JB2", 2}, {u"JB3", 2}, {u"JB4", 2}, {u"JB5", 2},
    {u"JB6", 2}, {u"JB7", 2}, {u"JC", 2}, {u"JNC", 2}, {u"JZ", 2}, {u"JNZ", 2},
    {u"JMP", 2}, {u"CALL", 2}, {u"DJNZ", 2}, {u"JNTF", 2}, {u"JTF", 2}, {u"JNT0", 2},
    {u"JT0", 2}, {u"JNT1", 2}, {u"JT1", 2}, {u"JNF1", 2}, {u"JF1", 2}, {u"JNF0", 2},
    {u"JF0", 2}, {u"JNI", 2},
    {u"MOV", 0}, {u"ORL", 0}, {u"ANL", 0}, {u"XRL", 0}, {u"ADD", 0}, {u"ADDC", 0},
    {u"JMPP", 0},
}};

// Address of the next MCS-51 statement. The mnemonic is translated through
// the mnemonic aliases first, so both passes size alike. ORG reads its first
// token with czs1 (errors reported there); a result beyond 7FFFFFFFH aborts.
std::int32_t nextpc(AsmState& st, std::int32_t pc, QStringView mnemonic, QStringView operands);
// The same for MCS-48 (no mnemonic aliases; unknown words and END take 2).
std::int32_t next48pc(AsmState& st, std::int32_t pc, QStringView mnemonic, QStringView operands);
// Size of an operand-counted statement: 1 + nnpc of each operand.
int npc(QStringView mnemonic, QStringView operands, Cpu cpu);
// 0 when the operand is coded in the opcode, else 1. `position` is 1-based;
// `first` is the statement's first operand.
int nnpc(QStringView operand, int position, QStringView first, QStringView mnemonic, Cpu cpu);

} // namespace asmcore
