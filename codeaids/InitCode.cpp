#include "codeaids/InitCode.h"

#include "codeaids/InitCodeNumbers.h"

#include <algorithm>
#include <cmath>

namespace initcode {

// ---------------------------------------------------------------------------
// Baud rate

std::optional<QString> BaudResult::last(int box) const
{
    for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
        if (it->box == box)
            return it->text;
    }
    return std::nullopt;
}

namespace {

// Timer 1 in mode 2 reloads count n: the serial rate is
// crystal / (384 n), twice that with SMOD set.
struct Reload {
    int smod;
    int count; // 1..256; TH1 = TL1 = 256 - count, so 256 is 00H
    double rate;
};

double reloadRate(double hz, int smod, int count)
{
    // 384 n and 192 (2n) are the same double, so equal rates compare equal.
    return hz / (double(smod ? 192 : 384) * count);
}

// The reload of one SMOD setting whose rate is nearest the one asked for
// (both positive and finite). The rate falls as the count grows, so only
// the two counts either side of the exact divisor can win; rounding the
// count is not rounding the rate (at 2.45 the count 3 is nearer in rate
// than 2), so the other neighbour is weighed as well.
Reload nearestReload(double hz, double baud, int smod)
{
    const double q = hz / (baud * (smod ? 192 : 384));
    int count = int(std::clamp(roundHalfEven(q), 1.0, 256.0));
    const int other = q < count ? count - 1 : count + 1;
    if (other >= 1 && other <= 256
        && std::abs(reloadRate(hz, smod, other) - baud) < std::abs(reloadRate(hz, smod, count) - baud))
        count = other;
    return Reload{smod, count, reloadRate(hz, smod, count)};
}

} // namespace

BaudResult calcBaudInit(const QString& crystal, const QString& serialMode, const QString& rate)
{
    BaudResult r;
    if (crystal.isEmpty() || serialMode.isEmpty())
        return r;

    QString code;
    const auto write = [&](int box, const QString& text) { r.writes.push_back({box, text}); };
    const auto setCode = [&](const QString& text) {
        code = text;
        write(4, code);
    };
    const auto append = [&](QStringView line) {
        code += line;
        code += CrLf;
        write(4, code);
    };
    const auto clearResults = [&] {
        write(1, QString());
        write(2, QString());
        write(3, QString());
    };
    // The two-line message replaces the code; the result boxes are cleared.
    const auto refuse = [&](QStringView advice) {
        setCode(baudmsg::CannotReach.toString() + CrLf + advice.toString());
        clearResults();
    };

    setCode(QString());
    const double mhz = leadingNumber(crystal);

    if (serialMode == u"0") {
        const double baud = mhz * 1000000 / 12;
        if (!std::isfinite(baud)) {
            refuse(baudmsg::LowerCrystal);
            return r;
        }
        write(BaudWrite::RateText, numberText(baud));
        clearResults();
        return r;
    }

    if (serialMode == u"2") {
        const double fast = mhz * 1000000 / 32;
        const double slow = mhz * 1000000 / 64;
        if (!std::isfinite(fast) || !std::isfinite(slow)) {
            refuse(baudmsg::LowerCrystal);
            return r;
        }
        setCode(QStringLiteral("MOV SCON,#80H\r\nMOV PCON,#80H\r\n波特率") + signedNumberText(fast) +
                QStringLiteral("\r\n\r\nMOV SCON,#80H\r\nMOV PCON,#0H\r\n波特率") +
                signedNumberText(slow));
        clearResults();
        write(BaudWrite::RateText, QString());
        return r;
    }

    if (serialMode != u"1" && serialMode != u"3")
        return r;
    if (rate.isEmpty())
        return r;
    append(serialMode == u"1" ? u"MOV SCON,#50H" : u"MOV SCON,#D0H");

    const double hz = mhz * 1000000;
    const double baud = leadingNumber(rate);
    // A rate of 0, no number, a negative or infinite value reaches no
    // reload: a divisor that rounds below 1 reads as a rate too high, any
    // other (also NaN and infinities) as one too low.
    if (!(hz > 0 && baud > 0 && std::isfinite(hz) && std::isfinite(baud))) {
        const double n = roundHalfEven(hz / (baud * 192));
        refuse(std::isfinite(n) && n < 1 ? baudmsg::RaiseCrystal : baudmsg::LowerCrystal);
        return r;
    }
    // The nearer rate wins; at equal distance SMOD is set only for a
    // divisor crystal / (384 x rate) of 10 or less, as the generator always did.
    const Reload single = nearestReload(hz, baud, 0);
    const Reload doubled = nearestReload(hz, baud, 1);
    const double d0 = std::abs(single.rate - baud);
    const double d1 = std::abs(doubled.rate - baud);
    const Reload chosen =
        d1 < d0 || (d1 == d0 && roundHalfEven(hz / (baud * 384)) <= 10) ? doubled : single;
    // Beyond 10% of the rate asked for no serial link keeps step with the
    // other end; such a reload is refused rather than shown as code.
    if (std::abs(chosen.rate - baud) * 10 > baud) {
        refuse(baud > chosen.rate ? baudmsg::RaiseCrystal : baudmsg::LowerCrystal);
        return r;
    }
    const QString reload = hex(256 - chosen.count);
    write(1, QStringLiteral("2"));
    write(2, reload);
    write(3, reload);
    append(chosen.smod ? u"MOV PCON,#80H" : u"MOV PCON,#00H");
    append(u"MOV TMOD,#20H");
    append(QStringLiteral("MOV TH1,#") + reload);
    append(QStringLiteral("MOV TL1,#") + reload);
    append(u"CLR ET1");
    append(u"SETB TR1");
    return r;
}

