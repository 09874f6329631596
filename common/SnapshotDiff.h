#pragma once
// The text that one editor snapshot has and the other lacks, as undo and
// redo take it out of the longer snapshot.

#include <QString>
#include <cstdint>

namespace Module1 {

// L is the longer of a and b (b when both are equally long) and d the
// difference of their lengths. The result is the d characters of L that
// begin at 1-based position pos - d, or as many as remain there; empty when
// d is 0 or the position lies beyond the end of L. A start before the first
// character is taken as the first character, so no position raises an
// error.
QString SnapshotDiff(const QString& a, const QString& b, std::int32_t pos);

} // namespace Module1
