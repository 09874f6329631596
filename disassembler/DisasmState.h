#pragma once
// What the tools dialog keeps for its disassemblers as long as it is open:
// the code image being disassembled and the label table that a label pass
// fills and the text pass after it reads.

#include <QString>
#include <cstdint>
#include <vector>

namespace dasm {

inline constexpr std::int32_t kImageSize = 65536;
// The largest input accepted: one byte less than the address space.
inline constexpr std::int32_t kMaxInput = kImageSize - 1;
inline constexpr std::int16_t kMaxLabel = 32767;

struct DisasmState {
    std::vector<std::uint8_t> CodeImage = std::vector<std::uint8_t>(kImageSize); // by code address
    std::int32_t ImageLength = 0;                                                // bytes of the input
    // Label k stands for DisasmLabels[k], k = 0..DisasmLabelCount. Entry 0 is
    // never written, so label 0 is the reset address 0000H.
    std::vector<std::int32_t> DisasmLabels = std::vector<std::int32_t>(kImageSize);
    std::int16_t DisasmLabelCount = 0;
};

// Reads the file into CodeImage from address 0 and sets ImageLength. The
// image is cleared first, so nothing of an earlier, longer input shows
// through past the end. False when the file cannot be read or holds
// 65,536 bytes or more.
bool loadImage(DisasmState& st, const QString& path);

} // namespace dasm
