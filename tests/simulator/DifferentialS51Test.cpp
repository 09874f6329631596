// Generated instruction sequences run on the simulator and on ucsim's s51,
// compared after every instruction: PC, A, B, PSW, SP, DPTR, internal RAM
// 00H-7FH, and at the end of each sequence the external RAM it wrote.
//
// The generator runs each candidate instruction on the simulator first and
// keeps only what both machines model alike: stack and @Ri below 80H, no
// A5H, no MOVC, no PC wrap, no DIV by zero, no POP SP, no PSW as an ALU
// source, no bank switch except by MOV PSW (s51 switches banks only on a
// byte write of PSW), no write that leaves P unlike the parity of A (s51
// updates P only when A changes), and no timers or serial port.
// Code is laid out as it executes: every jump goes forward to fresh bytes,
// except DJNZ loops on themselves; calls go to a routine placed beside the
// sequence. Each sequence ends with SJMP $.
//
// Interrupts come in episodes: timer 0 and timer 1 requested by the program
// while IE is 0, IE enabled by one of the byte writes s51 models (it holds
// the acceptance after those and after RETI, not after writes of IP or of
// IE's bits), a few instructions, IE cleared again. Both routines are
// INC | RETI, so each RETI meets the other request still pending. s51 runs
// the first instruction of a routine in the step whose end accepted the
// interrupt; the recorded steps do the same.

#include "S51Support.h"

#include "isa/OpcodeTable51.h"
#include "simulator/EmulatorCore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <sstream>

namespace {

using isa::Mnemonic51;
using isa::Operand51;
using sim::Fault;
namespace reg = sim::reg;

// Each batch gets its own generator seed and its own s51 process.
constexpr int kBatches = 6;
// Each sequence owns one 128-byte slice of code memory.
constexpr int kRegion = 128;          // bytes of code per sequence
constexpr int kFirstRegion = 0x0100;
// Main code may reach start+94. The routines start at +96, 16 bytes apart, and no sequence places
// more than two of them.
constexpr int kMainBytes = 94;        // main code; the routines follow at +96
// Caps the recorded steps of one sequence, which bounds both the length of the s51 script and the
// size of its output.
constexpr int kMaxSteps = 200;
// The two interrupt routines written by the Generator constructor live at these addresses.
constexpr int kTimer0Vector = 0x000B, kTimer1Vector = 0x001B;

// The part of the machine compared after every step: registers and the low 128 bytes of internal
// RAM.
struct State {
    std::int32_t pc = 0;
    std::uint8_t a = 0, b = 0, psw = 0, sp = 0, dpl = 0, dph = 0;
    std::array<std::uint8_t, 128> iram{};

    // Reads the SFRs at their addresses in InternalRam. The copy of iram covers only 00H–7FH.
    static State of(const sim::EmulatorCore& m)
    {
        State s;
        s.pc = m.PC;
        s.a = m.InternalRam[reg::ACC];
        s.b = m.InternalRam[reg::B];
        s.psw = m.InternalRam[reg::PSW];
        s.sp = m.InternalRam[reg::SP];
        s.dpl = m.InternalRam[reg::DPL];
        s.dph = m.InternalRam[reg::DPH];
        std::copy_n(m.InternalRam.begin(), 128, s.iram.begin());
        return s;
    }
};

// Built by Generator::generate and replayed by the s51 script. Each entry of steps has a matching
// entry in pcBefore, which holds the PC before that step and is used only for failure messages.
struct Sequence {
    int start = 0;
    State init;
    // The P2 value selects the page for MOVX @Ri. The s51 script loads it as an SFR.
    std::uint8_t p2 = 0xFF;
    std::vector<State> steps;
    std::vector<std::int32_t> pcBefore;
    // The final XRAM values at every address a kept MOVX wrote, listed in ascending address order.
    std::vector<std::pair<int, int>> xram; // written address, final value
};

// Formats the address, the mnemonic and the instruction's bytes in hex. It prints at least one
// byte, and it stops indexing at FFFFH.
std::string instructionText(const sim::EmulatorCore& m, std::int32_t pc)
{
    std::ostringstream os;
    if (pc < 0 || pc > 0xFFFF)
        return "(outside code)";
    const auto& e = isa::opcode51(m.CodeMemory[static_cast<std::size_t>(pc)]);
    os << std::hex << std::uppercase << pc << ": " << isa::mnemonic51Text(e.mnemonic);
    for (int i = 0; i < std::max<int>(1, e.length); ++i)
        os << ' ' << static_cast<int>(m.CodeMemory[static_cast<std::size_t>(std::min(pc + i, 0xFFFF))]);
    return os.str();
}

// Returns true for mnemonics that can move PC other than by falling through. These are kept out of
// the pool of straight-line opcodes.
bool isControl(Mnemonic51 mn)
{
    switch (mn) {
    case Mnemonic51::AJMP: case Mnemonic51::ACALL: case Mnemonic51::LJMP: case Mnemonic51::LCALL:
    case Mnemonic51::RET: case Mnemonic51::RETI: case Mnemonic51::SJMP: case Mnemonic51::JMP:
    case Mnemonic51::JZ: case Mnemonic51::JNZ: case Mnemonic51::JC: case Mnemonic51::JNC:
    case Mnemonic51::JB: case Mnemonic51::JNB: case Mnemonic51::JBC: case Mnemonic51::CJNE:
    case Mnemonic51::DJNZ:
        return true;
    default:
        return false;
    }
}

// Opcodes whose direct operand k (in source order) is written.
bool writesDirect(const isa::Op51& e, int k)
{
    // For MOV and the logic operations only the first operand is a destination. For INC, DEC, XCH,
    // POP and DJNZ the direct operand is always both read and written.
    if (e.operand[k] != Operand51::Direct)
        return false;
    switch (e.mnemonic) {
    case Mnemonic51::MOV: case Mnemonic51::ORL: case Mnemonic51::ANL: case Mnemonic51::XRL:
        return k == 0;
    case Mnemonic51::INC: case Mnemonic51::DEC: case Mnemonic51::XCH: case Mnemonic51::POP:
    case Mnemonic51::DJNZ:
        return true;
    default:
        return false;
    }
}

// Owns a simulator that runs each candidate instruction as it is generated. An instruction is kept
// only if attempt accepts it; otherwise it is rolled back. All sequences of a batch share this one
// code memory, which is later written out whole as the hex file.
class Generator {
public:
    explicit Generator(unsigned seed) : rng_(seed)
    {
        m_.Reset51();
        // The pool of straight-line opcodes: every defined opcode that is neither a control
        // transfer nor MOVC.
        for (int op = 0; op < 256; ++op) {
            const auto& e = isa::opcode51(static_cast<std::uint8_t>(op));
            if (!e.defined() || isControl(e.mnemonic) || e.mnemonic == Mnemonic51::MOVC)
                continue;
            straight_.push_back(op);
        }
        // Six 16-bit values per generator feed DPTR, P2 and half of the Imm16 operands. As a
        // result, the same external RAM addresses come up again and again.
        for (int i = 0; i < 6; ++i)
            pool_.push_back(static_cast<int>(rng_() & 0xFFFF));
        put(kTimer0Vector, {0x05, 0x7E, 0x32}); // INC 7EH | RETI
        put(kTimer1Vector, {0x05, 0x7F, 0x32}); // INC 7FH | RETI
    }

