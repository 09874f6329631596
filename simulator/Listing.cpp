// Program loading, the code listing with its markers, and the dump lines.

#include "simulator/EmulatorCore.h"
#include "simulator/HexDigits.h"

#include "common/Module1.h"
#include "common/TextFile.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace sim {

namespace {

// Accepts only 0-9 and upper-case A-F. Any other character, lower-case letters included, gives -1,
// so columnAddress rejects the whole line.
int upperHexDigit(char16_t u)
{
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Only the exact spellings END and end count. "End" or a trailing blank does not, and such a line
// is not taken as the end of the listing.
bool endsWithEnd(const QString& line)
{
    return line.endsWith(QLatin1String("END")) || line.endsWith(QLatin1String("end"));
}

// The address a PC text of four upper-case digits would match in columns
// 3-6, or -1 when no such text can match them.
int columnAddress(const QString& line)
{
    // Columns 3-6 are indices 2-5, so a line shorter than 6 characters cannot hold them.
    if (line.size() < 6)
        return -1;
    int value = 0;
    for (int i = 2; i < 6; ++i) {
        const int d = upperHexDigit(line.at(i).unicode());
        if (d < 0)
            return -1;
        // Worked example: columns 3-6 reading 01A3 accumulate 0, 1, 26, then 26*16+3 = 419.
        value = value * 16 + d;
    }
    return value;
}

} // namespace

QString EmulatorCore::dumpLine(const std::uint8_t* memory, int line)
{
    QString s;
    s.reserve(54);
    const int base = line * 16;
    appendHex(s, static_cast<std::uint8_t>(base >> 8));
    appendHex(s, static_cast<std::uint8_t>(base & 0xFF));
    s += QLatin1String("H:");
    for (int i = 0; i < 16; ++i) {
        s += QLatin1Char(' ');
        appendHex(s, memory[base + i]);
    }
    return s;
}

void EmulatorCore::patchDumpLine(QString& line, int address, std::uint8_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    // Byte i of a line has its blank at index 6+3i and its digits right after it. Address 0x25
    // gives c = 5*3+7 = 22, so indices 22 and 23 change. The caller must pass the line for
    // address/16.
    const int c = (address % 16) * 3 + 7; // digits at 1-based c + 1 and c + 2
    if (line.size() < c + 2)
        return;
    line[c] = QLatin1Char(digits[value >> 4]);
    line[c + 1] = QLatin1Char(digits[value & 15]);
}

QStringList EmulatorCore::buildDump(const std::uint8_t* memory)
{
    QStringList lines;
    lines.reserve(kDumpLines);
    for (int i = 0; i < kDumpLines; ++i)
        lines.append(dumpLine(memory, i));
    return lines;
}

// Uses the path that the simulate command stored in Module1::CurrentFile.
bool EmulatorCore::LoadTarget(QString* error, QString* failedPath)
{
    return LoadTarget(Module1::CurrentFile, error, failedPath);
}

bool EmulatorCore::LoadTarget(const QString& binPath, QString* error, QString* failedPath)
{
    // Both outputs are optional: a null pointer is simply not written. The lambda always returns
    // false so each failure can return it directly.
    const auto fail = [&](const QString& path, const QString& reason) {
        if (error)
            *error = reason;
        if (failedPath)
            *failedPath = path;
        return false;
    };
    QFile bin(binPath);
    if (!bin.open(QIODevice::ReadOnly))
        return fail(binPath, bin.errorString());
    // Nothing beyond the 64 KB code space is read.
    const QByteArray image = bin.read(kCodeSize);
    // A file shorter than kCodeSize is not an error; only a device error stops the load.
    if (bin.error() != QFileDevice::NoError)
        return fail(binPath, bin.errorString());
    bin.close();

    // A missing or unreadable listing is reported with the listing's own path, not the image path.
    const QString ltPath = listingPath(binPath);
    QStringList lines;
    QString reason;
    if (!textfile::readLines(ltPath, lines, &reason))
        return fail(ltPath, reason);
    // Emulator state is touched only here, after both files were read, so a failed load leaves the
    // previous program in place.
    loadImage(image, lines);
    return true;
}

void EmulatorCore::loadImage(const QByteArray& image, const QStringList& listing)
{
    const int n = static_cast<int>(std::min<qsizetype>(image.size(), kCodeSize));
    if (n > 0)
        std::memcpy(CodeMemory.data(), image.constData(), static_cast<size_t>(n));
    // Zero-filling the rest keeps no bytes of an earlier, longer program. ProgramEnd then counts
    // only the bytes actually loaded.
    std::fill(CodeMemory.begin() + n, CodeMemory.end(), std::uint8_t{0});
    ProgramEnd = n;

    ListingBuffer = listing.mid(0, kListingLines);
    ListingCount = static_cast<std::int32_t>(ListingBuffer.size());
    // buildLineIndex reads ListingBuffer and ListingCount, so it must come after both are set.
    buildLineIndex();
    CodeDumpLines = buildDump(CodeMemory.data());
}

void EmulatorCore::buildLineIndex()
{
    int endLine = -1;
    for (int i = 0; i < ListingCount; ++i) {
        if (endsWithEnd(ListingBuffer.at(i))) {
            endLine = i;
            break;
        }
    }
    noLine_ = endLine >= 0 ? endLine : ListingCount;
    std::fill(lineOfAddress_.begin(), lineOfAddress_.end(), noLine_);
    // Lines are visited from the bottom so that the first one wins.
    for (int i = noLine_ - 1; i >= 0; --i) {
        const int a = columnAddress(ListingBuffer.at(i));
        if (a >= 0)
            lineOfAddress_[a] = i;
    }
}

// Returns an empty string out of range, so callers may ask for lines past the end.
QString EmulatorCore::listingLine(int line) const
{
    if (line < 0 || line >= ListingCount)
        return QString();
    return ListingBuffer.at(line);
}

// Column 1 or 2 maps to index 0 or 1. Lines shorter than 2 characters are never changed.
void EmulatorCore::setMarker(int line, int column, QChar ch)
{
    if (line < 0 || line >= ListingCount || column < 1 || column > 2)
        return;
    if (ListingBuffer.at(line).size() < 2 || ListingBuffer.at(line).at(column - 1) == ch)
        return;
    ListingBuffer[line][column - 1] = ch;
}

// Unlike columnAddress this never fails. A missing or non-hex character counts 0, so "  0A1G"
// gives 0x0A10 and a line out of range gives 0.
std::int32_t EmulatorCore::hex_bin(int line) const
{
    const QString text = listingLine(line);
    int value = 0;
    for (int i = 2; i < 6; ++i)
        value = value * 16 + (i < text.size() ? digitValue(text.at(i)) : 0);
    return value;
}

// Linear scan that stops at the first END line or at the first line whose columns 3-6 equal
// addressText exactly, case included. It returns ListingCount when neither is found.
std::int32_t EmulatorCore::codeline(const QString& addressText) const
{
    for (int i = 0; i < ListingCount; ++i) {
        const QString& line = ListingBuffer.at(i);
        if (endsWithEnd(line) || QStringView(line).mid(2, 4) == addressText)
            return i;
    }
    return ListingCount;
}

} // namespace sim