// ---------------------------------------------------------------------------
// Timers/counters

namespace {

TimerLoad loadFor(int count)
{
    if (count < 256)
        return {2, 256 - count, 256 - count};
    if (count < 8192)
        return {0, (8192 - count) / 32, (8192 - count) % 32};
    return {1, (65536 - count) / 256, (65536 - count) % 256};
}

} // namespace

TimerResult recomputeTimer(const TimerInput& in)
{
    TimerResult r;
    r.nibble = in.hardwareStart ? 8 : 0;
    double count = 0;
    double minimum = 0;
    QStringView tooSmall, tooLarge;
    switch (in.function) {
    case TimerFunction::None:
        return r;
    case TimerFunction::Timer:
        if (in.value.isEmpty() || in.crystal.isEmpty())
            return r;
        count = roundHalfEven(leadingNumber(in.value) * leadingNumber(in.crystal) / 12);
        minimum = 2;
        tooSmall = timermsg::TimerTooSmall;
        tooLarge = timermsg::TimerTooLarge;
        break;
    case TimerFunction::Counter:
        r.nibble += 4;
        if (in.value.isEmpty())
            return r;
        count = roundHalfEven(leadingNumber(in.value));
        // No byte holds 256 - 0 or 256 + n.
        minimum = 1;
        tooSmall = timermsg::CounterTooSmall;
        tooLarge = timermsg::CounterTooLarge;
        break;
    }
    // Compared as a double: a pasted "1e999" or 0 x infinity is too large.
    if (!std::isfinite(count) || count > 65535) {
        r.message = tooLarge.toString();
        return r;
    }
    if (count < minimum) {
        r.message = tooSmall.toString();
        return r;
    }
    r.load = loadFor(static_cast<int>(count));
    r.nibble += r.load->mode;
    return r;
}

std::array<QString, 3> loadTexts(const TimerLoad& load)
{
    return {QString::number(load.mode), hex(load.tl), hex(load.th)};
}

QString emitTimerInit(const TimerCodeInput& in)
{
    if (in.timer0None && in.timer1None)
        return QString();
    QString code = QStringLiteral("MOV TMOD,#") + hex(in.tmodT1 * 16 + in.tmodT0) + CrLf;
    const std::pair<QStringView, const QString*> lines[] = {
        {u"MOV TH0,#", &in.th0},
        {u"MOV TL0,#", &in.tl0},
        {u"MOV TH1,#", &in.th1},
        {u"MOV TL1,#", &in.tl1},
    };
    for (const auto& [head, box] : lines) {
        if (!box->isEmpty())
            code += head.toString() + *box + CrLf;
    }
    return code;
}

bool keyPasses(int characterCode)
{
    return (characterCode >= '0' && characterCode <= '9') || characterCode == 8;
}

// ---------------------------------------------------------------------------
// Interrupts

InterruptLines interruptLines(const std::array<bool, 20>& selected)
{
    int ip = 0;
    int ie = 0;
    for (const InterruptSource& s : InterruptSources) {
        if (selected[size_t(s.high)])
            ip += s.weight;
        if (selected[size_t(s.enable)])
            ie += s.weight;
    }
    InterruptLines lines;
    if (ip != 0)
        lines.ip = QStringLiteral("MOV IP,#") + hex(ip);
    if (ie != 0)
        lines.ie = QStringLiteral("MOV IE,#") + hex(ie + 128);
    return lines;
}

} // namespace initcode
