/*
 * Writes bytes and addresses as upper-case hex digits. The appending forms write into the caller's
 * string, and the returning forms are built on them. The range-checked forms throw AssemblyAbort
 * for values that do not fit, which ends the run.
 */
#include "asm/HexText.h"

#include "asm/AsmState.h"

namespace asmcore {

namespace {
constexpr char16_t kDigits[] = u"0123456789ABCDEF";
} // namespace

void appendHex(QString& out, std::uint8_t value)
{
    // Every statement's code goes through here, a byte at a time.
    const qsizetype n = out.size();
    out.resize(n + 2);
    // The string is first grown by two characters, and then the two digits are written straight
    // into its buffer.
    char16_t* d = reinterpret_cast<char16_t*>(out.data()) + n;
    // The high nibble is the first digit. For example, 3CH gives 3 and then 12, which is 'C'.
    d[0] = kDigits[value >> 4];
    d[1] = kDigits[value & 15];
}

void appendHexpc(QString& out, std::int32_t address)
{
    if (address < 0 || address > 0xFFFF)
        throw AssemblyAbort(AssemblyAbort::Reason::Overflow, "address outside 0000H-FFFFH");
    // The high byte comes first, so 1234H gives "1234".
    appendHex(out, static_cast<std::uint8_t>(address >> 8));
    appendHex(out, static_cast<std::uint8_t>(address & 0xFF));
}

QString hex(std::uint8_t value)
{
    QString s;
    s.reserve(2);
    appendHex(s, value);
    return s;
}

QString hexByte(std::int32_t value)
{
    if (value < 0 || value > 0xFF)
        throw AssemblyAbort(AssemblyAbort::Reason::Overflow, "byte outside 00H-FFH");
    return hex(static_cast<std::uint8_t>(value));
}

QString hexpc(std::int32_t address)
{
    QString s;
    s.reserve(4);
    appendHexpc(s, address);
    return s;
}

} // namespace asmcore
