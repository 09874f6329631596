#pragma once
// Split of a code image into a first part of an on-chip ROM size and a
// second part holding the rest.

#include "tools/ImageIo.h"

#include <QString>

namespace imagetools {

// "1KB", "2KB", "4KB" or "8KB" in bytes; any other text gives 0.
qint64 splitSize(const QString& sizeText);

struct SplitParts {
    QString first;
    QString second;
};

// The parts beside the input: its name without the extension, then "_1.bin"
// and "_2.bin".
SplitParts splitPartNames(const QString& input);

enum class SplitOutcome { Done, TooShort, Failed };

struct SplitResult {
    SplitOutcome outcome = SplitOutcome::Failed;
    FileFailure failure;
};

// An input shorter than size touches no part; otherwise both parts are
// replaced whole, the first with bytes [0, size), the second with the rest.
// Both are written before either is replaced: a failure keeps both older
// parts. A part that is the input fails with that part's name, and two
// parts that are one file (a link, another spelling) with the second's,
// before anything is written.
SplitResult split(const QString& input, qint64 size, const SplitParts& parts);

// "原程序<" sizeText ",无需拆分！"
QString splitTooShortText(const QString& sizeText);

// The result text naming both parts.
QString splitDoneText(const SplitParts& parts);

} // namespace imagetools
