// The instruction interpreter: one call runs the instruction at PC.
//
// Every handler fetches its operand bytes before its first write, except
// where the instruction reads a byte only on one path (the branch offsets of
// the conditional jumps, DJNZ and CJNE) and where the write comes first (the
// calls push before reading their target, MOV DPTR sets DPH before reading
// the low byte). A failing fetch, push or pop ends the instruction where it
// stands: its writes so far stay, PC keeps the value it had reached (past the
// opcode even when the opcode itself could not be read), and there is no
// parity step and no interrupt check.
//
// Every write that may land on IE or IP goes through `wr` (or WRITE_BIT and
// the stack macro), which holds interrupt acceptance for one instruction.

#include "simulator/EmulatorCore.h"

#include "isa/OpcodeTable51.h"

namespace sim {

namespace {

// Masks for bits of the local psw reference; the bit-addressed CY (D7H) is the same bit as kCY.
constexpr std::uint8_t kCY = 0x80, kAC = 0x40, kOV = 0x04;

// Instruction lengths from the shared opcode map; the undefined A5H runs
// as a one-byte instruction.
constexpr std::array<std::uint8_t, 256> makeLengths()
{
    std::array<std::uint8_t, 256> t{};
    // next = at + kLength[op], so any opcode the map leaves undefined advances PC by one.
    for (int op = 0; op < 256; ++op)
        t[op] = isa::OpcodeTable51[op].defined() ? isa::OpcodeTable51[op].length : 1;
    return t;
}
constexpr std::array<std::uint8_t, 256> kLength = makeLengths();

// The offset is signed and the sum is not wrapped: next = 0102H with r = FEH gives 0100H. A target
// below 0 or above FFFFH faults at the next fetch.
constexpr std::int32_t relTarget(std::int32_t next, std::uint8_t r)
{
    return next + static_cast<std::int8_t>(r);
}

inline void setFlag(std::uint8_t& psw, std::uint8_t mask, bool on)
{
    psw = on ? static_cast<std::uint8_t>(psw | mask) : static_cast<std::uint8_t>(psw & ~mask);
}

} // namespace

Fault EmulatorCore::Exec51()
{
    auto& ram = InternalRam;
    std::uint8_t& acc = ram[reg::ACC];
    std::uint8_t& psw = ram[reg::PSW];
    std::uint8_t& sp = ram[reg::SP];

    // Cleared first, so a hold set by this instruction lasts through its own interrupt check and
    // the window's TakeInterrupt, and ends when the next instruction starts.
    AcceptanceHeld = false;
    // The byte at a direct or indirect address, for writing.
    const auto wr = [&](std::uint8_t address) -> std::uint8_t& {
        if (address == reg::IE || address == reg::IP)
            AcceptanceHeld = true;
        return ram[address];
    };

    // Marker: column 1 of the current line becomes a blank.
    if (static_cast<std::uint32_t>(CurrentLine) < static_cast<std::uint32_t>(ListingCount)) {
        const QString& line = ListingBuffer.at(CurrentLine);
        if (line.size() >= 2 && line.at(0) != u' ')
            ListingBuffer[CurrentLine][0] = u' ';
    }

// Both a negative address and one above FFFFH fail. The return skips the parity step and the
// interrupt check.
#define FETCH(var, address)                                                                  \
    std::uint8_t var;                                                                        \
    do {                                                                                     \
        const std::int32_t a_ = (address);                                                   \
        if (static_cast<std::uint32_t>(a_) > 0xFFFF)                                         \
            return Fault::Fetch;                                                             \
        var = CodeMemory[static_cast<std::uint32_t>(a_)];                                    \
    } while (0)
// The check comes before the increment, so at SP = FFH nothing is written. Pushing through wr
// means a stack reaching A8H or B8H also holds acceptance.
#define PUSH(value)                                                                          \
    do {                                                                                     \
        if (sp == 0xFF)                                                                      \
            return Fault::StackOverflow;                                                     \
        ++sp;                                                                                \
        wr(sp) = static_cast<std::uint8_t>(value);                                           \
    } while (0)
    // Read at SP, then lower SP.
#define POP(var)                                                                             \
    std::uint8_t var = ram[sp];                                                              \
    do {                                                                                     \
        if (sp == 0)                                                                         \
            return Fault::StackUnderflow;                                                    \
        --sp;                                                                                \
    } while (0)
// R_Area also refreshes CurrentBank from PSW bits 3-4: with bank 2, R5 is address 15H.
#define RN(n) ram[R_Area(n)]
// The register's content is used as a full 8-bit address, so @Ri can reach the SFR addresses
// 80H-FFH.
#define ATRI(i) ram[ram[R_Area(i)]]
#define ATRI_W(i) wr(ram[R_Area(i)])
#define WRITE_BIT(b, value)                                                                  \
    do {                                                                                     \
        wr(bitByte(b));                                                                      \
        SetBit(b, value);                                                                    \
    } while (0)

    const std::int32_t at = PC;
    // PC moves past the opcode before the fetch, so a failing fetch at 10000H leaves PC at 10001H.
    PC = at + 1;
    FETCH(op, at);
    // The address after the instruction, by the length the opcode map gives.
    const std::int32_t next = at + kLength[op];

    // Source byte of a two-operand arithmetic form, read afresh at each step:
    // a source at PSW sees the AC just written.
    const auto add = [&](const std::uint8_t* s, int c) {
        // CY comes from the 8-bit sum and OV from CY differing from the carry into bit 7. 7FH +
        // 01H: s7 = 80H, sum = 80H, so CY = 0, OV = 1 and AC = 1.
        const int a = acc;
        setFlag(psw, kAC, ((a & 0x0F) + (*s & 0x0F) + c) > 0x0F);
        const int s7 = (a & 0x7F) + (*s & 0x7F) + c;
        const int sum = a + *s + c;
        setFlag(psw, kCY, sum > 0xFF);
        setFlag(psw, kOV, ((psw & kCY) != 0) != (s7 > 0x7F));
        acc = static_cast<std::uint8_t>(sum & 0xFF);
    };
    const auto subb = [&](const std::uint8_t* s) {
        // The borrow is computed against the source plus CY. A = 10H, source 01H, CY = 0: AC = 1
        // since 0 < 1, A = 0FH, and CY = OV = 0.
        const int a = acc;
        const int c = (psw & kCY) ? 1 : 0;
        setFlag(psw, kAC, (a & 0x0F) < ((*s & 0x0F) + c));
        const int d = *s + c;
        if (a < d) {
            acc = static_cast<std::uint8_t>(a + 0x100 - d);
            psw |= kCY;
        } else {
            acc = static_cast<std::uint8_t>(a - d);
            psw &= static_cast<std::uint8_t>(~kCY);
        }
        setFlag(psw, kOV, ((psw & kCY) != 0) != ((a & 0x7F) < ((*s & 0x7F) + c)));
    };
    const auto carry = [&]() { return (psw & kCY) ? 1 : 0; };
    // The SBUF and TL1/TH1 effects of a data move's direct destination.
    const auto movedTo = [&](std::uint8_t address, std::uint8_t value) {
        // TI is set before the hook, as the hook contract expects. The TL1 and TH1 copies feed
        // T1CountBase in UpdateDerivedFields.
        if (address == reg::SBUF) {
            SetBit(bitaddr::TI, true);
            if (hooks_)
                hooks_->sbufWrite(value);
        } else if (address == reg::TL1) {
            TL1Written = value;
        } else if (address == reg::TH1) {
            TH1Written = value;
        }
    };
    const auto movedFrom = [&](std::uint8_t address) {
        if (address == reg::SBUF && hooks_)
            hooks_->sbufRead();
    };
    // The handlers that call this before a hook let the window see the new P bit; it runs again
    // for every completed instruction at the end.
    const auto parity = [&]() { psw = static_cast<std::uint8_t>((psw & 0xFE) | kParity[acc]); };

    switch (op) {
    // --- data moves -----------------------------------------------------
    case 0x74: {
        // Immediate loads write ACC directly and leave P to the final parity step.
        FETCH(d, at + 1);
        acc = d;
        PC = next;
        break;
    }
    case 0x75: {
        // Both operand bytes are fetched before the store, so a failed fetch writes nothing.
        FETCH(dir, at + 1);
        FETCH(d, at + 2);
        wr(dir) = d;
        parity();
        movedTo(dir, d);
        PC = next;
        break;
    }
    case 0x76: case 0x77: {
        FETCH(d, at + 1);
        ATRI_W(op & 1) = d;
        PC = next;
        break;
    }
    case 0x78: case 0x79: case 0x7A: case 0x7B: case 0x7C: case 0x7D: case 0x7E: case 0x7F: {
        FETCH(d, at + 1);
        RN(op & 7) = d;
        PC = next;
        break;
    }
    case 0x85: {
        // The source byte comes first in the encoding, then the destination.
        FETCH(src, at + 1);
        FETCH(dst, at + 2);
        const std::uint8_t v = ram[src];
        wr(dst) = v;
        parity();
        movedFrom(src);
        movedTo(dst, v);
        PC = next;
        break;
    }
    case 0x86: case 0x87: {
        FETCH(dir, at + 1);
        const std::uint8_t v = ATRI(op & 1);
        wr(dir) = v;
        parity();
        movedTo(dir, v);
        PC = next;
        break;
    }
    case 0x88: case 0x89: case 0x8A: case 0x8B: case 0x8C: case 0x8D: case 0x8E: case 0x8F: {
        FETCH(dir, at + 1);
        const std::uint8_t v = RN(op & 7);
        wr(dir) = v;
        parity();
        movedTo(dir, v);
        PC = next;
        break;
    }
    case 0x90: {
        // DPH is stored before the low byte is fetched; a failing second fetch leaves DPH changed.
        FETCH(hi, at + 1);
        ram[reg::DPH] = hi;
        FETCH(lo, at + 2);
        ram[reg::DPL] = lo;
        PC = next;
        break;
    }
    case 0xA6: case 0xA7: {
        FETCH(dir, at + 1);
        ATRI_W(op & 1) = ram[dir];
        parity();
        movedFrom(dir);
        PC = next;
        break;
    }
    case 0xA8: case 0xA9: case 0xAA: case 0xAB: case 0xAC: case 0xAD: case 0xAE: case 0xAF: {
        FETCH(dir, at + 1);
        RN(op & 7) = ram[dir];
        parity();
        movedFrom(dir);
        PC = next;
        break;
    }
    case 0xE5: {
        FETCH(dir, at + 1);
        acc = ram[dir];
        parity();
        movedFrom(dir);
        PC = next;
        break;
    }
    case 0xE6: case 0xE7:
        // One-byte forms never set PC here; at + 1 already equals next.
        acc = ATRI(op & 1);
        break;
    case 0xE8: case 0xE9: case 0xEA: case 0xEB: case 0xEC: case 0xED: case 0xEE: case 0xEF:
        acc = RN(op & 7);
        break;
    case 0xF5: {
        FETCH(dir, at + 1);
        const std::uint8_t v = acc;
        wr(dir) = v;
        parity();
        movedTo(dir, v);
        PC = next;
        break;
    }
    case 0xF6: case 0xF7:
        ATRI_W(op & 1) = acc;
        break;
    case 0xF8: case 0xF9: case 0xFA: case 0xFB: case 0xFC: case 0xFD: case 0xFE: case 0xFF:
        RN(op & 7) = acc;
        break;

    // --- arithmetic -------------------------------------------------------
    case 0x04: ++acc; break;
    case 0x05: {
        FETCH(dir, at + 1);
        // The increment goes through wr, so INC IE holds acceptance.
        ++wr(dir);
        PC = next;
        break;
    }
    case 0x06: case 0x07: ++ATRI_W(op & 1); break;
    case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x0E: case 0x0F:
        ++RN(op & 7);
        break;
    case 0x14: --acc; break;
    case 0x15: {
        FETCH(dir, at + 1);
        --wr(dir);
        PC = next;
        break;
    }
    case 0x16: case 0x17: --ATRI_W(op & 1); break;
    case 0x18: case 0x19: case 0x1A: case 0x1B: case 0x1C: case 0x1D: case 0x1E: case 0x1F:
        --RN(op & 7);
        break;
    case 0x24: case 0x34: {
        FETCH(d, at + 1);
        // 34H is ADDC, which adds CY; 24H adds 0.
        add(&d, op == 0x34 ? carry() : 0);
        PC = next;
        break;
    }
    case 0x25: case 0x35: {
        FETCH(dir, at + 1);
        add(&ram[dir], op == 0x35 ? carry() : 0);
        PC = next;
        break;
    }
    // The address is passed rather than the value, so add rereads the source at each step.
    case 0x26: case 0x27: add(&ATRI(op & 1), 0); break;
    case 0x36: case 0x37: add(&ATRI(op & 1), carry()); break;
    case 0x28: case 0x29: case 0x2A: case 0x2B: case 0x2C: case 0x2D: case 0x2E: case 0x2F:
        add(&RN(op & 7), 0);
        break;
    case 0x38: case 0x39: case 0x3A: case 0x3B: case 0x3C: case 0x3D: case 0x3E: case 0x3F:
        add(&RN(op & 7), carry());
        break;
    case 0x94: {
        FETCH(d, at + 1);
        subb(&d);
        PC = next;
        break;
    }
    case 0x95: {
        FETCH(dir, at + 1);
        subb(&ram[dir]);
        PC = next;
        break;
    }
    case 0x96: case 0x97: subb(&ATRI(op & 1)); break;
    case 0x98: case 0x99: case 0x9A: case 0x9B: case 0x9C: case 0x9D: case 0x9E: case 0x9F:
        subb(&RN(op & 7));
        break;
    case 0xA3:
        // The carry goes into DPH when DPL wraps: 12FFH becomes 1300H.
        if (++ram[reg::DPL] == 0)
            ++ram[reg::DPH];
        break;
    case 0xA4: {
        // CY is always cleared. 20H * 10H = 200H gives A = 00H and B = 02H, and a nonzero B sets
        // OV.
        psw &= static_cast<std::uint8_t>(~kCY);
        const int product = acc * ram[reg::B];
        acc = static_cast<std::uint8_t>(product & 0xFF);
        ram[reg::B] = static_cast<std::uint8_t>(product >> 8);
        setFlag(psw, kOV, ram[reg::B] != 0);
        break;
    }
    case 0x84: {
        psw &= static_cast<std::uint8_t>(~kCY);
        const std::uint8_t b = ram[reg::B];
        // With B = 0, OV is set and A and B keep their values.
        if (b == 0) {
            psw |= kOV;
        } else {
            psw &= static_cast<std::uint8_t>(~kOV);
            const std::uint8_t a = acc;
            acc = static_cast<std::uint8_t>(a / b);
            ram[reg::B] = static_cast<std::uint8_t>(a % b);
        }
        break;
    }
    case 0xD4: {
        // A = 9BH with AC and CY clear: the low nibble B > 9 gives A1H, then the high nibble A > 9
        // gives 101H, so CY is set and A = 01H. CY is only ever set here, never cleared.
        if ((psw & kAC) || (acc & 0x0F) > 9) {
            const int t = acc + 0x06;
            if (t > 0xFF)
                psw |= kCY;
            acc = static_cast<std::uint8_t>(t & 0xFF);
        }
        if ((psw & kCY) || (acc >> 4) > 9) {
            const int t = acc + 0x60;
            if (t > 0xFF)
                psw |= kCY;
            acc = static_cast<std::uint8_t>(t & 0xFF);
        }
        break;
    }

    // --- logical and rotate ------------------------------------------------
#define LOGIC_GROUP(base, OP)                                                                \
    case base + 2: {                                                                         \
        FETCH(dir, at + 1);                                                                  \
        wr(dir) = static_cast<std::uint8_t>(ram[dir] OP acc);                                \
        PC = next;                                                                           \
        break;                                                                               \
    }                                                                                        \
    case base + 3: {                                                                         \
        FETCH(dir, at + 1);                                                                  \
        FETCH(d, at + 2);                                                                    \
        wr(dir) = static_cast<std::uint8_t>(ram[dir] OP d);                                  \
        PC = next;                                                                           \
        break;                                                                               \
    }                                                                                        \
    case base + 4: {                                                                         \
        FETCH(d, at + 1);                                                                    \
        acc = static_cast<std::uint8_t>(acc OP d);                                           \
        PC = next;                                                                           \
        break;                                                                               \
    }                                                                                        \
    case base + 5: {                                                                         \
        FETCH(dir, at + 1);                                                                  \
        acc = static_cast<std::uint8_t>(acc OP ram[dir]);                                    \
        PC = next;                                                                           \
        break;                                                                               \
    }                                                                                        \
    case base + 6: case base + 7:                                                            \
        acc = static_cast<std::uint8_t>(acc OP ATRI(op & 1));                                \
        break;                                                                               \
    case base + 8: case base + 9: case base + 10: case base + 11:                            \
    case base + 12: case base + 13: case base + 14: case base + 15:                          \
        acc = static_cast<std::uint8_t>(acc OP RN(op & 7));                                  \
        break;

    // Each expansion covers one opcode row: base+2 dir,A; +3 dir,#data; +4 A,#data; +5 A,dir;
    // +6/+7 @Ri; +8 to +15 Rn. The rows are ORL (40H), ANL (50H) and XRL (60H).
    LOGIC_GROUP(0x40, |)
    LOGIC_GROUP(0x50, &)
    LOGIC_GROUP(0x60, ^)
#undef LOGIC_GROUP

    case 0xE4: acc = 0; break;
    case 0xF4: acc = static_cast<std::uint8_t>(~acc); break;
    // 03H rotates right and 23H rotates left, without CY.
    case 0x03: acc = static_cast<std::uint8_t>((acc >> 1) | (acc << 7)); break;
    case 0x23: acc = static_cast<std::uint8_t>((acc << 1) | (acc >> 7)); break;
    case 0x13: {
        // RRC and RLC take the old CY into the opposite end and set CY from the bit shifted out.
        const bool out = acc & 1;
        acc = static_cast<std::uint8_t>((acc >> 1) | (carry() << 7));
        setFlag(psw, kCY, out);
        break;
    }
    case 0x33: {
        const bool out = acc & 0x80;
        acc = static_cast<std::uint8_t>((acc << 1) | carry());
        setFlag(psw, kCY, out);
        break;
    }
    case 0xC4: acc = static_cast<std::uint8_t>((acc << 4) | (acc >> 4)); break;

    // --- Boolean --------------------------------------------------------------
    case 0xC3: psw &= static_cast<std::uint8_t>(~kCY); break;
    case 0xD3: psw |= kCY; break;
    case 0xB3: psw ^= kCY; break;
    case 0xC2: {
        FETCH(b, at + 1);
        // CLR, SETB and CPL on a bit go through WRITE_BIT, so touching EA or any IP bit holds
        // acceptance.
        WRITE_BIT(b, false);
        PC = next;
        break;
    }
    case 0xD2: {
        FETCH(b, at + 1);
        WRITE_BIT(b, true);
        PC = next;
        break;
    }
    case 0xB2: {
        FETCH(b, at + 1);
        WRITE_BIT(b, !bit(b));
        PC = next;
        break;
    }
    case 0x82: {
        FETCH(b, at + 1);
        // 82H and B0H are ANL C with the bit or its complement, 72H and A0H are ORL C, A2H copies
        // the bit to C, and 92H stores C into the bit.
        setFlag(psw, kCY, carry() && bit(b));
        PC = next;
        break;
    }
    case 0xB0: {
        FETCH(b, at + 1);
        setFlag(psw, kCY, carry() && !bit(b));
        PC = next;
        break;
    }
    case 0x72: {
        FETCH(b, at + 1);
        setFlag(psw, kCY, carry() || bit(b));
        PC = next;
        break;
    }
    case 0xA0: {
        FETCH(b, at + 1);
        setFlag(psw, kCY, carry() || !bit(b));
        PC = next;
        break;
    }
    case 0xA2: {
        FETCH(b, at + 1);
        setFlag(psw, kCY, bit(b));
        PC = next;
        break;
    }
    case 0x92: {
        FETCH(b, at + 1);
        WRITE_BIT(b, carry() != 0);
        PC = next;
        break;
    }

    // --- jumps on a condition (offset read only when taken) ---------------------
#define JUMP_IF(cond)                                                                        \
    if (cond) {                                                                              \
        FETCH(r_, at + 1);                                                                   \
        PC = relTarget(next, r_);                                                            \
    } else {                                                                                 \
        PC = next;                                                                           \
    }
    // Not taken, the offset byte is never read, so a missing offset faults only on the taken path.
    case 0x40: JUMP_IF(carry()) break;
    case 0x50: JUMP_IF(!carry()) break;
    case 0x60: JUMP_IF(acc == 0) break;
    case 0x70: JUMP_IF(acc != 0) break;
#undef JUMP_IF
    case 0x20: case 0x30: case 0x10: {
        FETCH(b, at + 1);
        const bool set = bit(b);
        // 20H jumps when the bit is set, 30H when it is clear, and 10H when it is set, clearing
        // the bit first. A failing offset fetch after that leaves the bit cleared.
        if (op == 0x30 ? !set : set) {
            if (op == 0x10)
                WRITE_BIT(b, false);
            FETCH(r, at + 2);
            PC = relTarget(next, r);
        } else {
            PC = next;
        }
        break;
    }

    // --- jumps, calls, returns ---------------------------------------------
    case 0x00: case 0xA5: break;
    case 0x01: case 0x21: case 0x41: case 0x61: case 0x81: case 0xA1: case 0xC1: case 0xE1: {
        FETCH(lo, at + 1);
        // The top five bits of the target come from next and bits 8-10 from the opcode. 61H at
        // next = 1234H with lo = 56H: 1000H + 300H + 56H = 1356H.
        PC = (next & ~0x7FF) + (op >> 5) * 0x100 + lo;
        break;
    }
    case 0x11: case 0x31: case 0x51: case 0x71: case 0x91: case 0xB1: case 0xD1: case 0xF1: {
        // PC is set to next before the pushes, so a failing push leaves PC at the return address.
        PC = next;
        PUSH(next & 0xFF);
        PUSH((next >> 8) & 0xFF);
        FETCH(lo, at + 1);
        PC = (next & ~0x7FF) + (op >> 5) * 0x100 + lo;
        break;
    }
    case 0x02: {
        FETCH(hi, at + 1);
        FETCH(lo, at + 2);
        PC = hi * 0x100 + lo;
        break;
    }
    case 0x12: {
        PC = next;
        PUSH(next & 0xFF);
        PUSH((next >> 8) & 0xFF);
        FETCH(hi, at + 1);
        FETCH(lo, at + 2);
        PC = hi * 0x100 + lo;
        break;
    }
    case 0x22: case 0x32: {
        // The high byte is on top, since calls push low first; each pop checks SP = 0 after
        // reading.
        POP(hi);
        POP(lo);
        PC = hi * 0x100 + lo;
        if (op == 0x32) {
            // RETI ends the highest level in service.
            if (HighInService)
                HighInService = false;
            else
                LowInService = false;
            AcceptanceHeld = true;
        }
        break;
    }
    case 0x80: {
        FETCH(r, at + 1);
        PC = relTarget(next, r);
        break;
    }
    case 0x73: {
        // Sums above FFFFH wrap: DPTR = FFF0H with A = 20H gives 0010H.
        const std::int32_t sum = ram[reg::DPH] * 0x100 + ram[reg::DPL] + acc;
        PC = sum > 0xFFFF ? sum - 0x10000 : sum;
        break;
    }
    case 0xB4: case 0xB5: case 0xB6: case 0xB7: case 0xB8: case 0xB9: case 0xBA: case 0xBB:
    case 0xBC: case 0xBD: case 0xBE: case 0xBF: {
        // B4H is A,#data, B5H is A,dir (d then serves as the address), B6H/B7H are @Ri,#data and
        // B8H-BFH are Rn,#data. When the operands are equal, CY is cleared and the offset is never
        // read.
        FETCH(d, at + 1);
        std::uint8_t first;
        std::uint8_t second = d;
        if (op == 0xB4) {
            first = acc;
        } else if (op == 0xB5) {
            first = acc;
            second = ram[d];
        } else if (op < 0xB8) {
            first = ATRI(op & 1);
        } else {
            first = RN(op & 7);
        }
        if (first == second) {
            PC = next;
            psw &= static_cast<std::uint8_t>(~kCY);
        } else {
            FETCH(r, at + 2);
            PC = relTarget(next, r);
            // The compare is unsigned: 05H against 10H sets CY.
            setFlag(psw, kCY, first < second);
        }
        break;
    }
    case 0xD5: {
        FETCH(dir, at + 1);
        // The decrement goes through wr. The offset is the last byte, at next - 1: DJNZ dir,rel at
        // 0100H reads it at 0102H.
        --wr(dir);
        PC = next;
        if (ram[dir] != 0) {
            FETCH(r, next - 1);
            PC = relTarget(next, r);
        }
        break;
    }
    case 0xD8: case 0xD9: case 0xDA: case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: {
        // The decrement does not go through wr; Rn lies in 00H-1FH, never IE or IP.
        const std::uint8_t a = R_Area(op & 7);
        --ram[a];
        PC = next;
        if (ram[a] != 0) {
            FETCH(r, next - 1);
            PC = relTarget(next, r);
        }
        break;
    }

    // --- stack, exchange, code and external memory ----------------------------
    case 0xC0: {
        FETCH(dir, at + 1);
        // The check comes after the fetch, so an overflow leaves PC at at + 1 with nothing
        // written.
        if (sp == 0xFF)
            return Fault::StackOverflow;
        ++sp;
        wr(sp) = ram[dir];
        PC = next;
        break;
    }
    case 0xD0: {
        FETCH(dir, at + 1);
        const std::uint8_t v = ram[sp];
        // At SP = 0 the byte is still stored before the fault.
        if (sp == 0) {
            wr(dir) = v;
            return Fault::StackUnderflow;
        }
        // Lower SP before the store, so that POP SP leaves the popped byte.
        --sp;
        wr(dir) = v;
        PC = next;
        break;
    }
    case 0xC5: {
        FETCH(dir, at + 1);
        const std::uint8_t t = acc;
        acc = ram[dir];
        wr(dir) = t;
        PC = next;
        break;
    }
    case 0xC6: case 0xC7: {
        // XCH swaps through references, so a register pointing at ACC itself leaves ACC unchanged.
        std::uint8_t& x = ATRI_W(op & 1);
        const std::uint8_t t = acc;
        acc = x;
        x = t;
        break;
    }
    case 0xC8: case 0xC9: case 0xCA: case 0xCB: case 0xCC: case 0xCD: case 0xCE: case 0xCF: {
        std::uint8_t& x = RN(op & 7);
        const std::uint8_t t = acc;
        acc = x;
        x = t;
        break;
    }
    case 0xD6: case 0xD7: {
        std::uint8_t& x = ATRI_W(op & 1);
        const std::uint8_t old = acc;
        // Only the low nibbles swap; each high nibble stays.
        acc = static_cast<std::uint8_t>((acc & 0xF0) | (x & 0x0F));
        x = static_cast<std::uint8_t>((x & 0xF0) | (old & 0x0F));
        break;
    }
    case 0x83: {
        // The base is the address after the instruction: MOVC at 0200H with A = 10H reads 0211H.
        // Above FFFFH it faults rather than wraps.
        const std::int32_t a = next + acc;
        if (a > 0xFFFF)
            return Fault::CodeAddress;
        acc = CodeMemory[a];
        break;
    }
    case 0x93: {
        // Unlike JMP @A+DPTR, an address above FFFFH faults here instead of wrapping.
        const std::int32_t a = ram[reg::DPH] * 0x100 + ram[reg::DPL] + acc;
        if (a > 0xFFFF)
            return Fault::CodeAddress;
        acc = CodeMemory[a];
        break;
    }
    case 0xE0:
        // No hook is called on this read.
        acc = ExternalRam[ram[reg::DPH] * 0x100 + ram[reg::DPL]];
        break;
    case 0xE2: case 0xE3:
        // P2 supplies the high byte and Ri the low byte.
        acc = ExternalRam[ram[reg::P2] * 0x100 + ram[R_Area(op & 1)]];
        parity();
        if (hooks_)
            hooks_->xramReadIndirect();
        break;
    case 0xF0: case 0xF2: case 0xF3: {
        // a is at most FFFFH, so both the store and the narrowing for the hook keep the address.
        const int a = op == 0xF0 ? ram[reg::DPH] * 0x100 + ram[reg::DPL]
                                 : ram[reg::P2] * 0x100 + ram[R_Area(op & 1)];
        ExternalRam[a] = acc;
        if (hooks_)
            hooks_->xramWrite(static_cast<std::uint16_t>(a), acc);
        break;
    }
    }
#undef FETCH
#undef PUSH
#undef POP
#undef RN
#undef ATRI
#undef ATRI_W
#undef WRITE_BIT

    // Only completed instructions get here: P follows the final ACC, then the first acceptance
    // point runs.
    parity();
    return CheckInterrupts();
}

} // namespace sim
