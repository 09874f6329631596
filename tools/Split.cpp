#include "tools/Split.h"

#include "common/SameFile.h"
#include "common/TextFile.h"

#include <QFile>

namespace imagetools {

qint64 splitSize(const QString& sizeText)
{
    static const struct {
        const char* text;
        qint64 size;
    } sizes[] = {{"1KB", 1024}, {"2KB", 2048}, {"4KB", 4096}, {"8KB", 8192}};
    for (const auto& s : sizes) {
        if (sizeText == QLatin1String(s.text))
            return s.size;
    }
    return 0;
}

SplitParts splitPartNames(const QString& input)
{
    const qsizetype slash =
        qMax(input.lastIndexOf(QLatin1Char('/')), input.lastIndexOf(QLatin1Char('\\')));
    const qsizetype nameStart = slash + 1;
    // "name.ext" loses its four last characters; other names lose their
    // extension from the last dot, if they have one.
    const qsizetype end = input.size();
    qsizetype cut = end;
    if (end - nameStart >= 4 && input[end - 4] == QLatin1Char('.'))
        cut = end - 4;
    else if (const qsizetype dot = input.lastIndexOf(QLatin1Char('.')); dot >= nameStart)
        cut = dot;
    const QString stem = input.left(cut);
    return {stem + QStringLiteral("_1.bin"), stem + QStringLiteral("_2.bin")};
}

SplitResult split(const QString& input, qint64 size, const SplitParts& parts)
{
    QFile in(input);
    if (!in.open(QIODevice::ReadOnly))
        return {SplitOutcome::Failed, FileFailure::read(input)};
    if (in.size() < size)
        return {SplitOutcome::TooShort, {}};
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError || bytes.size() != in.size())
        return {SplitOutcome::Failed, FileFailure::read(input)};
    in.close();
    // A part that is the input under another name would replace it, and a
    // second part that is the first would take its place.
    for (const QString& part : {parts.first, parts.second}) {
        if (filepath::sameFile(part, input))
            return {SplitOutcome::Failed, FileFailure::write(part)};
    }
    if (filepath::sameFile(parts.second, parts.first))
        return {SplitOutcome::Failed, FileFailure::write(parts.second)};
    const qsizetype cut = qsizetype(qMin<qint64>(size, bytes.size()));
    // Both parts are written whole before either replaces its older file,
    // so that a failure never leaves a new first part beside an old second.
    textfile::AtomicFile first(parts.first);
    textfile::AtomicFile second(parts.second);
    if (!first.open() || !first.write(QByteArrayView(bytes).first(cut)))
        return {SplitOutcome::Failed, FileFailure::write(parts.first)};
    if (!second.open() || !second.write(QByteArrayView(bytes).sliced(cut)))
        return {SplitOutcome::Failed, FileFailure::write(parts.second)};
    if (!textfile::commitAll({&first, &second}))
        return {SplitOutcome::Failed, FileFailure::write(first.failed() ? parts.first : parts.second)};
    return {SplitOutcome::Done, {}};
}

QString splitTooShortText(const QString& sizeText)
{
    return QStringLiteral("原程序<") + sizeText + QStringLiteral(",无需拆分！");
}

QString splitDoneText(const SplitParts& parts)
{
    const QString gap = QStringLiteral("\r\n\r\n");
    return QStringLiteral("拆分完成！") + gap + QStringLiteral("拆分后的文件为：") + gap + parts.first
        + gap + parts.second + gap;
}

} // namespace imagetools
