/*
 * Computes what the simulator's serial page shows and feeds typed hex bytes into the receive
 * buffer. leadingNumber parses a number from typed text. The timer-1 check and overflow rate R
 * feed baudRate, which turns them into bits per second for the mode that mode() reads from SM0 and
 * SM1, and decimalText formats the result. feed runs once per tick on the queue of typed digits,
 * consuming two at a time and setting SBUF, RI and, in modes 1-3, RB8.
 */
#include "simulator/Serial.h"

#include <QLocale>
#include <cmath>

namespace sim::serial {

// Worked examples: "12.5e3x" is rebuilt as "12.5e3", giving 12500; ".5" gives 0.5; "5." gives 5;
// "-" alone gives 0.
double leadingNumber(QStringView text)
{
    const auto digit = [&](qsizetype i) {
        return i < text.size() && text[i].unicode() >= u'0' && text[i].unicode() <= u'9';
    };
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    // Rebuilt in the C form: sign, digits, point and digits, exponent.
    QString number;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        number += text[i++];
    bool digits = false;
    while (digit(i)) {
        number += text[i++];
        digits = true;
    }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        QString fraction;
        while (digit(i))
            fraction += text[i++];
        // A point with no digits after it is dropped, so "5." keeps 5 and "." has no digits at
        // all.
        if (!fraction.isEmpty()) {
            number += u'.' + fraction;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            exponent += text[j++];
        const qsizetype first = j;
        while (digit(j))
            exponent += text[j++];
        // An "e" or "e+" without digits is left out, so "2e+" still gives 2.
        if (j > first)
            number += exponent;
    }
    bool ok = false;
    // The C locale always reads "." as the point, whatever the system locale.
    const double value = QLocale::c().toDouble(number, &ok);
    return ok ? value : 0;
}

bool timer1Runs(const EmulatorCore& m)
{
    return m.bit(bitaddr::TR1) && (m.T1GateOpen || m.bit(bitaddr::INT1Pin)) && !m.T1IsCounter;
}

double overflowRate(const EmulatorCore& m, double f)
{
    double counts = 0;
    switch (m.T1Mode) {
    // Counts to overflow for the 13-, 16- and 8-bit ranges. For example, f = 11.0592 in mode 2
    // with base 253 gives 3 counts and 11059200/36 = 307200.
    case 0: counts = 8192 - m.T1CountBase; break;
    case 1: counts = 65536 - m.T1CountBase; break;
    case 2: counts = 256 - m.T1CountBase; break;
    default: return 0;
    }
    // A base at or above the range leaves no counts, so the rate is 0 rather than a division by
    // zero or a negative value.
    if (counts <= 0)
        return 0;
    // nearbyint rounds a half to the even neighbour in the default mode.
    return std::nearbyint(f * 1000000.0 / (12.0 * counts));
}

// Modes 1 and 3 divide R, so 307200 with smod clear gives 9600. Modes 0 and 2 depend on the
// crystal alone.
double baudRate(int mode, double f, double r, bool smod)
{
    switch (mode) {
    case 0: return f * 1000000.0 / 12.0;
    case 2: return f * 1000000.0 / (smod ? 32.0 : 64.0);
    default: return r / (smod ? 16.0 : 32.0);
    }
}

QString decimalText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    // Fifteen significant digits, then the decimal point put in place.
    const QString e = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±x
    const qsizetype ePos = e.indexOf(u'e');
    QString digits = e.left(ePos);
    digits.remove(u'.');
    const int exponent = e.mid(ePos + 1).toInt();
    const int point = exponent + 1;
    QString s;
    if (point <= 0)
        s = QStringLiteral("0.") + QString(-point, u'0') + digits;
    else if (point >= digits.size())
        s = digits + QString(point - digits.size(), u'0');
    else
        s = digits.left(point) + u'.' + digits.mid(point);
    // Zeros are stripped only after a point, so whole numbers such as 9600 keep theirs. 0.005
    // becomes "0.00" plus the digits, then "0.005".
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return value < 0 ? u'-' + s : s;
}

bool ninthBit(std::uint8_t byte, NinthBit option)
{
    switch (option) {
    case NinthBit::Odd: return !EmulatorCore::bit_p(byte);
    case NinthBit::Even: return EmulatorCore::bit_p(byte);
    case NinthBit::Zero: return false;
    // One and None both send 1.
    case NinthBit::One:
    case NinthBit::None: return true;
    }
    return true;
}

Feed feed(EmulatorCore& m, QString& queue, NinthBit option)
{
    if (queue.isEmpty())
        return Feed::Empty;
    // A lone digit stays queued until a second one is typed.
    if (queue.size() < 2)
        return Feed::LoneDigit;
    const QString pair = queue.left(2);
    // The pair is removed before the RI and REN check, so a lost byte is still consumed.
    queue.remove(0, 2);
    if (m.bit(bitaddr::RI) || !m.bit(bitaddr::REN))
        return Feed::Lost;
    const std::uint8_t byte = static_cast<std::uint8_t>(EmulatorCore::hex2_bin(pair));
    m.InternalRam[reg::SBUF] = byte;
    m.SetBit(bitaddr::RI, true);
    // Mode 0 leaves RB8 untouched.
    if (m.bit(bitaddr::SM0) || m.bit(bitaddr::SM1))
        m.SetBit(bitaddr::RB8, ninthBit(byte, option));
    return Feed::Received;
}

} // namespace sim::serial