    sim::EmulatorCore& machine() { return m_; }
    const sim::EmulatorCore& machine() const { return m_; }
    std::vector<Sequence> sequences;
    // Set when an instruction that was already kept can no longer be undone, leaving the code and
    // the recorded steps out of step with each other.
    bool broken = false;
    int episodes = 0;

    // Fills one 128-byte region at a time, from 0100H up to 0FF80H. That gives 510 sequences per
    // batch and 3060 over six batches.
    void generateBatch()
    {
        for (int start = kFirstRegion; start + kRegion <= 0x10000; start += kRegion)
            sequences.push_back(generate(start));
    }

private:
    sim::EmulatorCore m_;
    std::mt19937 rng_;
    std::vector<int> straight_;
    std::vector<int> pool_;
    // Valid only while generate runs. record appends to the sequence it points at.
    Sequence* seq_ = nullptr;
    // Cleared for each sequence. std::set keeps the addresses sorted, which matches the order of
    // the XRAM dumps.
    std::set<int> written_;

    // Returns a value in [0, n); n must be positive.
    int rnd(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
    std::uint8_t& ram(int a) { return m_.InternalRam[static_cast<std::size_t>(a)]; }
    int parityOfA() { return sim::kParity[ram(reg::ACC)]; }
    // PSW bits 3–4 choose the bank. For example, PSW 10H gives bank 2, so R3 is at 13H.
    int rAddr(int n) { return ((ram(reg::PSW) >> 3) & 3) * 8 + n; }

    void put(int address, const std::vector<int>& bytes)
    {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            m_.CodeMemory[static_cast<std::size_t>(address) + i] = static_cast<std::uint8_t>(bytes[i]);
    }

    void record(std::int32_t before)
    {
        seq_->pcBefore.push_back(before);
        seq_->steps.push_back(State::of(m_));
    }

    // Sets up random state, then grows the code where execution actually goes, one accepted
    // instruction at a time. It ends the sequence with SJMP $ and collects the final XRAM values.
    Sequence generate(int start)
    {
        Sequence s;
        seq_ = &s;
        written_.clear();
        s.start = start;
        for (int a = 0; a < 0x80; ++a)
            ram(a) = static_cast<std::uint8_t>(rng_());
        // In three cases out of four, R0 and R1 of a bank get values below 80H, so @Ri
        // instructions mostly pass fits.
        for (int bank = 0; bank < 4; ++bank)
            for (int i = 0; i < 2; ++i)
                if (rnd(4) != 0)
                    ram(bank * 8 + i) = static_cast<std::uint8_t>(rng_() & 0x7F);
        ram(reg::ACC) = static_cast<std::uint8_t>(rng_());
        ram(reg::B) = static_cast<std::uint8_t>(rng_());
        // Bit 0 of PSW is set to the parity of A, because s51 recomputes P only when A changes.
        ram(reg::PSW) = static_cast<std::uint8_t>((rng_() & 0xFE) | static_cast<unsigned>(parityOfA()));
        // SP is placed between 08H and 57H.
        ram(reg::SP) = static_cast<std::uint8_t>(0x08 + rnd(0x50));
        const int dptr = pool_[static_cast<std::size_t>(rnd(static_cast<int>(pool_.size())))];
        ram(reg::DPH) = static_cast<std::uint8_t>(dptr >> 8);
        ram(reg::DPL) = static_cast<std::uint8_t>(dptr);
        ram(reg::P2) = static_cast<std::uint8_t>(pool_[static_cast<std::size_t>(rnd(static_cast<int>(pool_.size())))] >> 8);
        s.p2 = ram(reg::P2);
        m_.PC = start;
        // Snapshots the state after every register is set, which is exactly the state the s51
        // script loads.
        s.init = State::of(m_);

        int cursor = start;
        const int limit = start + kMainBytes;
        int routine = start + 96;
        int calls = 0;
        // A sequence aims for 4 to 17 instructions.
        const int wanted = 4 + rnd(14);
        // Keeps at least 12 bytes before the limit: room for the longest generated piece plus the
        // closing SJMP.
        for (int n = 0; n < wanted && cursor + 12 <= limit && s.steps.size() < kMaxSteps && !broken; ++n) {
            bool placed = false;
            for (int attempt = 0; attempt < 60 && !placed; ++attempt) {
                // Out of 104 values: 58 straight-line, 18 branch, 4 self-loop, 4 long jump, 3
                // indirect jump and 6 call. Once two calls exist, values 87–92 fall through to
                // setStack, so stack setups take their place.
                const int kind = rnd(104);
                if (kind < 58)
                    placed = straightLine(cursor, false);
                else if (kind < 76)
                    placed = branch(cursor);
                else if (kind < 80)
                    placed = loopOnItself(cursor);
                else if (kind < 84)
                    placed = longJump(cursor);
                else if (kind < 87)
                    placed = jumpIndirect(cursor);
                else if (kind < 93 && calls < 2)
                    placed = call(cursor, routine, calls);
                else if (kind < 96)
                    placed = setStack(cursor);
                else if (kind < 100)
                    placed = switchBank(cursor);
                else
                    placed = interruptEpisode(cursor, limit);
            }
            // After 60 failed attempts the sequence ends early.
            if (!placed)
                break;
            // The next instruction is placed wherever control went, so the code is laid out in the
            // order it runs.
            cursor = m_.PC;
        }
        put(cursor, {0x80, 0xFE});
        for (int a : written_)
            s.xram.emplace_back(a, m_.ExternalRam[static_cast<std::size_t>(a)]);
        seq_ = nullptr;
        return s;
    }

    // Runs the bytes at PC; undoes them when they fail or leave the common
    // ground. 'expected' lists the PCs allowed afterwards.
    bool attempt(int at, const std::vector<int>& bytes, std::initializer_list<std::int32_t> expected,
                 bool inRoutine, bool bankSwitchAllowed = false)
    {
        // Snapshots everything the run can change, so that a rejected instruction leaves no trace.
        const auto iram = m_.InternalRam;
        std::vector<std::uint8_t> code(bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i)
            code[i] = m_.CodeMemory[static_cast<std::size_t>(at) + i];
        int xramAddress = -1;
        const int op = bytes[0];
        // MOVX @DPTR,A (F0H) and MOVX @R0/@R1,A (F2H/F3H) are the writes whose target byte has to
        // be saved. For @Ri, P2 supplies the high byte of the address.
        if (op == 0xF0)
            xramAddress = ram(reg::DPH) * 256 + ram(reg::DPL);
        else if (op == 0xF2 || op == 0xF3)
            xramAddress = ram(reg::P2) * 256 + ram(rAddr(op & 1));
        const std::uint8_t oldXram = xramAddress >= 0 ? m_.ExternalRam[static_cast<std::size_t>(xramAddress)] : 0;

        put(at, bytes);
        m_.PC = at;
        const Fault f = m_.Exec51();
        const std::uint8_t sp = ram(reg::SP);
        // After the run, SP must stay within 01H–7DH.
        bool ok = f == Fault::None && sp >= 0x01 && sp <= 0x7D;
        ok = ok && std::find(expected.begin(), expected.end(), m_.PC) != expected.end();
        // The bank may change only when the caller allows it, because s51 switches banks only on a
        // byte write of PSW.
        ok = ok && (bankSwitchAllowed || ((ram(reg::PSW) ^ iram[reg::PSW]) & 0x18) == 0);
        // Inside a routine, SP must come back to its value before the instruction and the two
        // bytes at and below the top must be unchanged. This keeps the return address intact for
        // the RET.
        if (inRoutine) {
            const int top = iram[reg::SP];
            ok = ok && sp == top && ram(top) == iram[static_cast<std::size_t>(top)]
                && ram(top - 1) == iram[static_cast<std::size_t>(top - 1)];
        }
        // The rollback restores internal RAM, PC, the overwritten code bytes and any XRAM byte, in
        // that order.
        if (!ok) {
            m_.InternalRam = iram;
            m_.PC = at;
            for (std::size_t i = 0; i < code.size(); ++i)
                m_.CodeMemory[static_cast<std::size_t>(at) + i] = code[i];
            if (xramAddress >= 0)
                m_.ExternalRam[static_cast<std::size_t>(xramAddress)] = oldXram;
            return false;
        }
        if (xramAddress >= 0)
            written_.insert(xramAddress);
        record(at);
        return true;
    }

    // Three times in four it picks a low RAM address. Otherwise it picks one of A, B, DPL, DPH or
    // PSW. PSW is re-drawn unless it is the destination of a MOV or a source outside ADD, ADDC and
    // SUBB.
    int pickDirect(const isa::Op51& e, int k)
    {
        const bool dest = writesDirect(e, k);
        for (;;) {
            if (rnd(100) < 75)
                return rnd(0x80);
            static const int sfrs[] = {reg::ACC, reg::B, reg::DPL, reg::DPH, reg::PSW};
            const int a = sfrs[rnd(5)];
            if (a != reg::PSW)
                return a;
            // PSW only as the destination of a MOV or the source of a non-arithmetic read.
            if (dest && e.mnemonic == Mnemonic51::MOV)
                return a;
            if (!dest && e.mnemonic != Mnemonic51::ADD && e.mnemonic != Mnemonic51::ADDC
                && e.mnemonic != Mnemonic51::SUBB)
                return a;
        }
    }

    // Six times in ten it picks a bit in 20H–2FH. Otherwise it picks a bit of A, B or PSW. RS0
    // (D3H) and RS1 (D4H) are never chosen, and P (D0H) is never chosen when the bit is written.
    int pickBit(bool written)
    {
        for (;;) {
            if (rnd(100) < 60)
                return rnd(0x80);
            static const int bases[] = {0xE0, 0xF0, 0xD0};
            const int b = bases[rnd(3)] + rnd(8);
            if (b == 0xD3 || b == 0xD4 || (written && b == 0xD0))
                continue;
            return b;
        }
    }

    // Operand bytes for the fields of an opcode; rel fields get 'rel'.
    std::vector<int> encode(int op, int rel)
    {
        // Operand bytes go at the offsets in e.at. An offset of 0 marks an operand with no byte,
        // such as A or Rn. Each Imm16 value fills two bytes, high byte first.
        const auto& e = isa::opcode51(static_cast<std::uint8_t>(op));
        std::vector<int> bytes(static_cast<std::size_t>(e.length), 0);
        bytes[0] = op;
        const bool bitWritten = e.mnemonic == Mnemonic51::CLR || e.mnemonic == Mnemonic51::SETB
            || e.mnemonic == Mnemonic51::CPL || e.mnemonic == Mnemonic51::JBC
            || (e.mnemonic == Mnemonic51::MOV && e.operand[0] == Operand51::Bit);
        for (int k = 0; k < e.count; ++k) {
            const int at = e.at[k];
            if (at == 0)
                continue;
            switch (e.operand[k]) {
            case Operand51::Imm8: bytes[at] = static_cast<int>(rng_() & 0xFF); break;
            case Operand51::Imm16: {
                const int v = rnd(2) ? pool_[static_cast<std::size_t>(rnd(static_cast<int>(pool_.size())))]
                                     : static_cast<int>(rng_() & 0xFFFF);
                bytes[at] = v >> 8;
                bytes[at + 1] = v & 0xFF;
                break;
            }
            case Operand51::Direct: bytes[at] = pickDirect(e, k); break;
            case Operand51::Bit: case Operand51::NotBit: bytes[at] = pickBit(bitWritten); break;
            case Operand51::Rel: bytes[at] = rel; break;
            default: break;
            }
        }
        return bytes;
    }

    // What an instruction needs of the state before it runs.
    bool fits(const std::vector<int>& bytes)
    {
        // Rejects instructions whose result on s51 would differ only because of the current state.
        // It is checked before the instruction runs.
        const int op = bytes[0];
        const auto& e = isa::opcode51(static_cast<std::uint8_t>(op));
        // Any @Ri other than MOVX must point below 80H, since the upper internal RAM is outside
        // the compared range.
        for (int k = 0; k < e.count; ++k)
            if (e.operand[k] == Operand51::AtRi && e.mnemonic != Mnemonic51::MOVX && ram(rAddr(e.reg)) >= 0x80)
                return false;
        if (op == 0x84 && ram(reg::B) == 0)
            return false;
        // PUSH needs SP at most 7CH, so the pushed byte lands at or below 7DH.
        if (op == 0xC0 && ram(reg::SP) > 0x7C)
            return false;
        // POP may not target SP, and SP must lie within 02H–7FH.
        if (op == 0xD0 && (bytes[1] == reg::SP || ram(reg::SP) < 0x02 || ram(reg::SP) > 0x7F))
            return false;
        // A byte moved into PSW: its P must already be the parity of A.
        int toPsw = -1;
        // Works out the byte each MOV form would store into PSW. In 85H (MOV dir,dir) the source
        // comes first, so the destination is bytes[2]. The @Ri form reads through the current
        // register.
        switch (op) {
        case 0x75: if (bytes[1] == reg::PSW) toPsw = bytes[2]; break;
        case 0x85: if (bytes[2] == reg::PSW) toPsw = ram(bytes[1]); break;
        case 0x86: case 0x87: if (bytes[1] == reg::PSW) toPsw = ram(ram(rAddr(op & 1))); break;
        case 0x88: case 0x89: case 0x8A: case 0x8B: case 0x8C: case 0x8D: case 0x8E: case 0x8F:
            if (bytes[1] == reg::PSW) toPsw = ram(rAddr(op & 7));
            break;
        case 0xF5: if (bytes[1] == reg::PSW) toPsw = ram(reg::ACC); break;
        default: break;
        }
        return toPsw < 0 || (toPsw & 1) == parityOfA();
    }

    // Flags MOVs into PSW, the only kind of instruction allowed to switch banks.
    static bool movesToPsw(const std::vector<int>& bytes)
    {
        const int op = bytes[0];
        return ((op == 0x75 || (op >= 0x86 && op <= 0x8F) || op == 0xF5) && bytes[1] == reg::PSW)
            || (op == 0x85 && bytes[2] == reg::PSW);
    }

    bool straightLine(int at, bool inRoutine)
    {
        const int op = straight_[static_cast<std::size_t>(rnd(static_cast<int>(straight_.size())))];
        // Inside a routine, PUSH and POP are rejected, because they would move SP off the return
        // address.
        if (inRoutine && (op == 0xC0 || op == 0xD0))
            return false;
        const std::vector<int> bytes = encode(op, 0);
        if (!fits(bytes))
            return false;
        const int length = static_cast<int>(bytes.size());
        return attempt(at, bytes, {at + length}, inRoutine, movesToPsw(bytes));
    }

    // Draws a conditional jump, SJMP, JB/JNB/JBC, CJNE or DJNZ, each with a forward rel of 0–6.
    // Both outcomes land on fresh bytes. For B8H and D8H it adds a random register number.
    bool branch(int at)
    {
        static const int ops[] = {0x40, 0x50, 0x60, 0x70, 0x80, 0x20, 0x30, 0x10, 0xB4, 0xB5, 0xB6, 0xB7,
                                  0xB8, 0xD5, 0xD8};
        int op = ops[rnd(static_cast<int>(std::size(ops)))];
        if (op == 0xB8 || op == 0xD8)
            op += rnd(8); // any register
        const int skip = rnd(7);
        std::vector<int> bytes = encode(op, skip);
        // Half of the compares meet their operand, to take the equal path.
        if ((op == 0xB4 || (op >= 0xB6 && op <= 0xBF)) && rnd(2)) {
            if (op == 0xB4)
                bytes[1] = ram(reg::ACC);
            else if (op < 0xB8 && ram(rAddr(op & 1)) < 0x80)
                bytes[1] = ram(ram(rAddr(op & 1)));
            else if (op >= 0xB8)
                bytes[1] = ram(rAddr(op & 7));
        }
        if (!fits(bytes))
            return false;
        const int next = at + static_cast<int>(bytes.size());
        // If skip is 0, both outcomes are the same address.
        return attempt(at, bytes, {next, next + skip}, false);
    }

    // DJNZ on itself, after a MOV that gives it one to four turns.
    bool loopOnItself(int at)
    {
        // First loads a count of 1–4 into Rn or a low RAM byte. Then DJNZ with rel FEH (two-byte
        // form) or FDH (three-byte form) branches back onto itself, and each turn is recorded as
        // its own step.
        const int count = 1 + rnd(4);
        std::vector<int> bytes;
        if (rnd(2)) {
            const int n = rnd(8);
            if (!attempt(at, {0x78 + n, count}, {at + 2}, false))
                return false;
            bytes = {0xD8 + n, 0xFE};
        } else {
            const int dir = rnd(0x80);
            if (!attempt(at, {0x75, dir, count}, {at + 3}, false))
                return false;
            bytes = {0xD5, dir, 0xFD};
        }
        at = m_.PC;
        const int next = at + static_cast<int>(bytes.size());
        // Once the count has been kept it cannot be rolled back, so a rejected DJNZ marks the
        // generator broken.
        if (!attempt(at, bytes, {at, next}, false)) {
            broken = true;
            return false;
        }
        // Runs the remaining turns directly. Each turn is a separate s51 step.
        while (m_.PC == at) {
            if (m_.Exec51() != Fault::None) {
                broken = true;
                return false;
            }
            record(at);
        }
        return true;
    }

    bool longJump(int at)
    {
        const bool absolute = rnd(2);
        // The target lies 0–6 bytes past the jump. If an AJMP target falls in another 2K page than
        // the next instruction, the jump lands elsewhere and attempt rejects it.
        const int target = at + (absolute ? 2 : 3) + rnd(7);
        std::vector<int> bytes;
        if (absolute)
            bytes = {0x01 | (((target >> 8) & 7) << 5), target & 0xFF};
        else
            bytes = {0x02, target >> 8, target & 0xFF};
        return attempt(at, bytes, {target}, false);
    }

    bool jumpIndirect(int at)
    {
        const int target = at + 4 + rnd(7);
        // Chooses DPTR so that A+DPTR hits the target. For example, A=20H with target 0110H gives
        // DPTR 00F0H.
        const int dptr = (target - ram(reg::ACC)) & 0xFFFF;
        if (!attempt(at, {0x90, dptr >> 8, dptr & 0xFF}, {at + 3}, false))
            return false;
        // The MOV DPTR has already been kept, so a rejected JMP marks the generator broken.
        broken = broken || !attempt(at + 3, {0x73}, {target}, false);
        return !broken;
    }

    bool call(int at, int& routine, int& calls)
    {
        // SP at most 7BH keeps the two return-address bytes at or below 7DH.
        if (ram(reg::SP) > 0x7B)
            return false;
        // ACALL takes 2 bytes and LCALL takes 3. The address after the call is both the return
        // address and the next cursor.
        const int next = at + (rnd(2) ? 2 : 3);
        std::vector<int> bytes;
        if (next == at + 2)
            bytes = {0x11 | (((routine >> 8) & 7) << 5), routine & 0xFF};
        else
            bytes = {0x12, routine >> 8, routine & 0xFF};
        if (!attempt(at, bytes, {routine}, false))
            return false;
        int cursor = routine;
        // The routine body has 0–3 straight-line instructions. Each is checked with inRoutine so
        // it cannot disturb the return address.
        const int body = rnd(4);
        for (int i = 0; i < body; ++i) {
            bool placed = false;
            for (int t = 0; t < 60 && !placed; ++t)
                placed = straightLine(cursor, true);
            if (!placed)
                break;
            cursor = m_.PC;
        }
        if (!attempt(cursor, {rnd(2) ? 0x22 : 0x32}, {next}, false)) {
            broken = true; // the routine keeps its return address, so this is a fault of the generator
            return false;
        }
        // The next call gets a routine 16 bytes further on.
        routine += 16;
        ++calls;
        return true;
    }

    bool setStack(int at)
    {
        // Loads SP with a value in 08H–67H.
        return attempt(at, {0x75, reg::SP, 0x08 + rnd(0x60)}, {at + 3}, false);
    }

    bool switchBank(int at)
    {
        // Keeps P equal to the parity of A, as fits requires of any byte moved into PSW.
        const int value = (static_cast<int>(rng_()) & 0xFE) | parityOfA();
        return attempt(at, {0x75, reg::PSW, value}, {at + 3}, false, true);
    }

    // One step as s51 counts it: the instruction at PC and, when its end
    // accepts an interrupt, the first instruction of the routine.
    bool s51Step()
    {
        // The single call to record covers both instructions, which is how the count stays at one
        // step for each s51 step.
        const std::int32_t at = m_.PC;
        if (m_.Exec51() != Fault::None)
            return false;
        if ((m_.PC == kTimer0Vector || m_.PC == kTimer1Vector) && m_.Exec51() != Fault::None)
            return false;
        record(at);
        return true;
    }

    // Runs one instruction of an episode and the routines it lets in.
    void episodeStep(int& at, const std::vector<int>& bytes)
    {
        // The bytes go at the episode cursor, which then advances past them.
        put(at, bytes);
        m_.PC = at;
        at += static_cast<int>(bytes.size());
        bool ok = s51Step();
        // Keeps stepping while PC is inside the vector routines below 0100H. Control must then
        // come back exactly to the byte after this instruction.
        while (ok && m_.PC < kFirstRegion)
            ok = s51Step();
        broken = broken || !ok || m_.PC != at;
    }

    bool interruptEpisode(int at, int limit)
    {
        // An episode needs 20 bytes of room and SP at most 78H, so that a routine's return address
        // fits below 7DH.
        if (at + 20 > limit || ram(reg::SP) > 0x78)
            return false;
        // 8AH sets EA (80H), ET1 (08H) and ET0 (02H).
        constexpr int on = 0x8A; // EA, ET1, ET0
        const int n = rnd(8);
        // A scratch byte in 30H–7DH, used by the direct-address writes and fillers.
        const int d = 0x30 + rnd(0x4E);
        // Ways to write IE, each ending with IE = 8AH.
        const std::vector<std::vector<int>> writes[] = {
            {{0x75, reg::IE, on}},
            {{0x43, reg::IE, on}},
            {{0x63, reg::IE, on}},
            {{0x74, on}, {0x42, reg::IE}},
            {{0x74, on}, {0xF5, reg::IE}},
            {{0x78 + n, on}, {0x88 + n, reg::IE}},
            {{0x75, d, on}, {0x85, d, reg::IE}},
            {{0x74, on}, {0xC5, reg::IE}},
            {{0x74, on}, {0xC0, reg::ACC}, {0xD0, reg::IE}},
            {{0x75, reg::IE, on - 1}, {0x05, reg::IE}},
            {{0x75, reg::IE, on + 1}, {0x15, reg::IE}},
            {{0x75, reg::IE, on + 1}, {0xD5, reg::IE, 0x00}},
            {{0x75, reg::IE, on & 0x7F}, {0x43, reg::IE, 0x80}},
            {{0x75, reg::IE, on}, {0x75, reg::IE, on}},
        };
        // Instructions of the main program between the acceptances.
        const std::vector<int> fillers[] = {
            {0x00}, {0x04}, {0xB3}, {0xF4}, {0xC4}, {0x08 + n}, {0x78 + n, rnd(256)},
            {0x24, rnd(256)}, {0x05, d},
        };
        // Bit 0 sets TF0 (8DH) and bit 1 sets TF1 (8FH). At least one request is always pending.
        const int requests = 1 + rnd(3); // TF0, TF1 or both
        if (requests & 1)
            episodeStep(at, {0xD2, 0x8D});
        if (requests & 2)
            episodeStep(at, {0xD2, 0x8F});
        for (const auto& bytes : writes[rnd(static_cast<int>(std::size(writes)))])
            episodeStep(at, bytes);
        for (int k = 2 + rnd(2); k > 0; --k)
            episodeStep(at, fillers[rnd(static_cast<int>(std::size(fillers)))]);
        // Clearing IE closes the episode, so later code runs with no interrupts.
        episodeStep(at, {0x75, reg::IE, 0x00});
        ++episodes;
        return !broken;
    }
};

// --- the s51 side ------------------------------------------------------------

QString hex2(int v) { return QStringLiteral("0x%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')); }

// Builds the s51 script. It loads the hex file once and zeroes XRAM. For each sequence it prints a
// numeric sentinel, loads PC, low RAM and SFRs, then issues one step plus a RAM dump for every
// recorded step, and finally dumps each written XRAM byte. parseOutput relies on this exact order.
QString commandsFor(const std::vector<Sequence>& seqs)
{
    QString c;
    c += QStringLiteral("file \"batch.hex\"\nfill xram 0 0xffff 0\n");
    for (std::size_t k = 0; k < seqs.size(); ++k) {
        const Sequence& s = seqs[k];
        // The sentinel 1000000+k prints as a seven-digit number starting with 1, which
        // parseOutput's pattern recognises.
        c += QStringLiteral("expression %1\n").arg(1000000 + static_cast<int>(k));
        c += QStringLiteral("pc 0x%1\n").arg(s.start, 4, 16, QLatin1Char('0'));
        c += QStringLiteral("set memory iram 0");
        for (int a = 0; a < 128; ++a)
            c += QLatin1Char(' ') + hex2(s.init.iram[static_cast<std::size_t>(a)]);
        c += QLatin1Char('\n');
        // SFR addresses: E0H A, F0H B, D0H PSW, 81H SP, 82H DPL, 83H DPH, A0H P2.
        const std::pair<int, int> sfrs[] = {{0xE0, s.init.a}, {0xF0, s.init.b}, {0xD0, s.init.psw},
                                            {0x81, s.init.sp}, {0x82, s.init.dpl}, {0x83, s.init.dph},
                                            {0xA0, s.p2}};
        for (const auto& [a, v] : sfrs)
            c += QStringLiteral("set memory sfr %1 %2\n").arg(hex2(a), hex2(v));
        for (std::size_t i = 0; i < s.steps.size(); ++i)
            c += QStringLiteral("step\ndump /x iram 0 0x7f 128\n");
        for (const auto& [a, v] : s.xram)
            c += QStringLiteral("dump /x xram 0x%1 0x%1 1\n").arg(a, 4, 16, QLatin1Char('0'));
    }
    c += QStringLiteral("quit\n");
    return c;
}

// haveIram stays false until a RAM dump line with at least 128 bytes is read for this step.
struct S51Step {
    State state;
    bool haveIram = false;
};

struct S51Sequence {
    std::vector<S51Step> steps;
    std::vector<std::pair<int, int>> xram;
};

// Reads the output line by line. A sentinel selects the sequence, each "Stop at" line opens a new
// step, and the register and dump lines that follow fill that step in. Lines seen before a
// sentinel, or before the first step of a sequence, are ignored.
std::vector<S51Sequence> parseOutput(const QString& out, std::size_t count)
{
    static const QRegularExpression sentinel(QStringLiteral("^(1\\d{6})$"));
    static const QRegularExpression stop(QStringLiteral("^Stop at 0x([0-9a-f]+):"));
    static const QRegularExpression accB(QStringLiteral("ACC= 0x([0-9a-f]{2}).*B= 0x([0-9a-f]{2})"));
    static const QRegularExpression psw(QStringLiteral("PSW= 0x([0-9a-f]{2})"));
    static const QRegularExpression sp(QStringLiteral("^SP 0x([0-9a-f]{2})"));
    static const QRegularExpression dptr(QStringLiteral("DPTR= 0x([0-9a-f]{4})"));
    static const QRegularExpression xram(QStringLiteral("^0x([0-9a-f]{4}) ([0-9a-f]{2})\\b"));
    std::vector<S51Sequence> seqs(count);
    S51Sequence* cur = nullptr;
    const QStringList lines = out.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed().isEmpty() ? QString() : raw;
        if (line.isEmpty())
            continue;
        if (auto mt = sentinel.match(line); mt.hasMatch()) {
            const std::size_t k = static_cast<std::size_t>(mt.captured(1).toInt() - 1000000);
            // A sentinel out of range disables collection until the next valid sentinel.
            cur = k < count ? &seqs[k] : nullptr;
            continue;
        }
        if (!cur)
            continue;
        if (auto mt = stop.match(line); mt.hasMatch()) {
            cur->steps.emplace_back();
            cur->steps.back().state.pc = mt.captured(1).toInt(nullptr, 16);
            continue;
        }
        // XRAM lines have a four-digit address, so the two-digit "0x00 " RAM dump line does not
        // match here.
        if (auto mt = xram.match(line); mt.hasMatch()) {
            cur->xram.emplace_back(mt.captured(1).toInt(nullptr, 16), mt.captured(2).toInt(nullptr, 16));
            continue;
        }
        if (cur->steps.empty())
            continue;
        State& st = cur->steps.back().state;
        if (auto mt = accB.match(line); mt.hasMatch()) {
            st.a = static_cast<std::uint8_t>(mt.captured(1).toInt(nullptr, 16));
            st.b = static_cast<std::uint8_t>(mt.captured(2).toInt(nullptr, 16));
        }
        if (auto mt = psw.match(line); mt.hasMatch())
            st.psw = static_cast<std::uint8_t>(mt.captured(1).toInt(nullptr, 16));
        if (auto mt = sp.match(line); mt.hasMatch())
            st.sp = static_cast<std::uint8_t>(mt.captured(1).toInt(nullptr, 16));
        if (auto mt = dptr.match(line); mt.hasMatch()) {
            const int v = mt.captured(1).toInt(nullptr, 16);
            st.dph = static_cast<std::uint8_t>(v >> 8);
            st.dpl = static_cast<std::uint8_t>(v);
        }
        // The internal RAM dump starts at 0x00 and holds all 128 bytes on one line.
        if (line.startsWith(QLatin1String("0x00 "))) {
            const QStringList bytes = line.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (bytes.size() >= 128) {
                for (int a = 0; a < 128; ++a)
                    st.iram[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(bytes[a].toInt(nullptr, 16));
                cur->steps.back().haveIram = true;
            }
        }
    }
    return seqs;
}

std::string describe(const State& s)
{
    std::ostringstream os;
    os << std::hex << std::uppercase << "PC=" << s.pc << " A=" << int(s.a) << " B=" << int(s.b)
       << " PSW=" << int(s.psw) << " SP=" << int(s.sp) << " DPTR=" << (s.dph * 256 + s.dpl);
    return os.str();
}

// First difference of one step, empty when none.
std::string difference(const State& ours, const S51Step& theirs)
{
    // Registers are compared first. Only after they all match does the comparison move on to the
    // 128 RAM bytes, and it reports the first byte that differs.
    const State& t = theirs.state;
    if (ours.pc != t.pc || ours.a != t.a || ours.b != t.b || ours.psw != t.psw || ours.sp != t.sp
        || ours.dpl != t.dpl || ours.dph != t.dph)
        return "registers: simulator " + describe(ours) + ", s51 " + describe(t);
    if (!theirs.haveIram)
        return "s51 printed no internal RAM";
    for (int a = 0; a < 128; ++a) {
        if (ours.iram[static_cast<std::size_t>(a)] != t.iram[static_cast<std::size_t>(a)]) {
            std::ostringstream os;
            os << std::hex << std::uppercase << "internal RAM " << a << ": simulator "
               << int(ours.iram[static_cast<std::size_t>(a)]) << ", s51 " << int(t.iram[static_cast<std::size_t>(a)]);
            return os.str();
        }
    }
    return {};
}

TEST(DifferentialS51, GeneratedSequencesMatchStepByStep)
{
    ASSERT_FALSE(s51::executable().isEmpty())
        << "s51 is not installed (Debian package sdcc-ucsim; scripts/setup.sh installs it)";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());

    std::vector<std::unique_ptr<Generator>> batches;
    std::vector<std::unique_ptr<QProcess>> runs;
    QStringList commandFiles;
    // Fixed seeds make every batch repeat exactly from run to run.
    for (int b = 0; b < kBatches; ++b) {
        auto g = std::make_unique<Generator>(0x51D1F000u + static_cast<unsigned>(b));
        g->generateBatch();
        ASSERT_FALSE(g->broken) << "the generator lost track of its own code";
        const QString dir = root.filePath(QStringLiteral("batch%1").arg(b));
        ASSERT_TRUE(QDir().mkpath(dir));
        QFile hex(dir + QStringLiteral("/batch.hex"));
        ASSERT_TRUE(hex.open(QIODevice::WriteOnly));
        // The whole 64K code memory is written, covering every sequence and both vector routines.
        hex.write(s51::intelHex(g->machine().CodeMemory.data(), {{0, 0x10000}}));
        hex.close();
        QFile cmd(dir + QStringLiteral("/commands.txt"));
        ASSERT_TRUE(cmd.open(QIODevice::WriteOnly));
        cmd.write(commandsFor(g->sequences).toLatin1());
        cmd.close();
        commandFiles.append(cmd.fileName());
        auto p = std::make_unique<QProcess>();
        // All s51 processes are started before any is waited on, so they run at the same time.
        s51::start(*p, cmd.fileName());
        ASSERT_TRUE(p->waitForStarted(10000)) << "s51 did not start";
        runs.push_back(std::move(p));
        batches.push_back(std::move(g));
    }

    std::size_t sequences = 0;
    std::size_t steps = 0;
    int episodes = 0;
    int failures = 0;
    for (int b = 0; b < kBatches; ++b) {
        QProcess& p = *runs[static_cast<std::size_t>(b)];
        ASSERT_TRUE(p.waitForFinished(240000)) << "s51 did not finish";
        const Generator& g = *batches[static_cast<std::size_t>(b)];
        episodes += g.episodes;
        const auto theirs = parseOutput(s51::output(commandFiles[b]), g.sequences.size());
        // Comparison stops after ten failing sequences.
        for (std::size_t k = 0; k < g.sequences.size() && failures < 10; ++k) {
            const Sequence& s = g.sequences[k];
            const S51Sequence& t = theirs[k];
            ++sequences;
            steps += s.steps.size();
            std::string diff;
            std::size_t at = 0;
            // A step-count mismatch is reported instead of the per-step comparison, so t.steps is
            // indexed only when both lists have the same length.
            if (t.steps.size() != s.steps.size()) {
                diff = "s51 reported " + std::to_string(t.steps.size()) + " steps, simulator made "
                    + std::to_string(s.steps.size());
            }
            for (; diff.empty() && at < s.steps.size(); ++at)
                diff = difference(s.steps[at], t.steps[at]);
            if (diff.empty() && t.xram != s.xram)
                diff = "external RAM written differs";
            if (!diff.empty()) {
                ++failures;
                // The loop increments at after its last comparison, so at-1 is the failing step. A
                // count mismatch leaves at at 0.
                const std::size_t i = at ? at - 1 : 0;
                ADD_FAILURE() << "batch " << b << " sequence " << k << " step " << i << " ("
                              << (i < s.pcBefore.size()
                                      ? instructionText(batches[static_cast<std::size_t>(b)]->machine(), s.pcBefore[i])
                                      : std::string("-"))
                              << "), start state " << describe(s.init) << ": " << diff;
            }
        }
    }
    // Six batches of 510 sequences give 3060.
    EXPECT_GE(sequences, 3000u);
    EXPECT_GE(episodes, 300) << "too few interrupt episodes to compare";
    RecordProperty("sequences", static_cast<int>(sequences));
    RecordProperty("steps", static_cast<int>(steps));
    RecordProperty("episodes", episodes);
    std::cout << "compared " << sequences << " sequences, " << steps << " instructions, " << episodes
              << " interrupt episodes with s51\n";
}

} // namespace
