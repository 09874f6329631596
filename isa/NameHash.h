#pragma once
// The lookup tables of names (mnemonics, registers, SFRs, labels): a quick
// hash for the short names that every statement looks up several times.

#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace isa {

struct NameHash {
    std::size_t operator()(std::u16string_view s) const noexcept
    {
        std::uint64_t h = 14695981039346656037ull;
        for (const char16_t c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// A view of a text as a key of these tables.
inline std::u16string_view nameKey(QStringView s)
{
    return {s.utf16(), static_cast<std::size_t>(s.size())};
}

template <typename V>
using NameMap = std::unordered_map<std::u16string_view, V, NameHash>;

} // namespace isa
