#pragma once
// The lookup tables of names (mnemonics, registers, SFRs, labels): a quick
// hash for the short names that every statement looks up several times,
// and a flat table over it. Most lookups miss (an English mnemonic in the
// table of Chinese ones, a number in that of register names), so a miss
// must cost no more than a hash and a probe or two.

#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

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

// Names to values with open addressing. The keys are views: the texts
// they point to must outlive the table. The first value given a name
// stays. find() gives a pointer to the entry, or end() (nullptr).
template <typename V>
class NameMap {
public:
    using value_type = std::pair<std::u16string_view, V>;

    const value_type* find(std::u16string_view key) const
    {
        if (m_slots.empty())
            return nullptr;
        const std::size_t h = hashOf(key);
        for (std::size_t i = h & m_mask;; i = (i + 1) & m_mask) {
            const Slot& s = m_slots[i];
            if (s.hash == 0)
                return nullptr;
            if (s.hash == h && s.entry.first == key)
                return &s.entry;
        }
    }
    static constexpr const value_type* end() { return nullptr; }

    // Adds the name unless it is there; true when added.
    bool emplace(std::u16string_view key, V value)
    {
        if (find(key))
            return false;
        if (2 * (m_size + 1) > m_slots.size())
            grow();
        place(hashOf(key), value_type{key, std::move(value)});
        ++m_size;
        return true;
    }
    bool try_emplace(std::u16string_view key, V value) { return emplace(key, std::move(value)); }

    void clear()
    {
        for (Slot& s : m_slots)
            s = Slot{};
        m_size = 0;
    }
    std::size_t size() const { return m_size; }

private:
    struct Slot {
        std::size_t hash = 0; // 0: empty
        value_type entry{};
    };

    static std::size_t hashOf(std::u16string_view key) { return NameHash{}(key) | 1; }

    void place(std::size_t h, value_type entry)
    {
        std::size_t i = h & m_mask;
        while (m_slots[i].hash != 0)
            i = (i + 1) & m_mask;
        m_slots[i] = Slot{h, std::move(entry)};
    }

    void grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.resize(old.empty() ? 16 : 2 * old.size());
        m_mask = m_slots.size() - 1;
        for (Slot& s : old) {
            if (s.hash != 0)
                place(s.hash, std::move(s.entry));
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_size = 0;
};

} // namespace isa
