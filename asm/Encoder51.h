#pragma once
// The MCS-51 statement encoder.

#include "asm/AsmState.h"

#include <QString>
#include <cstdint>

namespace asmcore {

// Encodes one statement at `pc` (never changed) into st.CodeImage and returns
// its hex text: two upper-case digits per byte, a TAB appended when shorter
// than 8 characters; zeros stand for the bytes an error left out.
// `mnemonic` is replaced by its standard form (czmzh). DB and DW consume
// `operands`; every other statement leaves it as it was.
// Statement errors become ErrorLines; limits throw AssemblyAbort.
QString jqm(AsmState& st, std::int32_t& pc, QString& mnemonic, QString& operands);

} // namespace asmcore
