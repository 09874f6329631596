// Exact lookups over the assembler's alias vocabularies.

#include "asm/MnemonicAliasTable.h"
#include "asm/RegisterAliasTable.h"

#include "isa/NameHash.h"

namespace asmcore {

namespace {

template <typename V>
using Map = isa::NameMap<V>;

const Map<std::u16string_view>& mnemonicAliases()
{
    // Built once, on first use, from MnemonicAliasTable; lookups key on isa::nameKey of the word.
    static const Map<std::u16string_view> map = [] {
        Map<std::u16string_view> m;
        for (const MnemonicAlias& a : MnemonicAliasTable)
            m.emplace(a.alias, a.standard);
        return m;
    }();
    return map;
}

const Map<std::u16string_view>& registerAliases()
{
    static const Map<std::u16string_view> map = [] {
        Map<std::u16string_view> m;
        for (const RegisterAlias& a : RegisterAliasTable)
            m.emplace(a.name, a.replacement);
        return m;
    }();
    return map;
}

} // namespace

QStringView czmzhView(QStringView word)
{
    const auto& m = mnemonicAliases();
    const auto it = m.find(isa::nameKey(word));
    if (it == m.end())
        return word;
    // On a hit the view points into the table's text, not into word.
    return QStringView(it->second.data(), qsizetype(it->second.size()));
}

QString czmzh(const QString& word)
{
    const auto& m = mnemonicAliases();
    const auto it = m.find(isa::nameKey(word));
    if (it == m.end())
        return word;
    // fromRawData shares the table's characters without copying, so the result depends on that
    // storage outliving it.
    return QString::fromRawData(reinterpret_cast<const QChar*>(it->second.data()),
                                qsizetype(it->second.size()));
}

std::u16string_view registerAlias(QStringView operand)
{
    const auto& m = registerAliases();
    const auto it = m.find(isa::nameKey(operand));
    // A miss gives an empty view, which callers test with empty().
    return it == m.end() ? std::u16string_view() : it->second;
}

} // namespace asmcore
