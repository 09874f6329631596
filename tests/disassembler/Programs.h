#pragma once
// Code images for the round trips and the benchmarks: harnesses that reach
// every instance of an instruction, and seeded generated programs.

#include "RoundTrip.h"

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

namespace dtest {

// Branch target of the instruction `bytes` placed at `at` (MCS-48 JMP and
// CALL in the bank given), worked out from the instruction-set tables.
std::optional<std::int32_t> targetOf(Cpu cpu, const QByteArray& bytes, std::int32_t at,
                                     bool upperBank = false);

// An image that reaches every instance: a table at 0000H calls each one
// (MCS-51 LCALL, MCS-48 CALL, with SEL MB1 first for the upper bank), and
// each is placed in a sled of NOPs so that its target, if it has one, is
// an instruction start. At most 120 instances.
QByteArray harness(Cpu cpu, const std::vector<QByteArray>& instances, bool upperBank = false);

// A generated MCS-51 program: LJMP to the main routine, RETI or LJMP to a
// handler at the vectors, routines with conditional branches, DJNZ and
// CJNE loops, ACALL and LCALL to routine starts, tables behind flows. It
// stays clear of everything that does not come back unchanged.
QByteArray program51(unsigned seed);

// A generated MCS-48 program: JMPs at 000H, 003H and 007H, routines with
// in-page branches, DJNZ loops, CALLs with SEL MB0/MB1, data behind the JMP
// that ends a routine. With upperBank some routines lie in 800H-FFFH.
QByteArray program48(unsigned seed, bool upperBank);

// A generated MCS-51 program over every opcode but A5H, with branches and
// calls into their own operand bytes, tables behind returns and jumps, and
// data in half the vectors. No byte is A5H or E0H, so nothing read in or
// out of step comes back as other bytes.
QByteArray everyOpcodeProgram51(unsigned seed);

// A generated MCS-48 program over every opcode but 08H (which our
// assembler refuses), with branches into their own operand bytes, tables
// behind RET and RETR, and data in some vectors. No byte is 08H.
QByteArray everyOpcodeProgram48(unsigned seed, bool upperBank);

// The 65,535-byte MCS-51 benchmark image: about 1,500 routines of 20-50
// bytes, each starting with an LCALL to the next and looping backwards, a
// table after every eighth, random bytes at the end.
QByteArray benchmarkImage51(unsigned seed);

// A 4 KB MCS-48 program image, generated like program48 over both banks.
QByteArray benchmarkImage48(unsigned seed);

} // namespace dtest
