#pragma once
// The MCS-48 disassembler: a label pass that numbers every branch target
// reachable from 000H and the two interrupt entries 003H and 007H, then a
// text pass that follows the same flows, prints each reached instruction,
// lists every other byte as data and joins the pieces in address order.
// Unlike the MCS-51 passes, RET and RETR do not end a flow, and SEL MB0 and
// SEL MB1 move JMP and CALL targets between the two memory banks.
// The flows of the two vectors and the bytes after each RET or RETR are
// guesses (they may be data, such as a message after a subroutine): one
// that meets an invalid opcode, a target of 10000H or above or one the
// label pass did not number is abandoned, its bytes are data and its
// labels are dropped. Labels that no line defines get an EQU line.

#include "disassembler/DisasmState.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace dasm {

// The label pass: labels 1 and 2 are 003H and 007H, labels from 3 the
// targets in the order found. An invalid opcode on a flow that is no guess
// ends the pass normally. False on a failure (a 257th pending label, label
// 32,768, a target of 10000H or above taken, an operand byte above FFFFH).
bool CollectLabels48(DisasmState& st);

// Both passes over the loaded image: the whole output file, or nothing on
// a failure (an invalid opcode on a flow that is no guess among them).
std::optional<QByteArray> disassemblyOutput48(DisasmState& st);

// Loads the input, disassembles it and writes the output once, atomically.
// False on any failure; an existing output is then left as it was.
bool disassembleFile48(DisasmState& st, const QString& input, const QString& output);

} // namespace dasm
