// Exact lookups over the SFR and bit vocabularies.

#include "isa/BitTable51.h"
#include "isa/SfrTable51.h"

#include "isa/NameHash.h"
#include "common/HexDigit.h"

namespace isa {

namespace {

template <typename V>
using Map = isa::NameMap<V>;

// Built once, on the first call. Each register is keyed by its English name and, when it has one,
// its Chinese name, both with the same address, so the empty string never becomes a key.
const Map<int>& sfrNames()
{
    static const Map<int> map = [] {
        Map<int> m;
        for (const Sfr51& r : SfrTable51) {
            m.emplace(r.name, r.address);
            if (!r.chinese.empty())
                m.emplace(r.chinese, r.address);
        }
        return m;
    }();
    return map;
}

const Map<int>& bitNameMap()
{
    static const Map<int> map = [] {
        Map<int> m;
        for (const BitName51& b : bitNames51())
            m.emplace(nameKey(b.text), b.address);
        return m;
    }();
    return map;
}

} // namespace

int sfr51Address(QStringView name)
{
    const auto& m = sfrNames();
    const auto it = m.find(nameKey(name));
    return it == m.end() ? -1 : it->second;
}

// Built once. Each named bit gets its register's address plus its index, and PSW bit 5 (D0H) also
// gets the FO name at D5H. Each bit set in dottedBits adds a "NAME.n" form: a register named P1 at
// 90H with bit 3 set gives "P1.3" at 93H.
const std::vector<BitName51>& bitNames51()
{
    static const std::vector<BitName51> names = [] {
        std::vector<BitName51> v;
        auto text = [](std::u16string_view s) {
            return QString(reinterpret_cast<const QChar*>(s.data()), qsizetype(s.size()));
        };
        for (const BitRegister51& r : BitTable51) {
            for (int n = 0; n < 8; ++n) {
                const auto address = static_cast<std::uint8_t>(r.address + n);
                if (!r.bits[n].empty())
                    v.push_back({text(r.bits[n]), address});
                if (r.address == 0xD0 && n == 5)
                    v.push_back({text(BitTable51_FO), address});
            }
            for (int n = 0; n < 8; ++n)
                if (r.dottedBits & (1 << n))
                    v.push_back({text(r.name) + QLatin1Char('.') + QChar(u'0' + n),
                                 static_cast<std::uint8_t>(r.address + n)});
        }
        return v;
    }();
    return names;
}

int bitName51Address(QStringView text)
{
    const auto& m = bitNameMap();
    const auto it = m.find(nameKey(text));
    return it == m.end() ? -1 : it->second;
}

// Accepts only "hhH.b": two hex digits, an upper-case H, a dot and a bit from 0 to 7. A byte from
// 20H to 2FH gives a bit-RAM address: "2AH.3" is (2AH-20H)*8+3 = 53H. A byte from 80H up that is a
// multiple of 8 adds the bit: "D0H.5" is D5H. Any other byte gives -1.
int byteBitForm51Address(QStringView t)
{
    if (t.size() != 5 || t[2] != u'H' || t[3] != u'.')
        return -1;
    const int hi = hexdigit::value(t[0]);
    const int lo = hexdigit::value(t[1]);
    const char16_t b = t[4].unicode();
    if (hi < 0 || lo < 0 || b < u'0' || b > u'7')
        return -1;
    const int byte = hi * 16 + lo;
    const int bit = b - u'0';
    if (byte >= 0x20 && byte <= 0x2F)
        return (byte - 0x20) * 8 + bit;
    if (byte >= 0x80 && (byte & 7) == 0)
        return byte + bit;
    return -1;
}

} // namespace isa
