#pragma once
// The shared state of one assembly run (MCS-51 and MCS-48) and the routines
// that every encoder builds on: error lines, number reading, operand
// splitting with text equates and register aliases, direct and bit operands.
//
// Limits end a run by throwing AssemblyAbort (never caught here); the
// drivers' error trap catches it. Statement errors never throw: they append
// one ErrorLine and the routine goes on with its placeholder value.

#include "common/ErrorLine.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include "isa/NameHash.h"
#include <vector>

namespace asmcore {

// A runtime limit of the run was reached: an overflowing number or count,
// an address outside 0000H-FFFFH turned into hex text or used as an index,
// a 1025th duplicate-label or text-equate entry.
class AssemblyAbort : public std::runtime_error {
public:
    enum class Reason { Overflow, Index };
    AssemblyAbort(Reason reason, const char* what) : std::runtime_error(what), reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// Exact, case-sensitive name -> first index; the keys view names held elsewhere.
class NameIndex {
public:
    int find(QStringView name) const
    {
        const auto it = map_.find(isa::nameKey(name));
        return it == map_.end() ? -1 : it->second;
    }
    // Keeps the first index of a name. `stored` must outlive the entry.
    void insert(const QString& stored, int index) { map_.try_emplace(isa::nameKey(stored), index); }
    void clear() { map_.clear(); }

private:
    isa::NameMap<int> map_;
};

// Labels in order of definition; the first definition of a name wins.
class LabelTable {
public:
    static constexpr int Capacity = 1024;

    int count() const { return static_cast<int>(names_.size()); }
    bool full() const { return count() >= Capacity; }
    const QString& name(int i) const { return names_[i]; }    // 0-based
    std::int32_t value(int i) const { return values_[i]; }
    void setValue(int i, std::int32_t v) { values_[i] = v; }
    // 0-based index of the entry with exactly this name, or -1.
    int indexOf(QStringView name) const { return index_.find(name); }
    // The driver checks full() first (its own message); past it this aborts.
    int append(const QString& name, std::int32_t value);
    void clear();

private:
    std::vector<QString> names_;
    std::vector<std::int32_t> values_;
    NameIndex index_;
};

// One entry per repeated definition of a label.
class DuplicateLabelList {
public:
    static constexpr int Capacity = 1024;

    int count() const { return static_cast<int>(names_.size()); }
    const QString& name(int i) const { return names_[i]; }
    void append(const QString& name); // the 1025th aborts
    void clear() { names_.clear(); }

private:
    std::vector<QString> names_;
};

// NAME EQU text pairs.
class TextEquateTable {
public:
    static constexpr int Capacity = 1024;

    int count() const { return static_cast<int>(names_.size()); }
    const QString& name(int i) const { return names_[i]; }
    const QString& text(int i) const { return texts_[i]; }
    int indexOf(QStringView name) const { return index_.find(name); }
    // Replaces the text of an entry with this name, else appends (the 1025th aborts).
    void define(const QString& name, const QString& text);
    void clear();

private:
    std::vector<QString> names_;
    std::vector<QString> texts_;
    NameIndex index_;
};

// Error messages of the reporters (and of the splitters and the driver).
namespace msg {
inline constexpr QStringView OperandRange = u"操作数越界";
inline constexpr QStringView JumpRange = u"转移范围越界";
inline constexpr QStringView UndefinedLabel = u"标号未定义";
inline constexpr QStringView IllegalOperand = u"操作数非法";
inline constexpr QStringView FirstOperand = u"第一操作数错误";
inline constexpr QStringView SecondOperand = u"第二操作数错误";
inline constexpr QStringView Opcode = u"操作码错误";
inline constexpr QStringView TooManyOperands = u"操作数过多";
inline constexpr QStringView DuplicateLabel = u"标号重复定义";
inline constexpr QStringView Overlap = u"地址重叠";
inline constexpr QStringView AddressRange = u"地址越界";   // code past FFFFH
} // namespace msg

using errorreport::ErrorLine;
using errorreport::signedText;

class AsmState {
public:
    AsmState();

