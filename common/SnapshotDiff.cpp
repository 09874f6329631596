#include "common/SnapshotDiff.h"

#include <algorithm>

namespace Module1 {

QString SnapshotDiff(const QString& a, const QString& b, std::int32_t pos)
{
    const bool aLonger = a.size() > b.size();
    const QString& longer = aLonger ? a : b;
    const qsizetype d = aLonger ? a.size() - b.size() : b.size() - a.size();
    if (d == 0)
        return QString();
    // 64-bit so that a position near the 32-bit limit cannot wrap.
    const qsizetype start = std::max<qsizetype>(qsizetype(pos) - d - 1, 0);
    if (start >= longer.size())
        return QString();
    return longer.mid(start, d);
}

} // namespace Module1
