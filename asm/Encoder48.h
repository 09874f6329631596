#pragma once
// The MCS-48 statement encoder.

#include "asm/AsmState.h"

#include <QString>
#include <QStringView>
#include <cstdint>

namespace asmcore {

// Messages of the MCS-48 encoder that the shared reporters do not cover.
namespace msg48 {
inline constexpr QStringView Operand = u"操作数错误";
inline constexpr QStringView IllegalOpcode = u"操作码非法";
} // namespace msg48

// Encodes one MCS-48 statement at `pc` into st.CodeImage and returns its hex
// text: two upper-case digits per byte, a TAB appended when shorter than 8
// characters; after an error a fixed placeholder of zeros (a jump keeps its
// opcode digits). `mnemonic` is upper case, English only. DB and DW consume
// `operands`; every other statement leaves it as it was.
// A conditional jump, DJNZ or JMPP whose label lies outside the page of the
// next instruction is reported (转移范围越界) like an undefined label.
// Statement errors become ErrorLines; limits throw AssemblyAbort.
QString jqm48(AsmState& st, std::int32_t pc, QStringView mnemonic, QString& operands);

// The second half of the mnemonics (MOVP to ENT0) and the unknown ones;
// returns the text without the TAB that jqm48 adds.
QString jqm482(AsmState& st, std::int32_t pc, QStringView mnemonic, const QString& operands);

} // namespace asmcore
