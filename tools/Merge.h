#pragma once
// Merge of two code images: the second directly after the first, or at a
// given address with the gap filled.

#include "tools/ImageIo.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace imagetools {

// The text as a hexadecimal number: "0"-"9" and "A"-"F" are digits, any
// other character counts as 0; the value wraps as a 32-bit signed number.
std::int32_t hex_d(const QString& text);

enum class AddressError { None, TooLong, NotHex };

// The address box's rules for a whole text: at most four characters, each
// of "0"-"9" and "A"-"F".
AddressError checkAddress(const QString& text);

// "不能大于4位！" or "请输入十六进制代码！".
QString addressErrorText(AddressError error);

enum class MergeOutcome { Done, Overlap, Failed };

struct MergeResult {
    MergeOutcome outcome = MergeOutcome::Failed;
    FileFailure failure;
};

// Writes first, then (with an address) fill bytes up to address, then
// second. An address below the first file's length is refused before the
// second file is read; the output is only ever replaced whole.
MergeResult merge(const QString& first, const QString& second, const QString& output,
                  std::optional<std::int32_t> address, std::uint8_t fill);

// The texts of the outcomes and of the same-name refusal.
QString mergeDoneText();
QString mergeOverlapText();
QString mergeSameNameText();

} // namespace imagetools
