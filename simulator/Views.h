#pragma once
// Texts of the simulator window's views, built from the machine. Every line
// of a multi-line view ends in CR LF, the last one included.

#include "simulator/EmulatorCore.h"

#include <QString>
#include <array>
#include <cstdint>

namespace sim::views {

using Ram = std::array<std::uint8_t, 256>;

// The PC box: four upper-case hex digits (PC within 0000H-FFFFH).
QString pcText(std::int32_t pc);
// R0-R7 of the bank PSW selects, under a header with the bank number.
QString regsText(const Ram& ram);
// The eight PSW bits, bit 7 first.
QString pswText(const Ram& ram);
// Ten lines of 22 characters: DPTR and A, then nine pairs of registers.
QString sfrText(const Ram& ram);
// Internal RAM 00H-7FH, sixteen bytes a line.
QString iramText(const Ram& ram);
// 20H-2FH two bytes a line, the bit-addressable SFRs, then PSW, ACC and B.
QString bitAreaText(const Ram& ram);
// Caption of pin button k (8 x port + bit): "1" or "0".
inline QChar pinCaption(const Ram& ram, int k)
{
    return QLatin1Char(((ram[0x80 + 0x10 * (k >> 3)] >> (k & 7)) & 1) ? '1' : '0');
}

// Sixteen dump lines from line `top`: of CodeDumpLines when the code view
// is shown, else of external RAM; lines past the memory are empty.
QString dumpText(const EmulatorCore& m, int top);
// Sixteen listing lines from `top`. With `markCurrent` the current line
// shows its ">" even while an instruction has blanked it.
QString listingText(const EmulatorCore& m, int top, bool markCurrent = false);

inline constexpr int kDumpScrollMax = 4082;
inline constexpr int kBoxLines = 16;

} // namespace sim::views
