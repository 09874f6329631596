// Operand splitting, text equates, register aliases, direct and bit operands.

#include "asm/AsmState.h"
#include "isa/BitTable51.h"
#include "asm/HexText.h"
#include "asm/MnemonicAliasTable.h"
#include "asm/RegisterAliasTable.h"
#include "isa/SfrTable51.h"

#include <cstring>

namespace asmcore {

using isa::bitName51Address;
using isa::byteBitForm51Address;
using isa::sfr51Address;

namespace {

bool isStop(char16_t c)
{
    return c == u';' || c == u'；';
}

// Calls word(view) for each word until it returns false: TAB, blank, ","
// (and "，" when asked) separate words, ";" or "；" ends the text.
template <typename F>
void forEachWord(QStringView text, bool fullWidthComma, F&& word)
{
    qsizetype start = -1;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i <= size; ++i) {
        const char16_t c = i < size ? text[i].unicode() : u';';
        const bool stop = isStop(c);
        const bool separator =
            stop || c == u'\t' || c == u' ' || c == u',' || (fullWidthComma && c == u'，');
        if (!separator) {
            if (start < 0)
                start = i;
            continue;
        }
        if (start >= 0) {
            if (!word(text.mid(start, i - start)))
                return;
            start = -1;
        }
        if (stop)
            return;
    }
}

// A number for a direct or bit address: above 255 reports 操作数越界 and gives 0.
int addressNumber(AsmState& st, QStringView operand)
{
    const std::int32_t v = st.czs1(operand);
    if (v > 255) {
        st.ErrOperandRange();
        return 0;
    }
    return v;
}

// slot = text, reusing the slot's buffer: the splitters run for every
// statement.
void assign(QString& slot, QStringView text)
{
    const QChar* from = text.data();
    if (from >= slot.constData() && from <= slot.constData() + slot.size()) {
        // A view into the slot itself is copied out before the slot changes.
        slot = text.toString();
        return;
    }
    slot.resize(text.size());
    std::memcpy(slot.data(), from, size_t(text.size()) * sizeof(QChar));
}

} // namespace

void AsmState::splitOperands(QStringView text, int slotCount, bool fullWidthComma)
{
    // Emptied first: a missing operand must not be read from an earlier statement.
    for (int i = 0; i < slotCount; ++i)
        OperandSlots[i].resize(0);
    int n = 0;
    forEachWord(text, fullWidthComma, [&](QStringView word) {
        if (n >= slotCount) {
            reportError(msg::TooManyOperands);
            return false;
        }
        QString& slot = OperandSlots[n++];
        assign(slot, word);
        // ZHjcq in place: the text equate, then the register alias.
        if (TextEquates.count() > 0)
            slot = substitute(slot);
        const std::u16string_view alias = registerAlias(slot);
        if (!alias.empty())
            assign(slot, QStringView(alias.data(), qsizetype(alias.size())));
        return true;
    });
}

void AsmState::SplitMnemonic(QStringView text)
{
    OperandSlots[0].resize(0);
    OperandSlots[1].resize(0);
    int n = 0;
    forEachWord(text, true, [&](QStringView word) {
        if (n == 0)
            assign(OperandSlots[0], czmzhView(word));
        else
            assign(OperandSlots[1], word);
        return ++n < 2;
    });
}

QString AsmState::substitute(const QString& operand) const
{
    if (TextEquates.count() == 0 || operand.isEmpty())
        return operand;
    const QChar first = operand.front();
    if (first == u'#' || first == u'@') {
        const int i = TextEquates.indexOf(QStringView(operand).mid(1));
        return i < 0 ? operand : first + TextEquates.text(i);
    }
    const int i = TextEquates.indexOf(operand);
    return i < 0 ? operand : TextEquates.text(i);
}

QString AsmState::ZHzfc(const QString& operand) const
{
    return substitute(operand);
}

QString AsmState::ZHjcq(const QString& operand) const
{
    const QString s = substitute(operand);
    const std::u16string_view alias = registerAlias(s);
    if (alias.empty())
        return s;
    return QString::fromRawData(reinterpret_cast<const QChar*>(alias.data()),
                                qsizetype(alias.size()));
}

// ---- direct and bit operands ----

int AsmState::directAddress(QStringView operand)
{
    const int sfr = sfr51Address(operand);
    return sfr >= 0 ? sfr : addressNumber(*this, operand);
}

QString AsmState::jqmjcq(QStringView operand)
{
    return hex(static_cast<std::uint8_t>(directAddress(operand)));
}

int AsmState::bitAddress(const QString& operand)
{
    // The splitter substituted once already; a second pass reaches an
    // equate of an equate and a "/" operand once the "/" is gone.
    const QString s = substitute(operand);
    const int named = bitName51Address(s);
    if (named >= 0)
        return named;
    return bitAddress2(s);
}

int AsmState::bitAddress2(QStringView operand)
{
    const int form = byteBitForm51Address(operand);
    return form >= 0 ? form : addressNumber(*this, operand);
}

QString AsmState::jqmbit(const QString& operand)
{
    return hex(static_cast<std::uint8_t>(bitAddress(operand)));
}

QString AsmState::jqmbit2(QStringView operand)
{
    return hex(static_cast<std::uint8_t>(bitAddress2(operand)));
}

} // namespace asmcore
