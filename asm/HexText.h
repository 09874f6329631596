#pragma once
// Hex text of the assembler's outputs: upper-case digits, zero-padded,
// no suffix. Values that do not fit abort the run (AssemblyAbort).

#include <QString>
#include <cstdint>

namespace asmcore {

// Two digits of a byte: hex(165) == "A5".
QString hex(std::uint8_t value);
// The same for a wider value; outside 0..255 aborts (overflow).
QString hexByte(std::int32_t value);
// Four digits of an address; outside 0..65535 aborts (overflow).
QString hexpc(std::int32_t address);

// Appending forms for building texts without temporaries.
void appendHex(QString& out, std::uint8_t value);
void appendHexpc(QString& out, std::int32_t address);

} // namespace asmcore
