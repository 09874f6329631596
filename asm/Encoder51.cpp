/*
 * Turns one MCS-51 statement into its code bytes and the hex text for the listing. jqm puts the
 * mnemonic into its standard form, handles the directives itself, and hands every instruction to
 * the encoder for its group. Each encoder splits the operand text into st.OperandSlots, tests the
 * operands in a fixed order to pick an instruction row, and writes bytes through an EncoderOutput
 * set to the statement's pc. Opcodes are constant lookups in the shared opcode table, and the
 * register forms add the register number to the R0 or @R0 opcode.
 */
#include "asm/Encoder51.h"

#include "asm/EncoderOutput.h"
#include "asm/HexText.h"
#include "asm/MnemonicAliasTable.h"
#include "isa/OpcodeTable51.h"

namespace asmcore {

using namespace detail;
using isa::findOpcode51;
using isa::mnemonic51FromText;
using isa::OpcodeTable51;

namespace {

using M = isa::Mnemonic51;
using O = isa::Operand51;
using Out = EncoderOutput;

// Runs only as the initializer of kOp, at compile time. Throwing there makes the constant
// expression invalid, so an operand form the table does not have stops the build instead of giving
// a wrong byte at run time.
constexpr std::uint8_t opcodeOf(M m, O a, O b, O c)
{
    // findOpcode51 gives a negative value when the table has no row for this mnemonic and operand
    // combination.
    const int code = findOpcode51(m, a, b, c);
    if (code < 0)
        throw "form missing from the opcode map"; // fails the constant evaluation
    return static_cast<std::uint8_t>(code);
}

// Opcodes come from the shared map, resolved at compile time.
template <M m, O a = O::None, O b = O::None, O c = O::None>
constexpr std::uint8_t kOp = opcodeOf(m, a, b, c);

// A direct or bit operand that the statement does not have at all. The
// splitters leave a missing operand empty, and reading it as address 00
// would store bytes the statement was never sized for, without a word.
int direct(AsmState& st, QStringView operand)
{
    // With the error reported, the caller still stores a 00 byte in that position, so the
    // statement keeps the length of its form.
    if (operand.isEmpty()) {
        st.ErrIllegalOperand();
        return 0;
    }
    return st.directAddress(operand);
}

// Works like direct, but the operand goes through the bit-address parser.
int bitOperand(AsmState& st, const QString& operand)
{
    if (operand.isEmpty()) {
        st.ErrIllegalOperand();
        return 0;
    }
    return st.bitAddress(operand);
}

// ---- fixed one-byte instructions ----

QString fixedAlone(AsmState& st, std::int32_t pc, std::uint8_t opcode)
{
    // Writes a single byte, so any text after the mnemonic adds nothing to the output.
    Out o(st, pc); // the operand text is not read
    o.byte(opcode);
    return o.result();
}

// Fits forms whose one operand is a fixed word, such as A, AB or @A+DPTR. The match is the exact
// text comparison done by is().
QString fixedWithOperand(AsmState& st, std::int32_t pc, const QString& operands,
                         std::uint8_t opcode, QStringView required)
{
    st.SplitOneOperand(operands);
    Out o(st, pc);
    o.byte(opcode); // stored whether the operand is right or not
    // Only the error report depends on the operand. The opcode byte is already stored and stays in
    // the text.
    if (!is(st.OperandSlots[0], required))
        st.ErrIllegalOperand();
    return o.result();
}

// ---- the A,src rows of MOV and of the arithmetic and logic groups ----

struct AccOps {
    // These are base opcodes. imm and direct are used as they are, while atRi and rn are the @R0
    // and R0 rows, to which registerByte adds the register number.
    std::uint8_t imm, direct, atRi, rn;
};

template <M m>
constexpr AccOps kAccOps = {kOp<m, O::A, O::Imm8>, kOp<m, O::A, O::Direct>, kOp<m, O::A, O::AtRi>,
                            kOp<m, O::A, O::Rn>};

void encodeAccSource(AsmState& st, Out& o, const AccOps& ops, const QString& op2)
{
    if (isImmediate(op2)) {
        immediate(o, ops.imm, op2, u"0000");
    } else if (!registerByte(o, ops.atRi, ops.rn, op2)) {
        o.byte(ops.direct);
        o.byte(direct(st, op2));
    }
}

// direct,#data: opcode and address are out before the data is read.
void directImmediate(AsmState& st, Out& o, std::uint8_t opcode, const QString& op1,
                     const QString& op2)
{
    // If the data turns out to be out of range, these two stored bytes stay in the code image,
    // while fail() replaces the text with six zeros.
    o.byte(opcode);
    o.byte(direct(st, op1));
    if (const int v = immediateByte(st, op2); v < 0)
        o.fail(u"000000");
    else
        o.byte(v);
}

// ---- MOV ----

// MOV @Ri,src and MOV Rn,src; the opcodes are those of @R0 and R0.
struct RegisterMovOps {
    // Base opcodes of the destination's register 0 row, for the #data, A and direct sources.
    std::uint8_t imm, a, direct;
};

template <O destination>
constexpr RegisterMovOps kMovTo = {kOp<M::MOV, destination, O::Imm8>, kOp<M::MOV, destination, O::A>,
                                   kOp<M::MOV, destination, O::Direct>};

// k is the destination register number and is added to each base opcode. For example, MOV R3,A
// stores ops.a + 3 and MOV @R1,#data stores ops.imm + 1 followed by the data byte.
void encodeMovToRegister(AsmState& st, Out& o, const RegisterMovOps& ops, int k, const QString& op2)
{
    if (isImmediate(op2)) {
        immediate(o, ops.imm + k, op2, u"0000");
    } else if (is(op2, u"A")) {
        o.byte(ops.a + k);
    } else {
        o.byte(ops.direct + k);
        o.byte(direct(st, op2));
    }
}

// The destination is tested first, in this order: A, @Ri, Rn, DPTR, C. Any other destination is a
// direct address or a bit address, and the source then picks which one.
QString encodeMov(AsmState& st, std::int32_t pc, const QString& operands)
{
    st.SplitTwoOperands(operands);
    const QString& op1 = st.OperandSlots[0];
    const QString& op2 = st.OperandSlots[1];
    Out o(st, pc);
    int r;

    if (is(op1, u"A")) {
        encodeAccSource(st, o, kAccOps<M::MOV>, op2);
        return o.result();
    }
    // The assignment inside the test keeps the register number in r for the branch that handles
    // it.
    if ((r = indirectNumber(op1)) >= 0) {
        encodeMovToRegister(st, o, kMovTo<O::AtRi>, r, op2);
        return o.result();
    }
    if ((r = registerNumber(op1)) >= 0) {
        encodeMovToRegister(st, o, kMovTo<O::Rn>, r, op2);
        return o.result();
    }

    if (is(op1, u"DPTR")) {
        if (!isImmediate(op2)) {
            o.fail(msg::IllegalOperand, u"0000");
            return o.result();
        }
        // The one immediate that also takes a label.
        const QStringView name = QStringView(op2).mid(1);
        // Labels are looked up before the text is parsed as a number. For example, with START at
        // 1234H, MOV DPTR,#START stores the opcode, then 12H, then 34H, high byte first.
        const int label = st.Labels.indexOf(name);
        const std::int32_t v = label >= 0 ? st.Labels.value(label) : st.czs1(name);
        // czs1 gives no negative value (see immediateByte), so only the upper limit is checked.
        // The check happens before any byte is written, so an error stores nothing.
        if (v > 0xFFFF) {
            o.fail(msg::OperandRange, u"0000");
            return o.result();
        }
        o.byte(kOp<M::MOV, O::DPTR, O::Imm16>);
        o.byte(v >> 8);
        o.byte(v & 0xFF);
        return o.result();
    }

    // Here op2 is a bit address, not a direct byte address.
    if (is(op1, u"C")) {
        o.byte(kOp<M::MOV, O::C, O::Bit>);
        o.byte(bitOperand(st, op2));
        return o.result();
    }

    // From here on op1 is neither A, a register, DPTR nor C. A source of C makes op1 a bit
    // address, and every other source makes it a direct address.
    if (isImmediate(op2)) {
        directImmediate(st, o, kOp<M::MOV, O::Direct, O::Imm8>, op1, op2);
    } else if (is(op2, u"C")) {
        o.byte(kOp<M::MOV, O::Bit, O::C>);
        o.byte(bitOperand(st, op1));
    } else if (is(op2, u"A")) {
        o.byte(kOp<M::MOV, O::Direct, O::A>);
        o.byte(direct(st, op1));
    } else if ((r = indirectNumber(op2)) >= 0) {
        o.byte(kOp<M::MOV, O::Direct, O::AtRi> + r);
        o.byte(direct(st, op1));
    } else if ((r = registerNumber(op2)) >= 0) {
        o.byte(kOp<M::MOV, O::Direct, O::Rn> + r);
        o.byte(direct(st, op1));
    } else {
        // Destination read first (its errors come first), source byte written first.
        const int destination = direct(st, op1);
        // In the byte sequence the source address comes before the destination, which is the
        // reverse of the order in the text.
        const int source = direct(st, op2);
        o.byte(kOp<M::MOV, O::Direct, O::Direct>);
        o.byte(source);
        o.byte(destination);
    }
    return o.result();
}

// ---- MOVX, MOVC ----

QString encodeMovx(AsmState& st, std::int32_t pc, const QString& operands)
{
    // Every MOVX form is one byte, so a failure shows only two zeros.
    st.SplitTwoOperands(operands);
    const QString& op1 = st.OperandSlots[0];
    const QString& op2 = st.OperandSlots[1];
    Out o(st, pc);
    int i;
    // The first operand picks the direction. A as destination reads through @Ri or @DPTR, and @Ri
    // or @DPTR as destination takes only A.
    if (is(op1, u"A")) {
        if ((i = indirectNumber(op2)) >= 0)
            o.byte(kOp<M::MOVX, O::A, O::AtRi> + i);
        else if (is(op2, u"@DPTR"))
            o.byte(kOp<M::MOVX, O::A, O::AtDPTR>);
        else
            o.fail(msg::SecondOperand, u"00");
    } else if ((i = indirectNumber(op1)) >= 0) {
        if (is(op2, u"A"))
            o.byte(kOp<M::MOVX, O::AtRi, O::A> + i);
        else
            o.fail(msg::SecondOperand, u"00");
    } else if (is(op1, u"@DPTR")) {
        if (is(op2, u"A"))
            o.byte(kOp<M::MOVX, O::AtDPTR, O::A>);
        else
            o.fail(msg::SecondOperand, u"00");
    } else {
        o.fail(msg::FirstOperand, u"00");
    }
    return o.result();
}

QString encodeMovc(AsmState& st, std::int32_t pc, const QString& operands)
{
    // MOVC has only two rows, both with A as destination, so the source's exact text picks the
    // opcode.
    st.SplitTwoOperands(operands);
    const QString& op1 = st.OperandSlots[0];
    const QString& op2 = st.OperandSlots[1];
    Out o(st, pc);
    if (!is(op1, u"A"))
        o.fail(msg::FirstOperand, u"00");
    else if (is(op2, u"@A+DPTR"))
        o.byte(kOp<M::MOVC, O::A, O::AtAPlusDPTR>);
    else if (is(op2, u"@A+PC"))
        o.byte(kOp<M::MOVC, O::A, O::AtAPlusPC>);
    else
        o.fail(msg::SecondOperand, u"00");
    return o.result();
}

// ---- PUSH, POP, XCH, XCHD ----

QString encodeStack(AsmState& st, std::int32_t pc, const QString& operands, std::uint8_t opcode)
{
    // PUSH and POP take only a direct address, so any operand, even a register name, is passed to
    // the direct-address parser.
    st.SplitOneOperand(operands);
    Out o(st, pc);
    o.byte(opcode);
    o.byte(direct(st, st.OperandSlots[0]));
    return o.result();
}

// digit picks XCHD, which has only the @Ri row. For XCH, any source that is not @Ri or Rn is
// encoded as a direct address.
QString encodeXch(AsmState& st, std::int32_t pc, const QString& operands, bool digit)
{
    st.SplitTwoOperands(operands);
    const QString& op1 = st.OperandSlots[0];
    const QString& op2 = st.OperandSlots[1];
    Out o(st, pc);
    int r;
    if (!is(op1, u"A")) {
        o.fail(msg::IllegalOperand, u"0000");
    } else if (digit) {
        if ((r = indirectNumber(op2)) >= 0)
            o.byte(kOp<M::XCHD, O::A, O::AtRi> + r);
        else
            o.fail(msg::IllegalOperand, u"0000");
    } else if (!registerByte(o, kOp<M::XCH, O::A, O::AtRi>, kOp<M::XCH, O::A, O::Rn>, op2)) {
        o.byte(kOp<M::XCH, O::A, O::Direct>);
        o.byte(direct(st, op2));
    }
    return o.result();
}

// ---- ADD, ADDC, SUBB, ORL, ANL, XRL ----

QString encodeArith(AsmState& st, std::int32_t pc, const QString& operands, const AccOps& ops)
{
    // Only A is accepted as the destination. Anything else stores nothing and shows four zeros.
    st.SplitTwoOperands(operands);
    Out o(st, pc);
    if (!is(st.OperandSlots[0], u"A"))
        o.fail(msg::IllegalOperand, u"0000");
    else
        encodeAccSource(st, o, ops, st.OperandSlots[1]);
    return o.result();
}

// The rows of ORL, ANL and XRL. Besides the A,src rows they have direct,#data and direct,A, plus
// C,bit and C,/bit for ORL and ANL.
struct LogicOps {
    AccOps acc;
    std::uint8_t directImm, directA;
    // These are int rather than byte so that -1 can mark a mnemonic without carry rows.
    int carryBit, carryNotBit; // -1: no carry rows (XRL)
    // The zeros shown for an operand combination with no row, which differ from one mnemonic to
    // another.
    QStringView illegalText;
};

template <M m>
constexpr LogicOps logicOps(int carryBit, int carryNotBit, QStringView illegalText)
{
    // Built at compile time, so each mnemonic's set of opcodes is fixed before the program runs.
    return {kAccOps<m>, kOp<m, O::Direct, O::Imm8>, kOp<m, O::Direct, O::A>, carryBit, carryNotBit,
            illegalText};
}

constexpr LogicOps kOrl = logicOps<M::ORL>(kOp<M::ORL, O::C, O::Bit>, kOp<M::ORL, O::C, O::NotBit>, u"0000");
constexpr LogicOps kAnl = logicOps<M::ANL>(kOp<M::ANL, O::C, O::Bit>, kOp<M::ANL, O::C, O::NotBit>, u"0000");
constexpr LogicOps kXrl = logicOps<M::XRL>(-1, -1, u"00");

QString encodeLogic(AsmState& st, std::int32_t pc, const QString& operands, const LogicOps& ops)
{
    st.SplitTwoOperands(operands);
    const QString& op1 = st.OperandSlots[0];
    const QString& op2 = st.OperandSlots[1];
    Out o(st, pc);
    if (is(op1, u"A")) {
        encodeAccSource(st, o, ops.acc, op2);
    } else if (ops.carryBit >= 0 && is(op1, u"C")) {
        // A leading '/' picks the complemented-bit row. The slash is removed before the bit
        // address is parsed.
        if (!op2.isEmpty() && op2[0] == u'/') {
            o.byte(ops.carryNotBit);
            o.byte(bitOperand(st, op2.mid(1)));
        } else {
            o.byte(ops.carryBit);
            o.byte(bitOperand(st, op2));
        }
    } else if (isImmediate(op2)) {
        directImmediate(st, o, ops.directImm, op1, op2);
    } else if (is(op2, u"A")) {
        o.byte(ops.directA);
        o.byte(direct(st, op1));
    } else {
        o.fail(msg::IllegalOperand, ops.illegalText);
    }
    return o.result();
}

// ---- INC, DEC, CPL, CLR, SETB ----

QString encodeIncDec(AsmState& st, std::int32_t pc, const QString& operands, bool inc)
{
    st.SplitOneOperand(operands);
    const QString& op1 = st.OperandSlots[0];
    Out o(st, pc);
    // Only INC has a DPTR row. DEC DPTR is not matched here and goes on to the later tests.
    if (inc && is(op1, u"DPTR")) {
        o.byte(kOp<M::INC, O::DPTR>);
    } else if (is(op1, u"A")) {
        o.byte(inc ? kOp<M::INC, O::A> : kOp<M::DEC, O::A>);
    } else if (!registerByte(o, inc ? kOp<M::INC, O::AtRi> : kOp<M::DEC, O::AtRi>,
                             inc ? kOp<M::INC, O::Rn> : kOp<M::DEC, O::Rn>, op1)) {
        o.byte(inc ? kOp<M::INC, O::Direct> : kOp<M::DEC, O::Direct>);
        o.byte(direct(st, op1));
    }
    return o.result();
}

struct BitOps {
    // An int so that -1 can mark the missing A row. With -1, SETB A is encoded through the
    // bit-address path.
    int accumulator; // -1: no A row (SETB)
    std::uint8_t carry, bit;
};

constexpr BitOps kCpl = {kOp<M::CPL, O::A>, kOp<M::CPL, O::C>, kOp<M::CPL, O::Bit>};
constexpr BitOps kClr = {kOp<M::CLR, O::A>, kOp<M::CLR, O::C>, kOp<M::CLR, O::Bit>};
constexpr BitOps kSetb = {-1, kOp<M::SETB, O::C>, kOp<M::SETB, O::Bit>};

QString encodeBitOp(AsmState& st, std::int32_t pc, const QString& operands, const BitOps& ops)
{
    st.SplitOneOperand(operands);
    const QString& op1 = st.OperandSlots[0];
    Out o(st, pc);
    // Any operand other than A (when that row exists) and C is read as a bit address, so an empty
    // one is reported by bitOperand.
    if (ops.accumulator >= 0 && is(op1, u"A"))
        o.byte(ops.accumulator);
    else if (is(op1, u"C"))
        o.byte(ops.carry);
    else {
        o.byte(ops.bit);
        o.byte(bitOperand(st, op1));
    }
    return o.result();
}

// ---- jumps and calls ----

// The target of a jump: a LabelTable name, or "$" in the relative forms.
bool findTarget(AsmState& st, const QString& op, std::int32_t pc, bool relative, std::int64_t& target)
{
    // A label takes precedence. "$" is accepted only for relative jumps, where it means the start
    // of this statement.
    const int i = st.Labels.indexOf(op);
    if (i >= 0) {
        target = st.Labels.value(i);
        return true;
    }
    if (relative && is(op, u"$")) {
        target = pc;
        return true;
    }
    // An undefined target is reported here. The caller decides which zeros to show.
    st.ErrUndefinedLabel();
    return false;
}

// Ends a relative instruction of `length` bytes whose other bytes are out.
void relativeOffset(AsmState& st, Out& o, const QString& op, int length)
{
    std::int64_t target = 0;
    // o.pc is the address of the statement's first byte, not of the offset byte being written.
    if (!findTarget(st, op, o.pc, true, target)) {
        o.skip(QLatin1StringView("00"));
        return;
    }
    // The offset counts from the address after the whole instruction. For example, pc 0100H,
    // length 2 and target 00F0H give 00F0H - 0102H = -18, and the stored byte is EEH, the low byte
    // of the two's complement.
    const std::int64_t rel = target - (std::int64_t(o.pc) + length);
    if (rel < -128 || rel > 127) {
        st.ErrJumpRange();
        o.skip(QLatin1StringView("00"));
        return;
    }
    // Masking gives the 8-bit two's-complement form of a negative offset.
    o.byte(static_cast<int>(rel & 0xFF));
}

// Written as opcode, bit address, offset. The length of 3 must match those three bytes so that the
// offset is taken from the next instruction.
QString encodeBitJump(AsmState& st, std::int32_t pc, const QString& operands, std::uint8_t opcode)
{
    st.SplitTwoOperands(operands);
    Out o(st, pc);
    o.byte(opcode);
    o.byte(bitOperand(st, st.OperandSlots[0]));
    relativeOffset(st, o, st.OperandSlots[1], 3);
    return o.result();
}

// Written as opcode and offset, so the offset is taken from pc + 2.
QString encodeShortJump(AsmState& st, std::int32_t pc, const QString& operands, std::uint8_t opcode)
{
    st.SplitOneOperand(operands);
    Out o(st, pc);
    o.byte(opcode);
    relativeOffset(st, o, st.OperandSlots[0], 2);
    return o.result();
}

QString encodeDjnz(AsmState& st, std::int32_t pc, const QString& operands)
{
    st.SplitTwoOperands(operands);
    Out o(st, pc);
    // The first operand picks the form. Rn gives a 2-byte instruction, while anything else is read
    // as a direct address and gives 3 bytes. Each branch passes its own length to relativeOffset.
    if (const int n = registerNumber(st.OperandSlots[0]); n >= 0) {
        o.byte(kOp<M::DJNZ, O::Rn, O::Rel> + n);
        relativeOffset(st, o, st.OperandSlots[1], 2);
    } else {
        o.byte(kOp<M::DJNZ, O::Direct, O::Rel>);
        o.byte(direct(st, st.OperandSlots[0]));
        relativeOffset(st, o, st.OperandSlots[1], 3);
    }
    return o.result();
}

QString encodeAbsolute(AsmState& st, std::int32_t pc, const QString& operands, std::uint8_t opcode)
{
    st.SplitOneOperand(operands);
    Out o(st, pc);
    std::int64_t target = 0;
    // The "$" target is not accepted here. When the label is missing, fail() shows four zeros and
    // stores nothing, since no byte has been written yet.
    if (!findTarget(st, st.OperandSlots[0], pc, false, target)) {
        o.fail(u"0000");
        return o.result();
    }
    // Same 2 KB block as the next instruction.
    if ((target & 0xF800) != ((std::int64_t(pc) + 2) & 0xF800)) {
        o.fail(msg::JumpRange, u"0000");
        return o.result();
    }
    // The 11-bit target is split up. Its bits 8-10 go to bits 13-15 of the word, the top three
    // bits of the opcode byte, and its low byte becomes the second byte. For example, target 0345H
    // gives 0300H*32 + 45H = 6045H, plus opcode*256.
    const std::int64_t word = (target & 0x0700) * 32 + (target & 0x00FF) + std::int64_t(opcode) * 256;
    o.byte(static_cast<int>(word >> 8));
    o.byte(static_cast<int>(word & 0xFF));
    return o.result();
}

QString encodeLong(AsmState& st, std::int32_t pc, const QString& operands, std::uint8_t opcode)
{
    st.SplitOneOperand(operands);
    Out o(st, pc);
    // The opcode is stored before the label is looked up, so an undefined label leaves it stored,
    // with four zeros after it in the text.
    o.byte(opcode);
    std::int64_t target = 0;
    if (!findTarget(st, st.OperandSlots[0], pc, false, target)) {
        o.skip(QLatin1StringView("0000"));
        return o.result();
    }
    // Only the range check matters here, and the formatted text is discarded. A target outside
    // 0000H-FFFFH ends the whole assembly run instead of one statement.
    hexpc(static_cast<std::int32_t>(target)); // above FFFFH aborts the run
    o.byte(static_cast<int>(target >> 8));
    o.byte(static_cast<int>(target & 0xFF));
    return o.result();
}

QString encodeCjne(AsmState& st, std::int32_t pc, const QString& operands)
{
    st.SplitThreeOperands(operands);
    const QString& op1 = st.OperandSlots[0];
    const QString& op2 = st.OperandSlots[1];
    const QString& op3 = st.OperandSlots[2];
    Out o(st, pc);

    int opcode = -1; // of the #data row
    // A with a source that is not #data uses the direct row and returns at once. The register rows
    // and A,#data share the code below.
    if (is(op1, u"A")) {
        if (!isImmediate(op2)) {
            o.byte(kOp<M::CJNE, O::A, O::Direct, O::Rel>);
            o.byte(direct(st, op2));
            relativeOffset(st, o, op3, 3);
            return o.result();
        }
        opcode = kOp<M::CJNE, O::A, O::Imm8, O::Rel>;
    } else if (const int n = registerNumber(op1); n >= 0) {
        // The register number is added to the R0 (or @R0) row.
        opcode = kOp<M::CJNE, O::Rn, O::Imm8, O::Rel> + n;
    } else if (const int i = indirectNumber(op1); i >= 0) {
        opcode = kOp<M::CJNE, O::AtRi, O::Imm8, O::Rel> + i;
    } else {
        o.fail(msg::IllegalOperand, u"000000");
        return o.result();
    }

    // After an error the text keeps the opcode's digits.
    if (!isImmediate(op2)) { // Rn or @Ri with a second operand other than #data
        // Nothing is stored on this path. The text is the opcode's two digits followed by four
        // zeros.
        o.fail(msg::IllegalOperand, hex(static_cast<std::uint8_t>(opcode)) + QLatin1String("0000"));
        return o.result();
    }
    o.byte(opcode);
    // Here the opcode is already stored. If the data is out of range, the fail below keeps that
    // stored byte and replaces only the text.
    const int v = immediateByte(st, op2);
    if (v < 0) {
        o.fail(hex(static_cast<std::uint8_t>(opcode)) + QLatin1String("0000"));
        return o.result();
    }
    o.byte(v);
    // All three #data rows are 3 bytes long, so the offset counts from pc + 3.
    relativeOffset(st, o, op3, 3);
    return o.result();
}

// ---- directives and text equates ----

QString encodeData(AsmState& st, std::int32_t pc, QString& operands, bool words)
{
    Out o(st, pc);
    // dataItems removes the items it reads from operands, which is why the parameter is not const.
    dataItems(o, operands, words);
    return o.result();
}

QString encodeOther(AsmState& st, const QString& mnemonic, const QString& operands)
{
    // Reached for a first word that is not a mnemonic. The operands are split again to see whether
    // that word is a name followed by EQU.
    st.SplitMnemonic(operands);
    if (!is(st.OperandSlots[0], u"EQU")) {
        st.ErrOpcode();
        // Nothing is stored here. The six zeros and the TAB are written out directly, without an
        // EncoderOutput.
        return QStringLiteral("000000\t");
    }
    // The rest of the line is saved as the replacement text for the name, and no code is produced.
    st.TextEquates.define(mnemonic, st.OperandSlots[1]);
    return QStringLiteral("\t");
}

} // namespace

QString jqm(AsmState& st, std::int32_t& pc, QString& mnemonic, QString& operands)
{
    // Aliases are turned into standard spellings first, so every comparison below sees the
    // standard mnemonic. The caller's string is changed too.
    mnemonic = czmzh(mnemonic);
    const QString& m = mnemonic;
    // These directives produce no bytes here: their text is only the TAB that keeps the listing
    // columns lined up.
    if (is(m, u"ORG") || is(m, u"END") || is(m, u"EQU"))
        return QStringLiteral("\t");
    if (is(m, u"DB"))
        return encodeData(st, pc, operands, false);
    if (is(m, u"DW"))
        return encodeData(st, pc, operands, true);

    // A text that is not a known mnemonic gives M::None and is then treated as a possible text
    // equate.
    switch (mnemonic51FromText(m)) {
    case M::None:
        return encodeOther(st, m, operands);
    case M::NOP: return fixedAlone(st, pc, kOp<M::NOP>);
    case M::RET: return fixedAlone(st, pc, kOp<M::RET>);
    case M::RETI: return fixedAlone(st, pc, kOp<M::RETI>);
    case M::RR: return fixedWithOperand(st, pc, operands, kOp<M::RR, O::A>, u"A");
    case M::RRC: return fixedWithOperand(st, pc, operands, kOp<M::RRC, O::A>, u"A");
    case M::RL: return fixedWithOperand(st, pc, operands, kOp<M::RL, O::A>, u"A");
    case M::RLC: return fixedWithOperand(st, pc, operands, kOp<M::RLC, O::A>, u"A");
    case M::SWAP: return fixedWithOperand(st, pc, operands, kOp<M::SWAP, O::A>, u"A");
    case M::DA: return fixedWithOperand(st, pc, operands, kOp<M::DA, O::A>, u"A");
    case M::MUL: return fixedWithOperand(st, pc, operands, kOp<M::MUL, O::AB>, u"AB");
    case M::DIV: return fixedWithOperand(st, pc, operands, kOp<M::DIV, O::AB>, u"AB");
    case M::JMP: return fixedWithOperand(st, pc, operands, kOp<M::JMP, O::AtAPlusDPTR>, u"@A+DPTR");
    case M::MOV: return encodeMov(st, pc, operands);
    case M::MOVX: return encodeMovx(st, pc, operands);
    case M::MOVC: return encodeMovc(st, pc, operands);
    case M::PUSH: return encodeStack(st, pc, operands, kOp<M::PUSH, O::Direct>);
    case M::POP: return encodeStack(st, pc, operands, kOp<M::POP, O::Direct>);
    case M::XCH: return encodeXch(st, pc, operands, false);
    case M::XCHD: return encodeXch(st, pc, operands, true);
    case M::ADD: return encodeArith(st, pc, operands, kAccOps<M::ADD>);
    case M::ADDC: return encodeArith(st, pc, operands, kAccOps<M::ADDC>);
    case M::SUBB: return encodeArith(st, pc, operands, kAccOps<M::SUBB>);
    case M::ORL: return encodeLogic(st, pc, operands, kOrl);
    case M::ANL: return encodeLogic(st, pc, operands, kAnl);
    case M::XRL: return encodeLogic(st, pc, operands, kXrl);
    case M::INC: return encodeIncDec(st, pc, operands, true);
    case M::DEC: return encodeIncDec(st, pc, operands, false);
    case M::CPL: return encodeBitOp(st, pc, operands, kCpl);
    case M::CLR: return encodeBitOp(st, pc, operands, kClr);
    case M::SETB: return encodeBitOp(st, pc, operands, kSetb);
    case M::JBC: return encodeBitJump(st, pc, operands, kOp<M::JBC, O::Bit, O::Rel>);
    case M::JB: return encodeBitJump(st, pc, operands, kOp<M::JB, O::Bit, O::Rel>);
    case M::JNB: return encodeBitJump(st, pc, operands, kOp<M::JNB, O::Bit, O::Rel>);
    case M::JC: return encodeShortJump(st, pc, operands, kOp<M::JC, O::Rel>);
    case M::JNC: return encodeShortJump(st, pc, operands, kOp<M::JNC, O::Rel>);
    case M::JZ: return encodeShortJump(st, pc, operands, kOp<M::JZ, O::Rel>);
    case M::JNZ: return encodeShortJump(st, pc, operands, kOp<M::JNZ, O::Rel>);
    case M::SJMP: return encodeShortJump(st, pc, operands, kOp<M::SJMP, O::Rel>);
    case M::DJNZ: return encodeDjnz(st, pc, operands);
    case M::CJNE: return encodeCjne(st, pc, operands);
    case M::AJMP: return encodeAbsolute(st, pc, operands, kOp<M::AJMP, O::Addr11>);
    case M::ACALL: return encodeAbsolute(st, pc, operands, kOp<M::ACALL, O::Addr11>);
    case M::LJMP: return encodeLong(st, pc, operands, kOp<M::LJMP, O::Addr16>);
    case M::LCALL: return encodeLong(st, pc, operands, kOp<M::LCALL, O::Addr16>);
    }
    // Reached only for a value the switch does not return for, which is handled the same way as an
    // unknown word.
    return encodeOther(st, m, operands);
}

} // namespace asmcore
