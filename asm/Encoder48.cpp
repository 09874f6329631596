/*
 * Turns one MCS-48 statement, given as an upper-case mnemonic and its operand text, into code
 * bytes at `pc` and the hex text of the listing. jqm48 maps the mnemonic to an isa::Mnemonic48 and
 * dispatches it to an encoder for its operand shape, and jqm482 takes the mnemonics its switch
 * leaves out. Each encoder splits the operands into st.OperandSlots, builds an EncoderOutput at
 * `pc`, and then either adds bytes with o.byte or calls o.fail with an error and a zero
 * placeholder. Every opcode is a compile-time constant looked up in the shared opcode map through
 * kOp. The register, pointer and expander-port forms add the register or port number to the opcode
 * of R0, @R0 or P4. Jumps read st.Labels, so they give correct bytes only after the labels have
 * been defined.
 */
#include "asm/Encoder48.h"

#include "asm/EncoderOutput.h"
#include "isa/OpcodeTable48.h"

namespace asmcore {

using namespace detail;
using isa::addr11Code;
using isa::findOpcode48;
using isa::mnemonic48FromText;
using isa::OpcodeTable48;
using isa::pageReaches;

namespace {

using M = isa::Mnemonic48;
using O = isa::Operand48;
using Out = EncoderOutput;

// kOp is a constexpr variable, so a throw here is not a constant expression: naming a form the map
// lacks stops the build instead of yielding -1 at run time.
constexpr std::uint8_t opcodeOf(M m, O a, O b)
{
    const int code = findOpcode48(m, a, b);
    if (code < 0)
        throw "form missing from the opcode map"; // fails the constant evaluation
    return static_cast<std::uint8_t>(code);
}

// Opcodes come from the shared map, resolved at compile time; for Rr, @Ri
// and Pp the one of R0, @R0 and P4.
template <M m, O a = O::None, O b = O::None>
constexpr std::uint8_t kOp = opcodeOf(m, a, b);

// "P4".."P7": p - 4, else -1.
int expanderPort(const QString& s)
{
    // Only exactly two upper-case characters match, so "P4" gives 0 and "P7" gives 3, while "P3",
    // "p5" or "P10" all give -1.
    if (s.size() == 2 && s[0] == u'P') {
        const char16_t d = s[1].unicode();
        if (d >= u'4' && d <= u'7')
            return d - u'4';
    }
    return -1;
}

// The address of the first label of that name; false when there is none.
bool findLabel(AsmState& st, const QString& name, std::int32_t& target)
{
    // indexOf gives the first entry, so a label defined twice resolves to the address of its first
    // definition.
    const int i = st.Labels.indexOf(name);
    if (i < 0)
        return false;
    target = st.Labels.value(i);
    return true;
}

// Opcode, then the low byte of a label in the page of the next instruction.
// Without a usable label the opcode stays stored and "00" stands for the byte.
void inPageJump(Out& o, std::uint8_t opcode, const QString& label)
{
    // The opcode is added before the label is checked, so both failures below still leave the
    // opcode digits in the text.
    o.byte(opcode);
    std::int32_t target = 0;
    if (!findLabel(o.st, label, target)) {
        o.st.ErrUndefinedLabel();
        o.skip(QLatin1StringView("00"));
    } else if (!pageReaches(o.pc, target)) {
        // The low byte alone would land in the wrong page.
        o.st.ErrJumpRange();
        o.skip(QLatin1StringView("00"));
    } else {
        // Only the low 8 bits of the target are encoded, so a target of 0x1A5 that passes the page
        // test gives the byte A5.
        o.byte(target & 0xFF);
    }
}

// Used by every two-byte jump on a condition; its label is the single operand in slot 0.
QString conditionalJump(AsmState& st, std::int32_t pc, const QString& operands, std::uint8_t opcode)
{
    st.SplitOneOperand(operands);
    Out o(st, pc);
    inPageJump(o, opcode, st.OperandSlots[0]);
    return o.text;
}

// JMP and CALL: bits 10-8 of the target go into the opcode; bit 11 is the
// memory bank (SEL MB0/MB1) and is not encoded.
QString longJump(AsmState& st, std::int32_t pc, const QString& operands, bool call)
{
    // Unlike inPageJump, no byte is added before the label test, so an undefined label leaves only
    // the six-zero placeholder.
    st.SplitOneOperand(operands);
    Out o(st, pc);
    std::int32_t target = 0;
    if (!findLabel(st, st.OperandSlots[0], target)) {
        o.fail(msg::UndefinedLabel, u"000000");
        return o.text;
    }
    // The 16-bit result is split into the opcode byte (high) and the low 8 address bits (low),
    // stored in that order.
    const int code = addr11Code(call, target);
    o.byte(code >> 8);
    o.byte(code & 0xFF);
    return o.text;
}

// Used for NOP, RET and RETR. Any operand text after them is ignored and raises no error.
QString alone(AsmState& st, std::int32_t pc, std::uint8_t opcode)
{
    Out o(st, pc); // the operand text is not read
    o.byte(opcode);
    return o.text;
}

// RR, RRC, RL, RLC (text "00" on a wrong operand) and SWAP, DA (text kept):
// the opcode is stored before the operand is looked at.
QString accumulatorOnly(AsmState& st, std::int32_t pc, const QString& operands,
                        std::uint8_t opcode, bool zeroText)
{
    Out o(st, pc);
    o.byte(opcode);
    st.SplitOneOperand(operands);
    // Only the exact text "A" passes; an empty operand is an error too.
    if (st.OperandSlots[0] != u"A") {
        st.ErrIllegalOperand();
        if (zeroText)
            o.fail(u"00");
    }
    return o.text;
}

// One operand chosen from a fixed list of names.
struct Named {
    // Compared exactly, so only the upper-case spelling in a table matches.
    QStringView name;
    std::uint8_t opcode;
};

// The form of that name, or nullptr.
template <std::size_t N>
const Named* lookup(const Named (&forms)[N], const QString& name)
{
    // A linear scan. Within each table below the names are distinct, so at most one entry can
    // match and the order of entries does not matter.
    for (const Named& f : forms) {
        if (name == f.name)
            return &f;
    }
    return nullptr;
}

// CPL, CLR and SEL fail with six zeros, and EN, DIS, STRT, STOP and ENT0 with two.
template <std::size_t N>
QString oneOf(AsmState& st, std::int32_t pc, const QString& operands, const Named (&forms)[N],
              QStringView message, QStringView zeros)
{
    st.SplitOneOperand(operands);
    Out o(st, pc);
    if (const Named* f = lookup(forms, st.OperandSlots[0]))
        o.byte(f->opcode);
    else
        o.fail(message, zeros);
    return o.text;
}

// IN A,port and OUTL port,A: the port is in slot `portSlot`, A in the other.
template <std::size_t N>
QString portMove(AsmState& st, std::int32_t pc, const QString& operands, const Named (&ports)[N],
                 int portSlot)
{
    // Both operands are split. A must stand in the slot that is not the port: IN A,P1 uses
    // portSlot 1 and looks up "P1" in kIn, while OUTL P2,A uses portSlot 0. A on the wrong side
    // gives the operand error with "00".
    st.SplitTwoOperands(operands);
    Out o(st, pc);
    const Named* f = nullptr;
    if (st.OperandSlots[1 - portSlot] == u"A")
        f = lookup(ports, st.OperandSlots[portSlot]);
    if (f)
        o.byte(f->opcode);
    else
        o.fail(msg48::Operand, u"00");
    return o.text;
}

// ---- MOV and the accumulator groups ----

QString encodeMov(AsmState& st, std::int32_t pc, const QString& operands)
{
    // The first operand is tried as A, then @Ri, then Rr, then T or PSW. Because A is tested
    // first, it is never taken for a register name.
    st.SplitTwoOperands(operands);
    const QString& op1 = st.OperandSlots[0];
    const QString& op2 = st.OperandSlots[1];
    Out o(st, pc);
    constexpr QStringView zeros = u"0000";
    int k;
    if (op1 == u"A") {
        // The immediate test comes first, so a "#..." operand is never handed to the register
        // tests.
        if (isImmediate(op2))
            immediate(o, kOp<M::MOV, O::A, O::Imm8>, op2, zeros);
        else if ((k = indirectNumber(op2)) >= 0)
            o.byte(kOp<M::MOV, O::A, O::AtRi> + k);
        else if ((k = registerNumber(op2)) >= 0)
            o.byte(kOp<M::MOV, O::A, O::Rr> + k);
        else if (op2 == u"T")
            o.byte(kOp<M::MOV, O::A, O::T>);
        else if (op2 == u"PC")
            o.byte(kOp<M::MOV, O::A, O::PC>);
        else if (op2 == u"PSW")
            o.byte(kOp<M::MOV, O::A, O::PSW>);
        else
            o.fail(msg::SecondOperand, zeros);
    } else if ((k = indirectNumber(op1)) >= 0) {
        // The number that indirectNumber returns is added to the @R0 opcode, for both the
        // immediate form and the A form.
        if (isImmediate(op2))
            immediate(o, kOp<M::MOV, O::AtRi, O::Imm8> + k, op2, zeros);
        else if (op2 == u"A")
            o.byte(kOp<M::MOV, O::AtRi, O::A> + k);
        else
            o.fail(msg::SecondOperand, zeros);
    } else if ((k = registerNumber(op1)) >= 0) {
        // Rr as destination accepts only an immediate or A; moving between registers lands in the
        // SecondOperand error.
        if (isImmediate(op2))
            immediate(o, kOp<M::MOV, O::Rr, O::Imm8> + k, op2, zeros);
        else if (op2 == u"A")
            o.byte(kOp<M::MOV, O::Rr, O::A> + k);
        else
            o.fail(msg::SecondOperand, zeros);
    } else if (op1 == u"T" || op1 == u"PSW") {
        // T and PSW take only A as source, and the ternary picks the opcode of the destination.
        if (op2 == u"A")
            o.byte(op1 == u"T" ? kOp<M::MOV, O::T, O::A> : kOp<M::MOV, O::PSW, O::A>);
        else
            o.fail(msg::SecondOperand, zeros);
    } else {
        // Reached when the first operand is none of A, @Ri, Rr, T or PSW.
        o.fail(msg::FirstOperand, zeros);
    }
    return o.text;
}

// Opcodes of A,#data, A,@R0 and A,R0 of one mnemonic.
struct AccForms {
    // The opcodes of the three accumulator forms, in the order A,#data, A,@Ri, A,Rr.
    std::uint8_t imm, atRi, rr;
};
// Resolved once per mnemonic at compile time; a mnemonic that lacks any of the three forms fails
// the build.
template <M m>
constexpr AccForms kAcc = {kOp<m, O::A, O::Imm8>, kOp<m, O::A, O::AtRi>, kOp<m, O::A, O::Rr>};

// The second operand of an accumulator form; false when it is none of them.
bool accumulatorSource(Out& o, const AccForms& forms, const QString& op2, QStringView zeros)
{
    // A non-immediate operand goes to registerByte, which adds the @Ri or Rr opcode when the
    // operand is one of them and reports whether it was. Any immediate is accepted here, and its
    // value is left to immediate().
    if (!isImmediate(op2))
        return registerByte(o, forms.atRi, forms.rr, op2);
    immediate(o, forms.imm, op2, zeros);
    return true;
}

// ORL, ANL: A with #data, @Ri, Rr; BUS, P1, P2 with #data only.
struct LogicForms {
    // The accumulator forms plus the three port forms, each of which takes only immediate data.
    AccForms acc;
    std::uint8_t bus, p1, p2;
};
// ORL and ANL share encodeLogic and differ only in these tables.
constexpr LogicForms kOrl = {kAcc<M::ORL>, kOp<M::ORL, O::BUS, O::Imm8>,
                             kOp<M::ORL, O::P1, O::Imm8>, kOp<M::ORL, O::P2, O::Imm8>};
constexpr LogicForms kAnl = {kAcc<M::ANL>, kOp<M::ANL, O::BUS, O::Imm8>,
                             kOp<M::ANL, O::P1, O::Imm8>, kOp<M::ANL, O::P2, O::Imm8>};

QString encodeLogic(AsmState& st, std::int32_t pc, const QString& operands, const LogicForms& forms)
{
    st.SplitTwoOperands(operands);
    const QString& op1 = st.OperandSlots[0];
    const QString& op2 = st.OperandSlots[1];
    Out o(st, pc);
    constexpr QStringView zeros = u"0000";
    if (op1 == u"A") {
        if (!accumulatorSource(o, forms.acc, op2, zeros))
            o.fail(msg::SecondOperand, zeros);
    } else if (op1 == u"P1" || op1 == u"P2" || op1 == u"BUS") {
        // Picks the port opcode: ANL P2,#data gives forms.p2, and any name other than P1 or P2 in
        // this branch (BUS) gives forms.bus.
        const std::uint8_t opcode = op1 == u"P1" ? forms.p1 : op1 == u"P2" ? forms.p2 : forms.bus;
        if (isImmediate(op2))
            immediate(o, opcode, op2, zeros);
        else
            o.fail(msg::SecondOperand, zeros);
    } else {
        o.fail(msg::FirstOperand, zeros);
    }
    return o.text;
}

QString encodeXrl(AsmState& st, std::int32_t pc, const QString& operands)
{
    st.SplitTwoOperands(operands);
    Out o(st, pc);
    // A wrong first operand gives six zeros, a wrong second one four.
    if (st.OperandSlots[0] != u"A")
        o.fail(msg::FirstOperand, u"000000");
    else if (!accumulatorSource(o, kAcc<M::XRL>, st.OperandSlots[1], u"0000"))
        o.fail(msg::SecondOperand, u"0000");
    return o.text;
}

// Serves ADD and ADDC. A first operand other than A gives msg48::Operand, a wrong second one gives
// IllegalOperand, both with "0000".
QString encodeAdd(AsmState& st, std::int32_t pc, const QString& operands, const AccForms& forms)
{
    st.SplitTwoOperands(operands);
    Out o(st, pc);
    if (st.OperandSlots[0] != u"A")
        o.fail(msg48::Operand, u"0000");
    else if (!accumulatorSource(o, forms, st.OperandSlots[1], u"0000"))
        o.fail(msg::IllegalOperand, u"0000");
    return o.text;
}

// ---- register and port moves ----

QString encodeMovx(AsmState& st, std::int32_t pc, const QString& operands)
{
    st.SplitTwoOperands(operands);
    const QString& op1 = st.OperandSlots[0];
    const QString& op2 = st.OperandSlots[1];
    Out o(st, pc);
    int k;
    if (op1 == u"A") {
        // Only the two @Ri forms exist, one for each direction, and A is tested first.
        if ((k = indirectNumber(op2)) >= 0)
            o.byte(kOp<M::MOVX, O::A, O::AtRi> + k);
        else
            o.fail(msg::SecondOperand, u"00");
    } else if ((k = indirectNumber(op1)) >= 0) {
        if (op2 == u"A")
            o.byte(kOp<M::MOVX, O::AtRi, O::A> + k);
        else
            o.fail(msg::SecondOperand, u"00");
    } else {
        o.fail(msg::FirstOperand, u"00");
    }
    return o.text;
}

// INC and DEC: A, @Ri, Rr.
QString encodeIncDec(AsmState& st, std::int32_t pc, const QString& operands, std::uint8_t a,
                     std::uint8_t atRi, std::uint8_t rr)
{
    st.SplitOneOperand(operands);
    const QString& op = st.OperandSlots[0];
    Out o(st, pc);
    // A is tested before registerByte, which then covers @Ri and Rr.
    if (op == u"A")
        o.byte(a);
    else if (!registerByte(o, atRi, rr, op))
        o.fail(msg::IllegalOperand, u"00");
    return o.text;
}

QString encodeDjnz(AsmState& st, std::int32_t pc, const QString& operands)
{
    st.SplitTwoOperands(operands);
    const QString& op1 = st.OperandSlots[0];
    Out o(st, pc);
    int k;
    // The register comes from slot 0 and the label from slot 1. Rr is tried before @Ri, and either
    // one is added to its own base opcode.
    if ((k = registerNumber(op1)) >= 0)
        inPageJump(o, kOp<M::DJNZ, O::Rr, O::Page> + k, st.OperandSlots[1]);
    else if ((k = indirectNumber(op1)) >= 0)
        inPageJump(o, kOp<M::DJNZ, O::AtRi, O::Page> + k, st.OperandSlots[1]);
    else
        o.fail(msg::IllegalOperand, u""); // nothing stored, an empty text
    return o.text;
}

// XCH A,@Ri / A,Rr and XCHD A,@Ri.
QString encodeXch(AsmState& st, std::int32_t pc, const QString& operands, bool digit)
{
    st.SplitTwoOperands(operands);
    const QString& op2 = st.OperandSlots[1];
    Out o(st, pc);
    // k starts at -1, so any path that adds no byte leads to the error below. The `!digit` test
    // gives XCHD no Rr form: XCHD A,R2 leaves k negative and fails.
    int k = -1;
    if (st.OperandSlots[0] == u"A") {
        if ((k = indirectNumber(op2)) >= 0)
            o.byte((digit ? kOp<M::XCHD, O::A, O::AtRi> : kOp<M::XCH, O::A, O::AtRi>) + k);
        else if (!digit && (k = registerNumber(op2)) >= 0)
            o.byte(kOp<M::XCH, O::A, O::Rr> + k);
    }
    if (k < 0)
        o.fail(msg48::Operand, u"00");
    return o.text;
}

// MOVP and MOVP3 share this encoder. Both need exactly A and @A, in that order.
QString encodeMovp(AsmState& st, std::int32_t pc, const QString& operands, std::uint8_t opcode)
{
    st.SplitTwoOperands(operands);
    Out o(st, pc);
    if (st.OperandSlots[0] == u"A" && st.OperandSlots[1] == u"@A")
        o.byte(opcode);
    else
        o.fail(msg48::Operand, u"00");
    return o.text;
}

QString encodeMovd(AsmState& st, std::int32_t pc, const QString& operands)
{
    st.SplitTwoOperands(operands);
    const QString& op1 = st.OperandSlots[0];
    const QString& op2 = st.OperandSlots[1];
    Out o(st, pc);
    int p;
    // The port number is added to the opcode of P4 in either direction: MOVD A,P6 gives the opcode
    // of A,P4 plus 2.
    if (op1 == u"A" && (p = expanderPort(op2)) >= 0)
        o.byte(kOp<M::MOVD, O::A, O::Pp> + p);
    else if ((p = expanderPort(op1)) >= 0 && op2 == u"A")
        o.byte(kOp<M::MOVD, O::Pp, O::A> + p);
    else
        o.fail(msg48::Operand, u"00");
    return o.text;
}

// ORLD, ANLD Pp,A.
QString encodeExpanderLogic(AsmState& st, std::int32_t pc, const QString& operands,
                            std::uint8_t opcode)
{
    st.SplitTwoOperands(operands);
    Out o(st, pc);
    const int p = expanderPort(st.OperandSlots[0]);
    // ORLD P5,A gives the opcode plus 1; the port must come first and A second.
    if (p >= 0 && st.OperandSlots[1] == u"A")
        o.byte(opcode + p);
    else
        o.fail(msg48::Operand, u"00");
    return o.text;
}

QString encodeJmpp(AsmState& st, std::int32_t pc, const QString& operands)
{
    st.SplitOneOperand(operands);
    Out o(st, pc);
    // "@A" gives the one-byte form. Any other operand is taken as a label for the two-byte in-page
    // form.
    if (st.OperandSlots[0] == u"@A")
        o.byte(kOp<M::JMPP, O::AtA>);
    else
        inPageJump(o, kOp<M::JMPP, O::Page>, st.OperandSlots[0]);
    return o.text;
}

// ---- DB, DW ----

QString encodeData(AsmState& st, std::int32_t pc, QString& operands, bool words)
{
    // `operands` is passed on by non-const reference because dataItems consumes it.
    Out o(st, pc);
    dataItems(o, operands, words);
    return o.text;
}

// ---- the tables of operand names ----

constexpr Named kCpl[] = {{u"F0", kOp<M::CPL, O::F0>}, {u"F1", kOp<M::CPL, O::F1>},
                          {u"A", kOp<M::CPL, O::A>}, {u"C", kOp<M::CPL, O::C>}};
// These tables map exact operand names to compile-time opcodes for oneOf and portMove.
constexpr Named kClr[] = {{u"A", kOp<M::CLR, O::A>}, {u"C", kOp<M::CLR, O::C>},
                          {u"AH", kOp<M::CLR, O::AH>}, {u"F0", kOp<M::CLR, O::F0>},
                          {u"F1", kOp<M::CLR, O::F1>}};
constexpr Named kSel[] = {{u"RB0", kOp<M::SEL, O::RB0>}, {u"RB1", kOp<M::SEL, O::RB1>},
                          {u"MB0", kOp<M::SEL, O::MB0>}, {u"MB1", kOp<M::SEL, O::MB1>}};
constexpr Named kEn[] = {{u"I", kOp<M::EN, O::I>}, {u"TCNTI", kOp<M::EN, O::TCNTI>}};
constexpr Named kDis[] = {{u"I", kOp<M::DIS, O::I>}, {u"TCNTI", kOp<M::DIS, O::TCNTI>}};
constexpr Named kStrt[] = {{u"T", kOp<M::STRT, O::T>}, {u"CNT", kOp<M::STRT, O::CNT>}};
constexpr Named kStop[] = {{u"TCNT", kOp<M::STOP, O::TCNT>}};
constexpr Named kEnt0[] = {{u"CLK", kOp<M::ENT0, O::CLK>}};
// kIn and kOutl hold only the port names; portMove checks the A operand itself.
constexpr Named kIn[] = {{u"BUS", kOp<M::IN, O::A, O::BUS>}, {u"P1", kOp<M::IN, O::A, O::P1>},
                         {u"P2", kOp<M::IN, O::A, O::P2>}};
constexpr Named kOutl[] = {{u"BUS", kOp<M::OUTL, O::BUS, O::A>}, {u"P1", kOp<M::OUTL, O::P1, O::A>},
                           {u"P2", kOp<M::OUTL, O::P2, O::A>}};

} // namespace

QString jqm48(AsmState& st, std::int32_t pc, QStringView mnemonic, QString& operands)
{
    QString text;
    // Directives and any text that none of the cases below names reach the None case or the
    // default case.
    const M m = mnemonic48FromText(mnemonic);
    switch (m) {
    case M::NOP: text = alone(st, pc, kOp<M::NOP>); break;
    case M::RET: text = alone(st, pc, kOp<M::RET>); break;
    case M::RETR: text = alone(st, pc, kOp<M::RETR>); break;
    case M::JB0: case M::JB1: case M::JB2: case M::JB3:
    case M::JB4: case M::JB5: case M::JB6: case M::JB7:
        // This relies on JB0 to JB7 being consecutive enumerators whose opcodes are 0x20 apart:
        // JB5 gives the JB0 opcode plus 5 × 0x20 = 0xA0.
        text = conditionalJump(st, pc, operands,
                               kOp<M::JB0, O::Page> + 0x20 * (int(m) - int(M::JB0)));
        break;
    case M::JC: text = conditionalJump(st, pc, operands, kOp<M::JC, O::Page>); break;
    case M::JNC: text = conditionalJump(st, pc, operands, kOp<M::JNC, O::Page>); break;
    case M::JZ: text = conditionalJump(st, pc, operands, kOp<M::JZ, O::Page>); break;
    case M::JNZ: text = conditionalJump(st, pc, operands, kOp<M::JNZ, O::Page>); break;
    case M::JMP: text = longJump(st, pc, operands, false); break;
    case M::CALL: text = longJump(st, pc, operands, true); break;
    case M::MOVX: text = encodeMovx(st, pc, operands); break;
    case M::MOV: text = encodeMov(st, pc, operands); break;
    case M::ORL: text = encodeLogic(st, pc, operands, kOrl); break;
    case M::ANL: text = encodeLogic(st, pc, operands, kAnl); break;
    case M::XRL: text = encodeXrl(st, pc, operands); break;
    case M::CPL: text = oneOf(st, pc, operands, kCpl, msg48::Operand, u"000000"); break;
    case M::CLR: text = oneOf(st, pc, operands, kClr, msg48::Operand, u"000000"); break;
    case M::SEL: text = oneOf(st, pc, operands, kSel, msg48::Operand, u"000000"); break;
    case M::RR: text = accumulatorOnly(st, pc, operands, kOp<M::RR, O::A>, true); break;
    case M::RRC: text = accumulatorOnly(st, pc, operands, kOp<M::RRC, O::A>, true); break;
    case M::RL: text = accumulatorOnly(st, pc, operands, kOp<M::RL, O::A>, true); break;
    case M::RLC: text = accumulatorOnly(st, pc, operands, kOp<M::RLC, O::A>, true); break;
    case M::SWAP: text = accumulatorOnly(st, pc, operands, kOp<M::SWAP, O::A>, false); break;
    case M::DA: text = accumulatorOnly(st, pc, operands, kOp<M::DA, O::A>, false); break;
    case M::INC:
        text = encodeIncDec(st, pc, operands, kOp<M::INC, O::A>, kOp<M::INC, O::AtRi>,
                            kOp<M::INC, O::Rr>);
        break;
    case M::DEC:
        text = encodeIncDec(st, pc, operands, kOp<M::DEC, O::A>, kOp<M::DEC, O::AtRi>,
                            kOp<M::DEC, O::Rr>);
        break;
    case M::ADD: text = encodeAdd(st, pc, operands, kAcc<M::ADD>); break;
    case M::ADDC: text = encodeAdd(st, pc, operands, kAcc<M::ADDC>); break;
    case M::DJNZ: text = encodeDjnz(st, pc, operands); break;
    case M::XCH: text = encodeXch(st, pc, operands, false); break;
    case M::XCHD: text = encodeXch(st, pc, operands, true); break;
    case M::IN: text = portMove(st, pc, operands, kIn, 1); break;
    case M::OUTL: text = portMove(st, pc, operands, kOutl, 0); break;
    case M::None:
        // The directives; their operands belong to the driver.
        if (is(mnemonic, u"DB") || is(mnemonic, u"DW")) {
            // DW and DB differ only in this flag.
            text = encodeData(st, pc, operands, is(mnemonic, u"DW"));
            break;
        }
        // ORG, END and EQU add nothing here and leave the text empty.
        if (is(mnemonic, u"ORG") || is(mnemonic, u"END") || is(mnemonic, u"EQU"))
            break;
        // A None mnemonic that is no directive goes to jqm482, which reports it.
        [[fallthrough]];
    default:
        // Also reached for MOVP through ENT0, which this switch does not name.
        text = jqm482(st, pc, mnemonic, operands);
        break;
    }
    // Every result is padded here, including jqm482's texts and the empty text of a directive.
    padWithTab(text);
    return text;
}

// The mnemonic is looked up again from the text, so jqm482 also works when called directly.
QString jqm482(AsmState& st, std::int32_t pc, QStringView mnemonic, const QString& operands)
{
    switch (mnemonic48FromText(mnemonic)) {
    case M::MOVP: return encodeMovp(st, pc, operands, kOp<M::MOVP, O::A, O::AtA>);
    case M::MOVP3: return encodeMovp(st, pc, operands, kOp<M::MOVP3, O::A, O::AtA>);
    case M::MOVD: return encodeMovd(st, pc, operands);
    case M::ORLD: return encodeExpanderLogic(st, pc, operands, kOp<M::ORLD, O::Pp, O::A>);
    case M::ANLD: return encodeExpanderLogic(st, pc, operands, kOp<M::ANLD, O::Pp, O::A>);
    case M::JMPP: return encodeJmpp(st, pc, operands);
    case M::JNTF: return conditionalJump(st, pc, operands, kOp<M::JNTF, O::Page>);
    case M::JTF: return conditionalJump(st, pc, operands, kOp<M::JTF, O::Page>);
    case M::JNT0: return conditionalJump(st, pc, operands, kOp<M::JNT0, O::Page>);
    case M::JT0: return conditionalJump(st, pc, operands, kOp<M::JT0, O::Page>);
    case M::JNT1: return conditionalJump(st, pc, operands, kOp<M::JNT1, O::Page>);
    case M::JT1: return conditionalJump(st, pc, operands, kOp<M::JT1, O::Page>);
    case M::JNF1: return conditionalJump(st, pc, operands, kOp<M::JNF1, O::Page>);
    case M::JF1: return conditionalJump(st, pc, operands, kOp<M::JF1, O::Page>);
    case M::JNI: return conditionalJump(st, pc, operands, kOp<M::JNI, O::Page>);
    case M::JNF0: return conditionalJump(st, pc, operands, kOp<M::JNF0, O::Page>);
    case M::JF0: return conditionalJump(st, pc, operands, kOp<M::JF0, O::Page>);
    // The control forms use the short two-zero placeholder on error.
    case M::EN: return oneOf(st, pc, operands, kEn, msg48::Operand, u"00");
    case M::DIS: return oneOf(st, pc, operands, kDis, msg48::Operand, u"00");
    case M::STRT: return oneOf(st, pc, operands, kStrt, msg48::Operand, u"00");
    case M::STOP: return oneOf(st, pc, operands, kStop, msg48::Operand, u"00");
    case M::ENT0: return oneOf(st, pc, operands, kEnt0, msg48::Operand, u"00");
    default:
        // Includes the standard's INS: 08H is written IN A,BUS here.
        st.reportError(msg48::IllegalOpcode);
        // No byte is added for an unknown mnemonic; only the error and the six-zero text remain.
        return QStringLiteral("000000");
    }
}

} // namespace asmcore
