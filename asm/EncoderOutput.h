#pragma once
// Pieces both statement encoders (MCS-51 and MCS-48) are built from: the
// bytes and hex text of one statement, operand predicates, #data and DB/DW.
// Internal to the asm core.

#include "asm/AsmState.h"
#include "asm/HexText.h"
#include "asm/OperandScan.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace asmcore::detail {

inline bool is(QStringView a, QStringView b)
{
    return a == b;
}

// "R0".."R7": n, else -1.
inline int registerNumber(QStringView s)
{
    if (s.size() == 2 && s[0] == u'R') {
        const char16_t d = s[1].unicode();
        if (d >= u'0' && d <= u'7')
            return d - u'0';
    }
    return -1;
}

// "@R0", "@R1": i, else -1.
inline int indirectNumber(QStringView s)
{
    if (s.size() == 3 && s[0] == u'@' && s[1] == u'R') {
        const char16_t d = s[2].unicode();
        if (d == u'0' || d == u'1')
            return d - u'0';
    }
    return -1;
}

inline bool isImmediate(QStringView s)
{
    return !s.isEmpty() && s[0] == u'#';
}

// A statement's hex text shorter than 8 characters gets a TAB, so that the
// listing columns line up.
inline void padWithTab(QString& text)
{
    if (text.size() < 8)
        text += QLatin1Char('\t');
}

// Bytes of one statement, stored as they are produced, and its hex text.
// A statement that stores over a different byte of an earlier one is
// reported once (地址重叠); its bytes are stored all the same. One that runs
// past FFFFH is reported once (地址越界): the bytes past the end are neither
// stored nor shown, so the listing never needs an address above FFFFH.
struct EncoderOutput {
    AsmState& st;
    std::int32_t pc;
    int n = 0;
    QString text;
    bool overlapReported = false;
    bool rangeReported = false;

    EncoderOutput(AsmState& s, std::int32_t p) : st(s), pc(p) { text.reserve(16); }

    // True (after reporting it once) for an address past the code space.
    bool pastTheEnd(std::int64_t address)
    {
        if (address < AsmState::CodeSize)
            return false;
        if (!rangeReported) {
            rangeReported = true;
            st.reportError(msg::AddressRange);
        }
        return true;
    }
    void byte(int value)
    {
        const std::int64_t address = std::int64_t(pc) + n++;
        if (pastTheEnd(address))
            return;
        if (st.store(static_cast<std::int32_t>(address), static_cast<std::uint8_t>(value))
            && !overlapReported) {
            overlapReported = true;
            st.reportError(msg::Overlap);
        }
        appendHex(text, static_cast<std::uint8_t>(value));
    }
    // Zeros in the text for bytes an error left out (nothing is stored),
    // two a byte, up to the end of the code space.
    void skip(QLatin1StringView zeros)
    {
        for (qsizetype i = 0; i + 1 < zeros.size(); i += 2) {
            if (pastTheEnd(std::int64_t(pc) + n + i / 2))
                return;
            text += zeros.sliced(i, 2);
        }
    }
    // Replaces the text (the bytes stored so far stay); never longer than
    // one listing line, and nothing for a statement past the end.
    void fail(QStringView zeros) { text = pastTheEnd(pc) ? QString() : zeros.toString(); }
    // Reports, then replaces the text.
    void fail(QStringView message, QStringView zeros)
    {
        st.reportError(message);
        fail(zeros);
    }
    QString result()
    {
        padWithTab(text);
        return text;
    }
};

// The byte of a #data operand; above 255 reports 操作数越界 and gives -1
// (czs1 never gives a negative value).
inline int immediateByte(AsmState& st, QStringView operand)
{
    const std::int32_t v = st.czs1(operand.mid(1));
    if (v > 255) {
        st.ErrOperandRange();
        return -1;
    }
    return v;
}

// `opcode` and the #data byte; a value above 255 stores nothing.
inline void immediate(EncoderOutput& o, std::uint8_t opcode, QStringView operand, QStringView zeros)
{
    const int v = immediateByte(o.st, operand);
    if (v < 0) {
        o.fail(zeros);
        return;
    }
    o.byte(opcode);
    o.byte(v);
}

// The @Ri and Rn forms of one operand; false (nothing out) for any other.
inline bool registerByte(EncoderOutput& o, std::uint8_t atRi, std::uint8_t rn, QStringView operand)
{
    int k;
    if ((k = indirectNumber(operand)) >= 0)
        o.byte(atRi + k);
    else if ((k = registerNumber(operand)) >= 0)
        o.byte(rn + k);
    else
        return false;
    return true;
}

// DB and DW: each item at its own address; an item out of range leaves its
// zeros in the text and its address unwritten. The items are consumed from
// `operands` up to the end of the statement.
inline void dataItems(EncoderOutput& o, QString& operands, bool words)
{
    std::int64_t address = o.pc;
    const qsizetype consumed = forEachToken(operands, [&](QStringView item) {
        const std::int32_t v = o.st.czs1(item);
        o.n = static_cast<int>(address - o.pc);
        if (!words) {
            if (v > 255) {
                o.st.ErrOperandRange();
                o.skip(QLatin1StringView("00"));
            } else {
                o.byte(v);
            }
            address += 1;
        } else {
            if (v > 0xFFFF) {
                o.st.ErrOperandRange();
                o.skip(QLatin1StringView("0000"));
            } else {
                o.byte(v >> 8);
                o.byte(v & 0xFF);
            }
            address += 2;
        }
    });
    operands.remove(0, consumed); // read by consuming it
}

} // namespace asmcore::detail
