#pragma once
// The simulated MCS-51 and the listing it runs under: memories, PC, the
// fields the simulator window shares with its views, the instruction
// interpreter, interrupt acceptance, the timers and program loading.
//
// Usage (what the window does):
//   EmulatorCore& m = emulatorState();      // lives as long as the program
//   m.setHooks(&window);
//   m.LoadTarget(); m.Reset51(); m.UpdateDerivedFields();
//   step: m.Exec51(); m.CurrentLine = m.codelineAt(m.PC);
//         m.setMarker(m.CurrentLine, 1, u'>'); m.UpdateDerivedFields();
//         m.TakeInterrupt();
//   1 ms tick: m.Timer1_Timer();

#include "simulator/EmulatorHooks.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace sim {

// Why an instruction (or an acceptance) stopped short. Its writes so far stay.
enum class Fault : std::uint8_t {
    None,
    Fetch,          // opcode or operand byte outside 0000H-FFFFH
    StackOverflow,  // push with SP at FFH
    StackUnderflow, // pop with SP at 00H
    CodeAddress,    // MOVC address above FFFFH
};

// Addresses of the registers and bits the simulator uses by name.
namespace reg {
inline constexpr std::uint8_t P0 = 0x80, SP = 0x81, DPL = 0x82, DPH = 0x83, PCON = 0x87,
    TCON = 0x88, TMOD = 0x89, TL0 = 0x8A, TL1 = 0x8B, TH0 = 0x8C, TH1 = 0x8D, P1 = 0x90,
    SCON = 0x98, SBUF = 0x99, P2 = 0xA0, IE = 0xA8, P3 = 0xB0, IP = 0xB8, PSW = 0xD0,
    ACC = 0xE0, B = 0xF0;
}
namespace bitaddr {
inline constexpr std::uint8_t INT0Pin = 0xB2, INT1Pin = 0xB3, T0Pin = 0xB4, T1Pin = 0xB5,
    IE0 = 0x89, IE1 = 0x8B, TR0 = 0x8C, TF0 = 0x8D, TR1 = 0x8E, TF1 = 0x8F, RI = 0x98,
    TI = 0x99, RB8 = 0x9A, TB8 = 0x9B, REN = 0x9C, SM1 = 0x9E, SM0 = 0x9F, EX0 = 0xA8,
    ET0 = 0xA9, EX1 = 0xAA, ET1 = 0xAB, ES = 0xAC, EA = 0xAF, PX0 = 0xB8, PT0 = 0xB9,
    PX1 = 0xBA, PT1 = 0xBB, PS = 0xBC, P = 0xD0, OV = 0xD2, RS0 = 0xD3, RS1 = 0xD4,
    AC = 0xD6, CY = 0xD7;
}

constexpr std::array<std::uint8_t, 256> makeParityTable()
{
    std::array<std::uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        int ones = 0;
        for (int b = 0; b < 8; ++b)
            ones += (v >> b) & 1;
        t[v] = static_cast<std::uint8_t>(ones & 1);
    }
    return t;
}
// 1 for a byte with an odd number of one bits.
inline constexpr std::array<std::uint8_t, 256> kParity = makeParityTable();

class EmulatorCore {
public:
    static constexpr int kListingLines = 20001; // ListingBuffer index 0-20000
    static constexpr int kDumpLines = 4096;
    static constexpr int kCodeSize = 65536;

    EmulatorCore();

    // --- machine state -------------------------------------------------
    std::array<std::uint8_t, 65536> CodeMemory{};
    std::array<std::uint8_t, 65536> ExternalRam{};
    std::array<std::uint8_t, 256> InternalRam{};
    std::int32_t PC = 0; // never masked: an instruction at FFFFH leaves 10000H

    // --- window fields -------------------------------------------------
    std::int32_t BreakpointAddress = 0;
    std::int32_t BreakpointLine = 0;
    std::int32_t CurrentLine = 0;
    std::int32_t ListingCount = 0;
    std::int32_t ProgramEnd = 0;
    // The loaded .lt lines with the markers in columns 1 and 2. Lines from
    // ListingCount on are not stored and read as empty (listingLine()).
    QStringList ListingBuffer;
    QStringList CodeDumpLines; // 4096 lines, built at load
    std::array<std::uint8_t, 6> InterruptOrder{};
    bool T0GateOpen = false, T1GateOpen = false;
    bool T0IsCounter = false, T1IsCounter = false;
    std::uint8_t T0Mode = 0, T1Mode = 0;
    bool CodeViewShown = false;
    std::uint8_t CurrentBank = 0;
    std::int32_t CaretLine = 0, CaretColumn = 0;
    std::int32_t T1CountBase = 0;
    std::int32_t TL1Written = 0, TH1Written = 0;
    // The chip's two in-service levels: an accepted interrupt holds its level
    // until RETI, and blocks requests of the same or a lower priority.
    bool HighInService = false, LowInService = false;
    // Set by an instruction that is RETI or writes IE or IP, in any way: the
    // chip runs one more instruction before it accepts an interrupt, so both
    // acceptance points pass until the next instruction has run.
    bool AcceptanceHeld = false;
    // The dump positions last used on the external-RAM and code-memory pages.
    std::int32_t XramScrollPos = 0, CodeScrollPos = 0;

