/*
 * Compares two files byte by byte. compareFiles opens both files and rejects unequal sizes without
 * reading them. It then reads matching blocks of both files and adds up the differing positions
 * through countDifferences. compareText turns the resulting CompareResult into the report text.
 */
#include "tools/Compare.h"

#include <QFile>
#include <vector>

namespace imagetools {

qint64 countDifferences(const char* a, const char* b, qsizetype size)
{
    qint64 count = 0;
    for (qsizetype i = 0; i < size; ++i)
        count += a[i] != b[i];
    return count;
}

CompareResult compareFiles(const QString& first, const QString& second)
{
    QFile a(first);
    if (!a.open(QIODevice::ReadOnly))
        return {CompareOutcome::Failed, 0, FileFailure::read(first)};
    QFile b(second);
    if (!b.open(QIODevice::ReadOnly))
        return {CompareOutcome::Failed, 0, FileFailure::read(second)};
    if (a.size() != b.size())
        return {CompareOutcome::LengthsDiffer, 0, {}};

    // In blocks, so that files of any size need little memory.
    constexpr qint64 Block = 1 << 20;
    // The buffer has at least one byte even when both files are empty, and then the loop never
    // runs. A 300-byte file gets 300 bytes, and a 5 MiB file reuses 1 MiB five times.
    std::vector<char> bufA(size_t(qMin(Block, qMax<qint64>(a.size(), 1))));
    std::vector<char> bufB(bufA.size());
    qint64 left = a.size();
    qint64 count = 0;
    while (left > 0) {
        const qint64 want = qMin<qint64>(left, qint64(bufA.size()));
        // A short read reports the file that fell short, and the count so far is dropped.
        if (a.read(bufA.data(), want) != want)
            return {CompareOutcome::Failed, 0, FileFailure::read(first)};
        if (b.read(bufB.data(), want) != want)
            return {CompareOutcome::Failed, 0, FileFailure::read(second)};
        count += countDifferences(bufA.data(), bufB.data(), qsizetype(want));
        left -= want;
    }
    // Two empty files come out as Same with 0 differences.
    return {count == 0 ? CompareOutcome::Same : CompareOutcome::Differ, count, {}};
}

QString compareText(const CompareResult& result)
{
    const QString head = QStringLiteral("比较完成！\r\n\r\n");
    switch (result.outcome) {
    case CompareOutcome::Same: return head + QStringLiteral("两文件相同！");
    case CompareOutcome::LengthsDiffer: return head + QStringLiteral("两文件长度不相同！");
    case CompareOutcome::Differ:
        return head + QStringLiteral("两文件有 %1处不相同！").arg(result.differences);
    case CompareOutcome::Failed: break;
    }
    return {};
}

} // namespace imagetools
