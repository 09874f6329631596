#include "codeaids/InitCode.h"

#include "codeaids/InitCodeNumbers.h"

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

struct BaudRow {
    int mode;
    int th, tl;
    QStringView pcon, tmod;
};

// Timer-1 mode and reload bytes for the divisor n (1..65535).
BaudRow baudRow(int n)
{
    if (n <= 10) {
        const int v = 256 - 2 * n;
        return {2, v, v, u"MOV PCON,#80H", u"MOV TMOD,#20H"};
    }
    if (n <= 255) {
        const int v = 256 - n;
        return {2, v, v, u"MOV PCON,#00H", u"MOV TMOD,#20H"};
    }
    if (n <= 8191) {
        const int x = 8192 - n;
        return {0, x / 32, x % 32, u"MOV PCON,#00H", u"MOV TMOD,#00H"};
    }
    const int x = 65536 - n;
    return {1, x / 256, x % 256, u"MOV PCON,#00H", u"MOV TMOD,#10H"};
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

    // A rate of 0 or no number divides by zero; N is judged as a double
    // before it becomes an integer.
    const double n = roundHalfEven(mhz * 1000000 / (leadingNumber(rate) * 384));
    if (!std::isfinite(n) || n > 65535) {
        refuse(baudmsg::LowerCrystal);
        return r;
    }
    if (n < 1) {
        refuse(baudmsg::RaiseCrystal);
        return r;
    }
    const BaudRow row = baudRow(static_cast<int>(n));
    const QString th = hex(row.th);
    const QString tl = hex(row.tl);
    write(1, QString::number(row.mode));
    write(2, th);
    write(3, tl);
    append(row.pcon);
    append(row.tmod);
    append(QStringLiteral("MOV TH1,#") + th);
    append(QStringLiteral("MOV TL1,#") + tl);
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
