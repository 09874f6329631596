/*
 * Holds the one simulated machine, its text conversions, reset, interrupt acceptance and timer
 * counting. Exec51 ends with CheckInterrupts, which chooses among the pending sources straight
 * from IE and IP. The window then calls UpdateDerivedFields, which rebuilds InterruptOrder and the
 * timer fields from IP and TMOD, and after that TakeInterrupt, which walks InterruptOrder.
 * Timer1_Timer counts on each tick using those derived fields, so a new TMOD takes effect only
 * after UpdateDerivedFields has run. HighInService, LowInService and AcceptanceHeld are shared by
 * both acceptance paths and by RETI in the interpreter.
 */
#include "simulator/EmulatorCore.h"
#include "simulator/HexDigits.h"

#include <algorithm>
#include <memory>

namespace sim {

namespace {

// Request flags, enable bits and vectors by source: INT0, T0, INT1, T1, serial.
constexpr std::uint8_t kRequestBit[5] = {bitaddr::IE0, bitaddr::TF0, bitaddr::IE1, bitaddr::TF1, 0};
// Vectors are indexed by source, so bit k of IE, IP and the request mask selects kVector[k].
constexpr std::int32_t kVector[5] = {0x0003, 0x000B, 0x0013, 0x001B, 0x0023};

// Any character other than 0-9 counts as 0.
int decimalDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') ? u - u'0' : 0;
}

} // namespace

EmulatorCore::EmulatorCore()
    : lineOfAddress_(65536, 0)
{
    CodeDumpLines = buildDump(CodeMemory.data());
}

// Created on the first call; the same object is returned for the rest of the program.
EmulatorCore& emulatorState()
{
    static const std::unique_ptr<EmulatorCore> machine = std::make_unique<EmulatorCore>();
    return *machine;
}

// High nibble first: 0xA7 gives "A7".
QString EmulatorCore::hex(std::uint8_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    const QChar out[2] = {QLatin1Char(digits[value >> 4]), QLatin1Char(digits[value & 15])};
    return QString(out, 2);
}

// Each bit is preceded by a blank, most significant bit first: 0x05 gives " 0 0 0 0 0 1 0 1", 16
// characters.
QString EmulatorCore::bitad(std::uint8_t value)
{
    QString s;
    s.reserve(16);
    for (int b = 7; b >= 0; --b) {
        s += QLatin1Char(' ');
        s += QLatin1Char(((value >> b) & 1) ? '1' : '0');
    }
    return s;
}

// Reads the first two characters as digitValue digits, and a missing character counts as 0. For
// "A", the result is digitValue('A') * 16 + 0.
int EmulatorCore::hex2_bin(const QString& text)
{
    const int first = text.size() > 0 ? digitValue(text.at(0)) : 0;
    const int second = text.size() > 1 ? digitValue(text.at(1)) : 0;
    return first * 16 + second;
}

// Reads only the first and last characters, as decimal digits: "25" gives 2 * 16 + 5 = 37, and a
// single "7" gives 7 * 16 + 7 = 119.
int EmulatorCore::Phexbin(const QString& text)
{
    if (text.isEmpty())
        return 0;
    return decimalDigit(text.front()) * 16 + decimalDigit(text.back());
}

bool EmulatorCore::Reset51()
{
    ExternalRam.fill(0);
    if (hooks_)
        hooks_->xramCleared();

    // The old '>' is cleared before CurrentLine moves, so only one line carries the marker.
    setMarker(CurrentLine, 1, u' ');
    // The first line with an address; past the listing every line is empty.
    static const QString sixBlanks(6, u' ');
    int line = 0;
    while (line < ListingCount && ListingBuffer.at(line).startsWith(sixBlanks))
        ++line;
    CurrentLine = line;
    setMarker(CurrentLine, 1, u'>');

    PC = 0;
    auto& r = InternalRam;
    r[reg::SP] = 0x07;
    r[reg::DPL] = r[reg::DPH] = 0;
    r[reg::P0] = r[reg::P1] = r[reg::P2] = r[reg::P3] = 0xFF;
    r[reg::ACC] = r[reg::B] = r[reg::PSW] = 0;
    r[reg::TMOD] = r[reg::TCON] = r[reg::TL0] = r[reg::TL1] = r[reg::TH0] = r[reg::TH1] = 0;
    r[reg::SCON] = 0;
    // Only the unused high bits survive: IP keeps bits 7-5, IE keeps bits 6-5, and PCON loses bit
    // 7. For example, IE = 0xFF becomes 0x60.
    r[reg::IP] &= 0xE0;
    r[reg::IE] &= 0x60;
    r[reg::PCON] &= 0x7F;
    HighInService = LowInService = false;
    AcceptanceHeld = false;
    return true;
}

// --- interrupts ------------------------------------------------------------

