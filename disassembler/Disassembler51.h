#pragma once
// The MCS-51 disassembler: a label pass that numbers every branch target
// reachable from the reset address and the six interrupt vectors, then a
// text pass that follows the same flows, writes each reached instruction,
// lists every other byte as data and joins the pieces in address order.
// A vector's flow is a guess (the program may keep data there): when it
// leads to a target outside 0000H-FFFFH, to one the label pass did not
// number or to an operand byte past FFFFH, it is abandoned, its bytes are
// data and its labels are dropped, where the reset flow's would fail the
// run. Labels that no line defines get an EQU line after the ORG line.

#include "disassembler/DisasmState.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace dasm {

// The label pass: labels 1-6 are the vectors 0003H..002BH, labels from 7
// the targets in the order found. False on a failure (a 257th pending
// label, label 32,768, a target outside 0000H-FFFFH taken, an operand
// byte above FFFFH) outside an abandoned vector flow; the labels then stay
// as far as the pass got.
bool CollectLabels51(DisasmState& st);

// Both passes over the loaded image: the whole output file, or nothing on
// a failure (an empty image among them).
std::optional<QByteArray> disassemblyOutput51(DisasmState& st);

// Loads the input, disassembles it and writes the output once, atomically.
// False on any failure; an existing output is then left as it was.
bool disassembleFile51(DisasmState& st, const QString& input, const QString& output);

} // namespace dasm
