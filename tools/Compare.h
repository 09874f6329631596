#pragma once
// Byte-by-byte comparison of two files of any kind.

#include "tools/ImageIo.h"

#include <QString>

namespace imagetools {

enum class CompareOutcome { Same, LengthsDiffer, Differ, Failed };

struct CompareResult {
    CompareOutcome outcome = CompareOutcome::Failed;
    qint64 differences = 0;   // positions whose bytes differ
    FileFailure failure;
};

// Files of different length are not read; otherwise every position is
// compared once.
CompareResult compareFiles(const QString& first, const QString& second);

// Positions in [0, size) where a and b differ.
qint64 countDifferences(const char* a, const char* b, qsizetype size);

// "比较完成！" CR LF CR LF and the finding; empty for a failure.
QString compareText(const CompareResult& result);

} // namespace imagetools
