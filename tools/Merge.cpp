/*
 * Parses and checks the hexadecimal text of the address box, then builds the merged image in
 * memory: the first file's bytes, optional fill bytes up to the address, then the second file's
 * bytes. The output is written in one call, after both inputs have been read.
 */
#include "tools/Merge.h"

#include "common/HexDigit.h"

namespace imagetools {

std::int32_t hex_d(const QString& text)
{
    std::uint32_t value = 0;
    // Each character shifts the value one hex digit left, and a negative digit value is clamped to
    // 0. Example: "1F" gives 1*16 + 15 = 31.
    for (QChar c : text)
        value = value * 16 + std::uint32_t(qMax(0, hexdigit::value(c)));
    return std::int32_t(value);
}

AddressError checkAddress(const QString& text)
{
    // Empty text passes. Length is tested before the digits, so "G2345" reports TooLong.
    if (text.size() > 4)
        return AddressError::TooLong;
    for (QChar c : text) {
        if (hexdigit::value(c) < 0)
            return AddressError::NotHex;
    }
    return AddressError::None;
}

QString addressErrorText(AddressError error)
{
    switch (error) {
    case AddressError::None: break;
    case AddressError::TooLong: return QStringLiteral("不能大于4位！");
    case AddressError::NotHex: return QStringLiteral("请输入十六进制代码！");
    }
    return {};
}

MergeResult merge(const QString& first, const QString& second, const QString& output,
                  std::optional<std::int32_t> address, std::uint8_t fill)
{
    QByteArray merged;
    if (!readWhole(first, merged))
        return {MergeOutcome::Failed, FileFailure::read(first)};
    if (address) {
        // Example: a 100-byte first file with address 128 gives 28 fill bytes, address 100 gives
        // none, and address 99 is an overlap.
        const qint64 gap = qint64(*address) - merged.size();
        if (gap < 0)
            return {MergeOutcome::Overlap, {}};
        merged.append(qsizetype(gap), char(fill));
    }
    QByteArray tail;
    if (!readWhole(second, tail))
        return {MergeOutcome::Failed, FileFailure::read(second)};
    merged.append(tail);
    tail.clear();
    if (!writeWhole(output, merged))
        return {MergeOutcome::Failed, FileFailure::write(output)};
    return {MergeOutcome::Done, {}};
}

QString mergeDoneText()
{
    return QStringLiteral("合并完成！");
}

QString mergeOverlapText()
{
    return QStringLiteral("地址空间存在重合现象，不能正常合并！");
}

QString mergeSameNameText()
{
    return QStringLiteral("合并后的文件不可以与要合并的文件同名！");
}

} // namespace imagetools
