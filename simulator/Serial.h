#pragma once
// The serial port as the simulator window shows it: the mode and baud rate
// a program's settings give for a crystal, the timer-1 check of modes 1 and
// 3, and the feed of typed bytes into SBUF.

#include "simulator/EmulatorCore.h"

#include <QString>
#include <QStringView>
#include <cstdint>

namespace sim::serial {

// The leading number of a text, "." as the decimal point whatever the
// locale: "12abc" gives 12, "abc" and "" give 0.
double leadingNumber(QStringView text);

// Serial mode 0-3 from SM0 and SM1.
inline int mode(const EmulatorCore& m)
{
    return (m.bit(bitaddr::SM0) ? 2 : 0) + (m.bit(bitaddr::SM1) ? 1 : 0);
}

// Timer 1 runs as the baud-rate generator of modes 1 and 3: TR1 set, its
// gate open or P3.3 at 1, and counting as a timer.
bool timer1Runs(const EmulatorCore& m);

// Timer-1 overflow rate for a crystal of f MHz, rounded half to even.
double overflowRate(const EmulatorCore& m, double f);

// Baud rate of a mode for a crystal of f MHz and overflow rate R.
double baudRate(int mode, double f, double r, bool smod);

// Decimal text with up to 15 significant digits, no exponent, no leading
// blank and no trailing zeros: 9600, 2403.84375, 83333.3333333333.
QString decimalText(double value);

// The parity options of the receive page, in their order.
enum class NinthBit { Odd, Even, One, Zero, None };

// The ninth bit sent with a fed byte.
bool ninthBit(std::uint8_t byte, NinthBit option);

enum class Feed {
    Empty,    // nothing queued: the feed stops
    LoneDigit, // one digit left: it waits for a second one; the feed stops
    Lost,     // two digits taken, but RI was set or REN clear
    Received, // SBUF holds the byte, RI is set
};

// One tick of the 400 ms feed: takes the first two digits of the queue.
Feed feed(EmulatorCore& m, QString& queue, NinthBit option);

} // namespace sim::serial
