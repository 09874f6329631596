/*
 * Implements the label, duplicate-label and text-equate tables and the AsmState code image, error
 * log and number readers. Each table keeps its entries in parallel vectors in definition order,
 * plus a NameIndex whose keys view the stored names. A run fills these tables and stores bytes
 * through store(), which also marks each address as written. Limits throw AssemblyAbort; statement
 * errors go through reportError and the routine carries on.
 */
#include "asm/AsmState.h"

#include <limits>

namespace asmcore {

namespace {

[[noreturn]] void abortIndex(const char* what)
{
    throw AssemblyAbort(AssemblyAbort::Reason::Index, what);
}

[[noreturn]] void abortOverflow(const char* what)
{
    throw AssemblyAbort(AssemblyAbort::Reason::Overflow, what);
}

// Accepts only '0'-'9' and upper-case 'A'-'F', so lower-case hex digits are illegal. A digit too
// big for the base also gives -1: 'A' in base 10 gives 10, which is not below 10.
int digitOf(QChar c, int base)
{
    const char16_t u = c.unicode();
    int d = -1;
    if (u >= u'0' && u <= u'9')
        d = u - u'0';
    else if (u >= u'A' && u <= u'F')
        d = u - u'A' + 10;
    return d < base ? d : -1;
}

} // namespace

// ---- tables ----

int LabelTable::append(const QString& name, std::int32_t value)
{
    // This check is a backstop, since the pass-one driver tests full() first and throws its own
    // limit.
    if (full())
        abortIndex("label table full");
    names_.push_back(name);
    values_.push_back(value);
    const int i = count() - 1;
    // The index keeps the first index stored for a name; append itself does not check for
    // duplicates, so callers look the name up first.
    index_.insert(names_.back(), i);
    return i;
}

void LabelTable::clear()
{
    // The index is emptied before the names its keys view are destroyed.
    index_.clear();
    names_.clear();
    values_.clear();
}

void DuplicateLabelList::append(const QString& name)
{
    if (count() >= Capacity)
        abortIndex("duplicate label list full");
    names_.push_back(name);
}

void TextEquateTable::define(const QString& name, const QString& text)
{
    const int i = index_.find(name);
    // Redefining an existing name replaces its text in place, so the capacity check applies only
    // to new names.
    if (i >= 0) {
        texts_[i] = text;
        return;
    }
    if (count() >= Capacity)
        abortIndex("text equate table full");
    names_.push_back(name);
    texts_.push_back(text);
    index_.insert(names_.back(), count() - 1);
}

void TextEquateTable::clear()
{
    index_.clear();
    names_.clear();
    texts_.clear();
}


// ---- state ----

AsmState::AsmState() : CodeImage(CodeSize, 0), m_stored(CodeSize, false) {}

void AsmState::clearCode()
{
    std::fill(CodeImage.begin(), CodeImage.end(), std::uint8_t(0));
    m_stored.assign(CodeSize, false);
}

bool AsmState::store(std::int32_t address, std::uint8_t value)
{
    if (address < 0 || address >= CodeSize)
        abortIndex("code address outside 0000H-FFFFH");
    const auto a = static_cast<std::size_t>(address);
    // A repeated store of the same byte is not an overlap; only a different byte at an address
    // already written this run counts.
    const bool overlap = m_stored[a] && CodeImage[a] != value;
    m_stored[a] = true;
    CodeImage[a] = value;
    return overlap;
}

void AsmState::reportError(QStringView message)
{
    // ErrorCount is an int16, so the 32768th error aborts instead of wrapping.
    if (ErrorCount == std::numeric_limits<std::int16_t>::max())
        abortOverflow("error count overflow");
    ++ErrorCount;
    ErrorLineText = ErrorLine(ErrorCount, LineNumber, message);
    ErrorText += ErrorLineText;
    ErrorText += QLatin1String("\r\n");
}

// ---- numbers ----

std::int32_t AsmState::czs1(QStringView text)
{
    int base = 10;
    if (!text.isEmpty()) {
        switch (text.back().unicode()) {
        case u'H': base = 16; break;
        case u'B': base = 2; break;
        case u'Q': base = 8; break;
        default: break;
        }
        // The suffix is removed before digits are read. "1FH" reads "1F" in base 16 and gives 31,
        // and "101B" gives 5. An empty text, or a bare suffix, gives 0 without an error.
        if (base != 10)
            text.chop(1);
    }
    std::int64_t value = 0;
    for (QChar c : text) {
        const int d = digitOf(c, base);
        if (d < 0) {
            ErrIllegalOperand();
            return 0;
        }
        value = value * base + d;
        // The 64-bit accumulator holds one more digit step, so the limit is checked after each
        // digit.
        if (value > std::numeric_limits<std::int32_t>::max())
            abortOverflow("number overflow");
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t AsmState::hexd(QStringView text)
{
    std::int64_t value = 0;
    for (QChar c : text) {
        const int d = digitOf(c, 16);
        if (d < 0) {
            ErrIllegalOperand();
            // Stops at the first bad digit but keeps the value read so far: "1G" gives 1 and
            // reports one error.
            break;
        }
        value = value * 16 + d;
        if (value > std::numeric_limits<std::int32_t>::max())
            abortOverflow("number overflow");
    }
    return static_cast<std::int32_t>(value);
}

} // namespace asmcore
