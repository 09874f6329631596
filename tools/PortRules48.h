#pragma once
// The MCS-48 to MCS-51 rule set: what one statement becomes. A statement
// passes unchanged, is rewritten into one or two MCS-51 instructions, or is
// reported and carried into the output as a comment. A statement that
// passes or is rewritten but no longer does the same is reported as well.

#include "tools/Porting.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <span>

namespace porting {

enum class Split : std::uint8_t { None, One, Two };

enum class Action : std::uint8_t {
    Unchanged, // the source line is written as read
    Replace,   // text, then the operand named by append
    Report,    // report entry text; the line becomes a comment
};

enum class Append : std::uint8_t { None, Op1, Op2 };

// One case of a rule. Consecutive rows with the same mnemonics form one
// rule, tested top to bottom; the first case whose operands match wins.
struct PortRule {
    QStringView mnemonics; // the first words of the rule, separated by blanks
    Split split;           // the same on every row of a rule
    QStringView op1;       // whole operand texts accepted, separated by blanks; empty: any
    QStringView op2;
    Action action;
    QStringView text;      // the replacement (two lines joined by CR LF) or the reason
    Append append = Append::None;
    // A report entry for a statement that is ported (unchanged or replaced)
    // but no longer does the same; empty for none.
    QStringView note = {};
    // A test of the operand text for a rule that splits none; null: any.
    bool (*when)(QStringView operands) = nullptr;
};

extern const std::span<const PortRule> PortRuleTable48;

// The translation of one statement (mnemonic and operand text in upper
// case): empty when the line is written unchanged, else the text that
// replaces the statement. May add report entries to st (and throw
// PortAbort through them).
QString yz48(PortState& st, QStringView mnemonic, QStringView operands);

} // namespace porting
