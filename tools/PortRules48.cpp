/*
 * Translates one MCS-48 statement through a table whose consecutive rows with equal mnemonic lists
 * form one rule. On first use, ruleIndex maps every mnemonic word to its rule's row range. yz48
 * looks the mnemonic up and splits the operands into PortState as the rule's first row demands. It
 * then walks the rows in order until one accepts the operands. The chosen row yields an empty
 * result (line kept), replacement text, or a report entry with the raw line turned into a comment.
 * Row order inside a rule matters: specific operand lists must come before the rows that accept
 * any operand.
 */
#include "tools/PortRules48.h"

#include "common/HexDigit.h"

#include <string_view>
#include <unordered_map>

namespace porting {

namespace {

using S = Split;
using A = Action;
using P = Append;

// An empty view in op1 or op2 makes accepts match every operand, including an empty one.
constexpr QStringView Any;
constexpr QStringView Registers = u"R0 R1 R2 R3 R4 R5 R6 R7";

// The operand of ORG is 7, the 8048's timer-interrupt entry, in any number
// form of the assembler: 7, 07H, 0007H, 111B, 7Q.
bool timerVector(QStringView operands)
{
    // Leading spaces and TABs are skipped. The number then ends at a blank, a comma, or an ASCII
    // or full-width semicolon.
    qsizetype b = 0;
    while (b < operands.size() && (operands[b] == u' ' || operands[b] == u'\t'))
        ++b;
    qsizetype e = b;
    while (e < operands.size() && !QStringView(u" \t,;；").contains(operands[e]))
        ++e;
    QStringView word = operands.mid(b, e - b);
    int base = 10;
    if (!word.isEmpty()) {
        // A trailing H, B or Q picks the base and is dropped. Any other last character leaves the
        // word decimal, with the character kept as a digit.
        switch (word.back().unicode()) {
        case u'H': base = 16; break;
        case u'B': base = 2; break;
        case u'Q': base = 8; break;
        default: break;
        }
        if (base != 10)
            word.chop(1);
    }
    if (word.isEmpty())
        return false;
    int value = 0;
    for (const QChar c : word) {
        const int d = hexdigit::value(c);
        if (d < 0 || d >= base)
            return false;
        // Stopping as soon as the value passes 7 keeps long numbers from overflowing. Example:
        // "07H" gives base 16, word "07" and value 7, so true. "8" exceeds 7 at once, so false.
        // "0007H" is true.
        value = value * base + d;
        if (value > 7)
            return false;
    }
    return value == 7;
}

// The replacement texts keep their blanks exactly ("AJMP  ", "JB TF0,  ").
constexpr PortRule Rules[] = {
    {u"ORG", S::None, Any, Any, A::Unchanged, {}, P::None, reason::TimerVector, timerVector},
    {u"ORG", S::None, Any, Any, A::Unchanged, {}},
    {u"END DB EQU DW NOP RET", S::None, Any, Any, A::Unchanged, {}},
    {u"RETR", S::None, Any, Any, A::Replace, u"RETI", P::None, reason::ReturnRestoresNothing},
    {u"INC DEC ADD ADDC XCH XCHD XRL MOVX", S::None, Any, Any, A::Unchanged, {}},
    {u"RR RRC RL RLC SWAP DA", S::None, Any, Any, A::Unchanged, {}},
    {u"JNZ JZ JNC JC", S::None, Any, Any, A::Unchanged, {}},

    {u"ORL", S::Two, u"A P1 P2", Any, A::Unchanged, {}},
    {u"ORL", S::Two, u"BUS", Any, A::Replace, u"ORL  P0,", P::Op2},
    {u"ORL", S::Two, Any, Any, A::Report, reason::Operand},

    {u"ANL", S::Two, u"A P1 P2", Any, A::Unchanged, {}},
    {u"ANL", S::Two, u"BUS", Any, A::Replace, u"ANL  P0,", P::Op2},
    {u"ANL", S::Two, Any, Any, A::Report, reason::Operand},

    {u"ORLD ANLD MOVD", S::None, Any, Any, A::Report, reason::Expander8243},
    {u"MOVP JMPP", S::None, Any, Any, A::Report, reason::ProgramCounter},
    {u"MOVP3", S::None, Any, Any, A::Report, reason::TableInPage3},

    {u"MOV", S::Two, u"A", u"T", A::Replace, u"MOV A,TL0"},
    {u"MOV", S::Two, u"A", u"PC", A::Report, reason::ProgramCounter},
    {u"MOV", S::Two, u"A", u"PSW", A::Unchanged, {}, P::None, reason::PswBits},
    {u"MOV", S::Two, u"A", Any, A::Unchanged, {}},
    {u"MOV", S::Two, u"PSW", Any, A::Unchanged, {}, P::None, reason::PswBits},
    {u"MOV", S::Two, u"@R0 @R1 R0 R1 R2 R3 R4 R5 R6 R7", Any, A::Unchanged, {}},
    {u"MOV", S::Two, u"T", Any, A::Replace, u"MOV TL0,A"},
    {u"MOV", S::Two, Any, Any, A::Report, reason::Operand},

    {u"DJNZ", S::Two, u"@R0", Any, A::Replace, u"DEC @R0\r\nCJNE @R0,#00H,", P::Op2},
    {u"DJNZ", S::Two, u"@R1", Any, A::Replace, u"DEC @R1\r\nCJNE @R1,#00H,", P::Op2},
    {u"DJNZ", S::Two, Registers, Any, A::Unchanged, {}},
    {u"DJNZ", S::Two, Any, Any, A::Report, reason::Operand},

    {u"IN", S::Two, Any, u"BUS", A::Replace, u"MOV  A,P0"},
    {u"IN", S::Two, Any, u"P1", A::Replace, u"MOV  A,P1"},
    {u"IN", S::Two, Any, u"P2", A::Replace, u"MOV  A,P2"},
    {u"IN", S::Two, Any, Any, A::Report, reason::Operand},

    {u"OUTL", S::Two, u"BUS", Any, A::Replace, u"MOV P0,A"},
    {u"OUTL", S::Two, u"P1", Any, A::Replace, u"MOV P1,A"},
    {u"OUTL", S::Two, u"P2", Any, A::Replace, u"MOV P2,A"},
    {u"OUTL", S::Two, Any, Any, A::Report, reason::Operand},

    {u"CPL", S::One, u"A C F0", Any, A::Unchanged, {}},
    {u"CPL", S::One, u"F1", Any, A::Report, reason::NoF1},
    {u"CPL", S::One, Any, Any, A::Report, reason::Operand},

    {u"CLR", S::One, u"A C F0", Any, A::Unchanged, {}},
    {u"CLR", S::One, u"F1", Any, A::Report, reason::UnknownF1},
    {u"CLR", S::One, u"AH", Any, A::Replace, u"ANL A,#0FH"},
    {u"CLR", S::One, Any, Any, A::Report, reason::Operand},

    {u"SEL", S::One, u"RB0", Any, A::Replace, u"CLR RS0"},
    {u"SEL", S::One, u"RB1", Any, A::Replace, u"SETB RS0", P::None, reason::Bank1OnStack},
    {u"SEL", S::One, u"MB0 MB1", Any, A::Report, reason::NoSuchFunction},
    {u"SEL", S::One, Any, Any, A::Report, reason::Operand},

    {u"ENT0", S::None, Any, Any, A::Report, reason::NoSuchFunction},

    {u"EN", S::One, u"I", Any, A::Replace, u"SETB EA\r\nSETB EX0"},
    {u"EN", S::One, u"TCNTI", Any, A::Replace, u"SETB EA\r\nSETB ET0"},
    {u"EN", S::One, Any, Any, A::Report, reason::Operand},

    {u"DIS", S::One, u"I", Any, A::Replace, u"CLR EX0"},
    {u"DIS", S::One, u"TCNTI", Any, A::Replace, u"CLR ET0"},
    {u"DIS", S::One, Any, Any, A::Report, reason::Operand},

    {u"STRT", S::One, u"T", Any, A::Replace, u"MOV TMOD,#02H\r\nSETB TR0"},
    {u"STRT", S::One, u"CNT", Any, A::Replace, u"MOV TMOD,#06H\r\nSETB TR0"},
    {u"STRT", S::One, Any, Any, A::Report, reason::Operand},

    {u"STOP", S::One, u"TCNT T", Any, A::Replace, u"CLR TR0"},
    {u"STOP", S::One, Any, Any, A::Report, reason::Operand},

    {u"JMP", S::One, Any, Any, A::Replace, u"AJMP  ", P::Op1},
    {u"CALL", S::One, Any, Any, A::Replace, u"ACALL  ", P::Op1},

    {u"JB0", S::One, Any, Any, A::Replace, u"JB ACC.0,", P::Op1},
    {u"JB1", S::One, Any, Any, A::Replace, u"JB ACC.1,", P::Op1},
    {u"JB2", S::One, Any, Any, A::Replace, u"JB ACC.2,", P::Op1},
    {u"JB3", S::One, Any, Any, A::Replace, u"JB ACC.3,", P::Op1},
    {u"JB4", S::One, Any, Any, A::Replace, u"JB ACC.4,", P::Op1},
    {u"JB5", S::One, Any, Any, A::Replace, u"JB ACC.5,", P::Op1},
    {u"JB6", S::One, Any, Any, A::Replace, u"JB ACC.6,", P::Op1},
    {u"JB7", S::One, Any, Any, A::Replace, u"JB ACC.7,", P::Op1},

    {u"JTF", S::One, Any, Any, A::Replace, u"JB TF0,  ", P::Op1},
    {u"JNTF", S::One, Any, Any, A::Replace, u"JNB TF0,  ", P::Op1},
    {u"JT0", S::One, Any, Any, A::Replace, u"JB T0,  ", P::Op1},
    {u"JNT0", S::One, Any, Any, A::Replace, u"JNB T0,  ", P::Op1},
    {u"JT1", S::One, Any, Any, A::Replace, u"JB T1,  ", P::Op1},
    {u"JNT1", S::One, Any, Any, A::Replace, u"JNB T1,  ", P::Op1},
    {u"JF0", S::One, Any, Any, A::Replace, u"JB F0,  ", P::Op1},
    {u"JNF0", S::One, Any, Any, A::Replace, u"JNB F0,  ", P::Op1},
    {u"JNI", S::One, Any, Any, A::Replace, u"JNB INT0,  ", P::Op1},

    {u"JF1 JNF1", S::None, Any, Any, A::Report, reason::NoF1},
};

std::u16string_view key(QStringView s)
{
    // The view shares the characters of s. Index keys point into the table's string literals,
    // which live for the whole program; lookup keys are used only during find.
    return {s.utf16(), size_t(s.size())};
}

// Calls f for each blank-separated word of list.
template <class F>
void forEachWord(QStringView list, F f)
{
    qsizetype start = 0;
    const qsizetype n = list.size();
    // The loop runs to i == n so the last word is flushed. Runs of spaces give empty words, which
    // i > start skips. Example: "A P1 P2" calls f with "A", "P1", "P2". Only spaces separate
    // words, not TABs.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i == n || list[i] == u' ') {
            if (i > start)
                f(list.mid(start, i - start));
            start = i + 1;
        }
    }
}

