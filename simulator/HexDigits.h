#pragma once
// Hex digits read and written by the simulator's text routines.

#include "common/HexDigit.h"

#include <QChar>
#include <QString>
#include <cstdint>

namespace sim {

// "A"-"F" count 10-15, "0"-"9" their value, anything else 0.
inline int digitValue(QChar c)
{
    return qMax(0, hexdigit::value(c));
}

// Appends a byte as two upper-case hex digits.
inline void appendHex(QString& s, std::uint8_t v)
{
    static const char digits[] = "0123456789ABCDEF";
    s += QLatin1Char(digits[v >> 4]);
    s += QLatin1Char(digits[v & 15]);
}

} // namespace sim
