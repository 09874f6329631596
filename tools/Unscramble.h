#pragma once
// Unscrambling of a code image read out of a memory whose address and data
// pins are wired to the bus in another order: every byte moves to the bus
// address the processor reaches it at, its bits onto the bus data lines.

#include "tools/ImageIo.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace imagetools {

// Entry i: the bus line wired to the memory's line i. A number outside the
// bus (or -1) leaves that memory line unconnected.
using AddressLines = std::array<int, 16>;
using DataLines = std::array<int, 8>;

constexpr qint64 UnscrambleLimit = 65536;

// Memory address (0-65535) to bus address. Lines are taken from A0 up
// while the address has a 1 bit above the current line; a later line
// naming an earlier line's bus line overrides it.
std::int32_t busAddress(std::int32_t memoryAddress, const AddressLines& lines);

// Stored byte to the byte on the bus.
int busByte(int value, const DataLines& lines);

// An option that is not ticked leaves its lines straight.
struct LineAssignment {
    std::optional<AddressLines> address;
    std::optional<DataLines> data;
};

// The unscrambled image of memory (at most 65,536 bytes): exactly as many
// bytes, 00H where no byte landed; bytes landing beyond the end are lost,
// and a later byte landing on an earlier one's place replaces it.
QByteArray unscramble(QByteArrayView memory, const LineAssignment& lines);

// A line-number text: a whole number from 0 to highest, blanks around it
// allowed.
std::optional<int> lineNumber(const QString& text, int highest);

// The mode's boxes as the user left them.
struct UnscrambleBoxes {
    std::array<QString, 16> address;
    bool addressTicked = false;
    std::array<QString, 8> data;
    bool dataTicked = false;
    QString input;
    QString output;
};

enum class UnscrambleCheck {
    Ok,
    BadAddressLine,
    BadDataLine,
    DataLinesJoined,
    NoInput,
    NoOutput,
    TooLong,
};

// The checks a run makes before it opens a file, in their order; on Ok,
// lines holds the parsed assignment.
UnscrambleCheck checkBoxes(const UnscrambleBoxes& boxes, LineAssignment& lines);

// The refusal text of a check.
QString checkText(UnscrambleCheck check);

enum class UnscrambleOutcome { Done, TooLong, Failed };

struct UnscrambleResult {
    UnscrambleOutcome outcome = UnscrambleOutcome::Failed;
    FileFailure failure;
};

// Reads input whole, then replaces output whole; output may name input.
UnscrambleResult unscrambleFile(const QString& input, const QString& output,
                                const LineAssignment& lines);

// "转换完成！"
QString unscrambleDoneText();

} // namespace imagetools