    void setHooks(EmulatorHooks* hooks) { hooks_ = hooks; }
    EmulatorHooks* hooks() const { return hooks_; }

    // --- small routines ------------------------------------------------
    bool bit(std::uint8_t address) const
    {
        return (InternalRam[bitByte(address)] & (1u << (address & 7))) != 0;
    }
    bool SetBit(std::uint8_t address, bool value)
    {
        const std::uint8_t mask = static_cast<std::uint8_t>(1u << (address & 7));
        std::uint8_t& b = InternalRam[bitByte(address)];
        b = value ? static_cast<std::uint8_t>(b | mask) : static_cast<std::uint8_t>(b & ~mask);
        return value;
    }
    QString bitbin(std::uint8_t address) const { return bit(address) ? QStringLiteral("1") : QStringLiteral("0"); }
    std::uint8_t R_Area(int n)
    {
        CurrentBank = static_cast<std::uint8_t>((InternalRam[reg::PSW] >> 3) & 3);
        return static_cast<std::uint8_t>(CurrentBank * 8 + n);
    }
    static std::uint8_t bitByte(std::uint8_t address)
    {
        return address < 0x80 ? static_cast<std::uint8_t>(0x20 + (address >> 3))
                              : static_cast<std::uint8_t>(address & 0xF8);
    }
    static QString hex(std::uint8_t value);
    static QString bitad(std::uint8_t value);
    static bool bit_p(std::uint8_t value) { return kParity[value] != 0; }
    static int hex2_bin(const QString& text);
    static int Phexbin(const QString& text);

    // --- reset, interpreter, interrupts, timers -------------------------
    bool Reset51();
    // One instruction at PC. Fault::None when it completed (with its
    // interrupt check); otherwise it stopped at the failing step.
    Fault Exec51();
    Fault CheckInterrupts();
    Fault TakeInterrupt();
    Fault PushPC();

    // The fields the internal-RAM refresh derives: InterruptOrder from IP,
    // the timer fields from TMOD, T1CountBase from the TL1/TH1 copies.
    void UpdateDerivedFields();

    void Timer1_Timer();
    void CountTimer0();
    void CountTimer1();

    // --- loading and the listing -----------------------------------------
    // Loads Module1::CurrentFile and the .lt beside it.
    bool LoadTarget(QString* error = nullptr, QString* failedPath = nullptr);
    // Reads both files first; on failure nothing changes, and failedPath
    // names the file that could not be read.
    bool LoadTarget(const QString& binPath, QString* error = nullptr, QString* failedPath = nullptr);
    // Loads from memory (tests, benchmarks): at most 65,536 bytes are taken.
    void loadImage(const QByteArray& image, const QStringList& listing);

    // Line i of the listing; empty for every index outside the loaded lines.
    QString listingLine(int line) const;
    // Puts ch into column 1 or 2 of a line; lines shorter than two
    // characters (and lines outside the listing) are left alone.
    void setMarker(int line, int column, QChar ch);
    std::int32_t hex_bin(int line) const;
    // First line whose columns 3-6 equal the text or that ends in "END" or
    // "end"; ListingCount (an empty line) when there is none.
    std::int32_t codeline(const QString& addressText) const;
    // The same for an address, by an index built at load.
    std::int32_t codelineAt(std::int32_t address) const
    {
        return (static_cast<std::uint32_t>(address) <= 0xFFFF) ? lineOfAddress_[address] : noLine_;
    }
    // Maximum of the listing scroll bar.
    int listingScrollMax() const { return ListingCount > 13 ? ListingCount - 14 : 0; }
    // Path of the listing beside a code image: its last three characters
    // become "lt".
    static QString listingPath(const QString& binPath) { return binPath.left(binPath.size() - 3) + QLatin1String("lt"); }

    // Dump text: "0010H:" then sixteen " XX". Shared with the window's
    // external-RAM dump.
    static QString dumpLine(const std::uint8_t* memory, int line);
    static void patchDumpLine(QString& line, int address, std::uint8_t value);
    static QStringList buildDump(const std::uint8_t* memory);

private:
    Fault acceptInterrupt(int source);
    bool acceptable(int source) const;
    void buildLineIndex();
    void countTimer0High();

    EmulatorHooks* hooks_ = nullptr;
    std::vector<std::int32_t> lineOfAddress_;
    std::int32_t noLine_ = 0;
};

// The one machine of the program: created zeroed on first use, kept while
// the simulator window closes and opens again.
EmulatorCore& emulatorState();

} // namespace sim