bool accepts(QStringView values, QStringView operand)
{
    if (values.isEmpty())
        return true;
    bool found = false;
    // Matching is on whole words only, so "R1" does not match "@R1", and "A" does not match "AH".
    forEachWord(values, [&](QStringView v) { found = found || v == operand; });
    return found;
}

// Each first word to its rule: the rows [first, first + count).
struct RuleRange {
    size_t first;
    size_t count;
};

const std::unordered_map<std::u16string_view, RuleRange>& ruleIndex()
{
    // The static local is built once, on the first call. Its initialisation is thread-safe under
    // the C++ rules for local statics.
    static const auto index = [] {
        std::unordered_map<std::u16string_view, RuleRange> m;
        const size_t n = std::size(Rules);
        for (size_t i = 0; i < n;) {
            size_t j = i + 1;
            // QStringView equality compares text, so the two ORG rows, one with the timerVector
            // test and one without, join into one range.
            while (j < n && Rules[j].mnemonics == Rules[i].mnemonics)
                ++j;
            forEachWord(Rules[i].mnemonics,
                        [&](QStringView word) { m.emplace(key(word), RuleRange{i, j - i}); });
            i = j;
        }
        return m;
    }();
    return index;
}

QString commented(const PortState& st)
{
    // The raw line, not the upper-cased work text, is kept behind the semicolon.
    return QLatin1Char(';') + st.PortRawLine;
}

} // namespace