    // ---- fields (names as the assembler's documentation uses them) ----
    std::int32_t PC = 0;
    std::vector<std::uint8_t> CodeImage;        // 65,536 bytes
    LabelTable Labels;                           // LabelTable
    DuplicateLabelList Duplicates;               // DuplicateLabelList
    TextEquateTable TextEquates;                 // TextEquateTable
    std::array<QString, 3> OperandSlots;         // slot 1..3 at index 0..2
    std::int32_t NumberScratch = 0;
    std::int16_t ErrorCount = 0;
    QString ErrorText;                           // ErrorLines, each + CR LF
    QString ErrorLineText;                       // the last ErrorLine composed
    std::int32_t LineNumber = 0;
    QString SourcePath, OutputPath, ListingPath, CondensedPath, ErrorPath;
    QString CpuChoice = QStringLiteral("0");     // "0" MCS-51, "1" MCS-48

    static constexpr int CodeSize = 65536;

    // Clears every byte of the code image and forgets which were stored.
    void clearCode();
    // CodeImage[address] = value; an address outside 0..FFFFH aborts. True
    // when an earlier store of the run put a different byte there.
    bool store(std::int32_t address, std::uint8_t value);

    // ---- errors ----
    // ErrorCount + 1 (the 32768th aborts), ErrorLineText, ErrorText += line + CR LF.
    void reportError(QStringView message);
    void ErrOperandRange() { reportError(msg::OperandRange); }
    void ErrJumpRange() { reportError(msg::JumpRange); }
    void ErrUndefinedLabel() { reportError(msg::UndefinedLabel); }
    void ErrIllegalOperand() { reportError(msg::IllegalOperand); }
    void ErrFirstOperand() { reportError(msg::FirstOperand); }
    void ErrSecondOperand() { reportError(msg::SecondOperand); }
    void ErrOpcode() { reportError(msg::Opcode); }

    // ---- numbers ----
    // A source number: suffix H, B or Q chooses the base, else decimal.
    // A bad digit reports 操作数非法 and gives 0; above 7FFFFFFFH aborts.
    std::int32_t czs1(QStringView text);
    // Upper-case hex digits without suffix; a bad digit reports 操作数非法
    // and gives the value read before it.
    std::int32_t hexd(QStringView text);

    // ---- operand splitting (slots are emptied first, then filled) ----
    // Separators TAB, blank, "," (and "，" for two operands); ";" or "；"
    // ends the text. Each operand goes through ZHjcq. An operand beyond the
    // last slot reports 操作数过多 once and ends the splitting.
    void SplitOneOperand(QStringView text) { splitOperands(text, 1, false); }
    void SplitTwoOperands(QStringView text) { splitOperands(text, 2, true); }
    void SplitThreeOperands(QStringView text) { splitOperands(text, 3, false); }
    void SplitOne(QStringView text) { SplitOneOperand(text); }
    void SplitTwo(QStringView text) { SplitTwoOperands(text); }
    void SplitThree(QStringView text) { SplitThreeOperands(text); }
    // Slot 1 = czmzh of the first word, slot 2 = the second word; the rest is
    // ignored; never reports.
    void SplitMnemonic(QStringView text);

    // One text-equate substitution of the whole operand, after a "#" or "@"
    // prefix when there is one.
    QString ZHzfc(const QString& operand) const;
    // ZHzfc, then the RegisterAliasTable replacement if any.
    QString ZHjcq(const QString& operand) const;

    // ---- direct and bit operands ----
    // Direct address of an SFR name or a number 0..255; otherwise an error
    // (操作数非法 from czs1, or 操作数越界) and 0.
    int directAddress(QStringView operand);
    QString jqmjcq(QStringView operand);  // the same as two hex digits
    // Bit address after one more text-equate substitution: bit name,
    // byte.bit form or number 0..255; otherwise an error and 0.
    int bitAddress(const QString& operand);
    int bitAddress2(QStringView operand);
    QString jqmbit(const QString& operand);
    QString jqmbit2(QStringView operand);

private:
    void splitOperands(QStringView text, int slotCount, bool fullWidthComma);

    std::vector<bool> m_stored; // addresses a statement of this run stored
    QString substitute(const QString& operand) const;
};

} // namespace asmcore