Fault EmulatorCore::PushPC()
{
    // Low byte first, then high. Each push checks for overflow first, so with SP = FEH the low
    // byte lands at FFH and the second push fails with SP left at FFH.
    auto& r = InternalRam;
    if (r[reg::SP] == 0xFF)
        return Fault::StackOverflow;
    ++r[reg::SP];
    r[r[reg::SP]] = static_cast<std::uint8_t>(PC & 0xFF);
    if (r[reg::SP] == 0xFF)
        return Fault::StackOverflow;
    ++r[reg::SP];
    r[r[reg::SP]] = static_cast<std::uint8_t>((PC >> 8) & 0xFF);
    return Fault::None;
}

// A high-priority source is blocked only while a high level is in service; a low one is blocked
// while either level is in service.
bool EmulatorCore::acceptable(int source) const
{
    if (HighInService)
        return false;
    const bool high = (InternalRam[reg::IP] >> source) & 1;
    return high || !LowInService;
}

// PC is set to the vector only after both pushes succeed. A failed push leaves PC, the flags and
// the in-service levels unchanged.
Fault EmulatorCore::acceptInterrupt(int source)
{
    const Fault f = PushPC();
    if (f != Fault::None)
        return f;
    PC = kVector[source];
    // The serial source (4) has no flag cleared here; RI and TI stay set.
    if (source < 4)
        SetBit(kRequestBit[source], false);
    if ((InternalRam[reg::IP] >> source) & 1)
        HighInService = true;
    else
        LowInService = true;
    return Fault::None;
}

namespace {

// Bit k set when source k requests: IE0, TF0, IE1, TF1, RI or TI.
inline unsigned requests(const std::array<std::uint8_t, 256>& r)
{
    // Bit order follows IE: TCON bit 1 (IE0), bit 5 (TF0), bit 3 (IE1) and bit 7 (TF1), then SCON
    // bits 0-1 (RI or TI). TCON = 0x20 gives 0b00010.
    const std::uint8_t tcon = r[reg::TCON];
    const std::uint8_t scon = r[reg::SCON];
    return ((tcon >> 1) & 1) | (((tcon >> 5) & 1) << 1) | (((tcon >> 3) & 1) << 2)
        | (((tcon >> 7) & 1) << 3) | ((scon & 3) ? 0x10u : 0u);
}

// The lowest set bit wins, which gives natural priority within a level: a mask of 0b10100 gives
// source 2.
inline int lowestSource(unsigned mask)
{
    for (int k = 0; k < 5; ++k)
        if (mask & (1u << k))
            return k;
    return -1;
}

} // namespace

// Called at the end of each completed instruction. EA (IE bit 7) must be set, and masking with IE
// bits 0-4 keeps only enabled sources. High-priority requests are tried before low ones.
Fault EmulatorCore::CheckInterrupts()
{
    const std::uint8_t ie = InternalRam[reg::IE];
    if (!(ie & 0x80) || AcceptanceHeld)
        return Fault::None;
    if (HighInService)
        return Fault::None;
    const unsigned pending = requests(InternalRam) & ie & 0x1F;
    if (!pending)
        return Fault::None;
    const unsigned ip = InternalRam[reg::IP];
    if (const unsigned high = pending & ip)
        return acceptInterrupt(lowestSource(high));
    if (LowInService)
        return Fault::None;
    return acceptInterrupt(lowestSource(pending));
}

// Uses InterruptOrder, which is only as fresh as the last UpdateDerivedFields call.
Fault EmulatorCore::TakeInterrupt()
{
    if (!bit(bitaddr::EA) || AcceptanceHeld)
        return Fault::None;
    const unsigned pending = requests(InternalRam) & InternalRam[reg::IE] & 0x1F;
    for (int k = 0; k < 5; ++k) {
        // Entries hold IE bit addresses A8H-ACH, so subtracting A8H gives the source; any other
        // value is skipped.
        const int source = InterruptOrder[k] - 0xA8;
        if (source < 0 || source > 4)
            continue;
        if ((pending >> source) & 1 && acceptable(source))
            return acceptInterrupt(source);
    }
    return Fault::None;
}

namespace {

// Acceptance order by the five IP bits: high-priority sources first, each
// group in the order INT0, T0, INT1, T1, serial. A table, since the window
// rebuilds the order after every instruction of a run.
constexpr std::array<std::array<std::uint8_t, 5>, 32> makeOrderTable()
{
    // IP = 0b00100 (PX1 set) gives {AAH, A8H, A9H, ABH, ACH}.
    std::array<std::array<std::uint8_t, 5>, 32> t{};
    for (int ip = 0; ip < 32; ++ip) {
        int k = 0;
        for (int b = 0; b < 5; ++b)
            if ((ip >> b) & 1)
                t[ip][k++] = static_cast<std::uint8_t>(0xA8 + b);
        for (int b = 0; b < 5; ++b)
            if (!((ip >> b) & 1))
                t[ip][k++] = static_cast<std::uint8_t>(0xA8 + b);
    }
    return t;
}
constexpr auto kOrderByIp = makeOrderTable();

} // namespace