const std::span<const PortRule> PortRuleTable48(Rules);

QString yz48(PortState& st, QStringView mnemonic, QStringView operands)
{
    const auto& index = ruleIndex();
    const auto it = index.find(key(mnemonic));
    // A mnemonic that is in no rule is reported as an opcode error and written out as a comment.
    if (it == index.end()) {
        st.AddPortProblem(reason::Opcode);
        return commented(st);
    }
    const RuleRange range = it->second;
    // Split is read from the first row only, since it is the same on every row of a rule. A
    // surplus operand is reported by the splitter, and matching still goes on with the operands it
    // kept.
    switch (Rules[range.first].split) {
    case Split::One: st.ParseOneOperand(operands); break;
    case Split::Two: st.ParseTwoOperands(operands); break;
    case Split::None: break;
    }
    for (size_t i = range.first; i < range.first + range.count; ++i) {
        const PortRule& r = Rules[i];
        // Rows that split nothing skip the operand test, because PortOperand1 and PortOperand2 may
        // still hold the previous statement's operands.
        if (r.split != Split::None
            && (!accepts(r.op1, st.PortOperand1) || !accepts(r.op2, st.PortOperand2)))
            continue;
        // when sees the operand text itself, not the split operands.
        if (r.when && !r.when(operands))
            continue;
        // The note is added before the action, so a ported statement is both written and reported.
        // Example: "RETR" becomes "RETI" with a ReturnRestoresNothing entry.
        if (!r.note.isEmpty())
            st.AddPortProblem(r.note);
        switch (r.action) {
        case Action::Unchanged:
            return {};
        case Action::Replace: {
            // Example: "JMP LOOP" gives "AJMP  LOOP", and "DJNZ @R0,L1" gives "DEC @R0", CR LF,
            // "CJNE @R0,#00H,L1". portLine puts its label or TAB prefix only before the first of
            // the two lines.
            QString out = r.text.toString();
            if (r.append == Append::Op1)
                out += st.PortOperand1;
            else if (r.append == Append::Op2)
                out += st.PortOperand2;
            return out;
        }
        case Action::Report:
            // Example: "MOV X,A" matches no earlier MOV row and falls to the last one. It adds an
            // operand error, and the line becomes ";MOV X,A" as read.
            st.AddPortProblem(r.text);
            return commented(st);
        }
    }
    return {}; // every rule ends with a case for any operand
}

} // namespace porting