void EmulatorCore::UpdateDerivedFields()
{
    // Only the five IP bits index the table. The sixth entry of InterruptOrder is never written
    // here.
    const auto& order = kOrderByIp[InternalRam[reg::IP] & 0x1F];
    std::copy(order.begin(), order.end(), InterruptOrder.begin());

    const std::uint8_t tmod = InternalRam[reg::TMOD];
    // The high nibble of TMOD holds timer 1's bits: mode in bits 0-1, C/T in bit 2, GATE in bit 3.
    // A clear GATE means the timer runs without the pin.
    const int t1 = tmod >> 4;
    T1Mode = static_cast<std::uint8_t>(t1 & 3);
    T1GateOpen = (t1 & 8) == 0;
    T1IsCounter = (t1 & 4) != 0;
    switch (T1Mode) {
    case 0:
        // Mode 0 counts 13 bits: TH1 = 3 and TL1 = 25H give 3 * 32 + 5 = 101.
        T1CountBase = TH1Written * 32 + (TL1Written & 0x1F);
        break;
    case 1:
        T1CountBase = TH1Written * 256 + TL1Written;
        break;
    case 2:
        T1CountBase = TH1Written;
        break;
    default:
        break; // mode 3 keeps the last base
    }
    const int t0 = tmod & 15;
    T0Mode = static_cast<std::uint8_t>(t0 & 3);
    T0GateOpen = (t0 & 8) == 0;
    T0IsCounter = (t0 & 4) != 0;
}

// --- timers ------------------------------------------------------------

namespace {

// TH advances: +1, or from FFH to 00H with its overflow flag.
inline void advanceHigh(EmulatorCore& m, std::uint8_t th, std::uint8_t flag)
{
    // Only TH reaching FFH raises the flag; the flag is set, never cleared, here.
    std::uint8_t& h = m.InternalRam[th];
    if (h == 0xFF) {
        h = 0;
        m.SetBit(flag, true);
    } else {
        ++h;
    }
}

// One count in mode 0, 1 or 2 (mode 3 of timer 0 is handled by its caller).
inline void countMode(EmulatorCore& m, int mode, std::uint8_t tl, std::uint8_t th, std::uint8_t flag)
{
    std::uint8_t& l = m.InternalRam[tl];
    switch (mode) {
    case 0: {
        // Mode 0 counts only TL's low five bits and keeps the top three: TL = FFH becomes E0H and
        // TH advances.
        const std::uint8_t low5 = static_cast<std::uint8_t>((l + 1) & 0x1F);
        l = static_cast<std::uint8_t>((l & 0xE0) | low5);
        if (low5 == 0)
            advanceHigh(m, th, flag);
        break;
    }
    case 1:
        if (l == 0xFF) {
            l = 0;
            advanceHigh(m, th, flag);
        } else {
            ++l;
        }
        break;
    case 2:
        if (l != 0xFF) {
            ++l;
        } else {
            // Mode 2 reloads TL from TH when TL wraps past FFH.
            l = 0;
            m.SetBit(flag, true);
            l = m.InternalRam[th];
        }
        break;
    default:
        break;
    }
}

} // namespace

void EmulatorCore::CountTimer0()
{
    // Counts while TR0 is set and either GATE is clear or the INT0 pin reads 1.
    if (!bit(bitaddr::TR0) || !(T0GateOpen || bit(bitaddr::INT0Pin)))
        return;
    if (T0Mode == 3) {
        // TL0 alone; TH0 counts under timer 1's run bit (countTimer0High).
        std::uint8_t& l = InternalRam[reg::TL0];
        if (l == 0xFF) {
            l = 0;
            SetBit(bitaddr::TF0, true);
        } else {
            ++l;
        }
        return;
    }
    countMode(*this, T0Mode, reg::TL0, reg::TH0, bitaddr::TF0);
}

void EmulatorCore::countTimer0High()
{
    // TH0 in mode 3 sets TF1, not TF0.
    if (T0Mode == 3 && bit(bitaddr::TR1))
        advanceHigh(*this, reg::TH0, bitaddr::TF1);
}

void EmulatorCore::CountTimer1()
{
    // In mode 3 timer 1 stops, even with TR1 set.
    if (!bit(bitaddr::TR1) || !(T1GateOpen || bit(bitaddr::INT1Pin)))
        return;
    if (T1Mode == 3)
        return; // holds its count
    countMode(*this, T1Mode, reg::TL1, reg::TH1, bitaddr::TF1);
}

// One count per tick for each timer that is in timer mode. Counter-mode timers are not advanced
// here.
void EmulatorCore::Timer1_Timer()
{
    if (!T0IsCounter)
        CountTimer0();
    // In mode 3 TH0 is a timer of its own, run by TR1, whatever C/T says.
    countTimer0High();
    if (!T1IsCounter)
        CountTimer1();
}

} // namespace sim
