#pragma once
// The three generators of the initialisation-code window, free of widgets:
// baud rate (timer 1 as the baud-rate generator), timers/counters and the
// interrupt registers. The window feeds them its control texts and writes
// back what they return, in order.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace initcode {

inline constexpr QLatin1StringView CrLf("\r\n");

// ---------------------------------------------------------------------------
// Baud rate

namespace baudmsg {
inline constexpr QStringView CannotReach = u"按照当前的参数无法实现所需的波特率！";
inline constexpr QStringView RaiseCrystal = u"请提高晶振频率或降低所需的波特率！";
inline constexpr QStringView LowerCrystal = u"请降低晶振频率或提高所需的波特率！";
} // namespace baudmsg

// One write of the baud routine: a box of the Text1 array (1 mode, 2 TH1,
// 3 TL1, 4 code) or, with RateText, the text of the rate list.
struct BaudWrite {
    static constexpr int RateText = -1;
    int box = 0;
    QString text;
    bool operator==(const BaudWrite&) const = default;
};

struct BaudResult {
    std::vector<BaudWrite> writes; // in the order the routine makes them
    // The last text written to the box (or the rate text), if any.
    std::optional<QString> last(int box) const;
};

// The baud routine on the crystal (MHz), serial-mode and rate texts. In
// serial modes 1 and 3 timer 1 always runs in mode 2 (the only one that
// reloads by itself), TH1 = TL1, with or without SMOD, whichever count of
// 1..256 (TH1 01H..FFH and 00H) gives the rate nearest the one asked for;
// a nearest rate more than 10% away is refused with a message.
BaudResult calcBaudInit(const QString& crystal, const QString& serialMode, const QString& rate);

// ---------------------------------------------------------------------------
// Timers/counters

namespace timermsg {
inline constexpr QStringView TimerTooSmall = u"定时值太小，无法实现！";
inline constexpr QStringView TimerTooLarge = u"定时值太大，需要配合软件计数器方能实现！";
inline constexpr QStringView CounterTooSmall = u"计数值太小，无法实现！";
inline constexpr QStringView CounterTooLarge = u"计数值太大，需要配合软件计数器方能实现！";
inline constexpr QStringView DigitsOnly = u"请输入数字！";
} // namespace timermsg

enum class TimerFunction { Timer = 0, Counter = 1, None = 2 };

struct TimerInput {
    TimerFunction function = TimerFunction::None;
    bool hardwareStart = false;
    QString value;   // microseconds or events
    QString crystal; // MHz
};

// Mode and reload bytes of one computed count.
struct TimerLoad {
    int mode = 0; // 2, 0 or 1
    int th = 0;
    int tl = 0;
    bool operator==(const TimerLoad&) const = default;
};

struct TimerResult {
    // Set when the value is refused: the handler shows it and stops; the
    // nibble and the boxes stay as they were.
    std::optional<QString> message;
    // Set when a count was computed: write the mode, TL and TH boxes.
    std::optional<TimerLoad> load;
    // The timer's four TMOD bits to store (GATE, C/T, M1 M0).
    int nibble = 0;
};

TimerResult recomputeTimer(const TimerInput& in);

// The texts written to the mode, TL and TH boxes, in that order.
std::array<QString, 3> loadTexts(const TimerLoad& load);

struct TimerCodeInput {
    bool timer0None = true;
    bool timer1None = true;
    int tmodT0 = 0;
    int tmodT1 = 0;
    QString th0, tl0, th1, tl1; // box texts
};

// The code box: the TMOD line and one line per non-empty TH/TL box.
QString emitTimerInit(const TimerCodeInput& in);

// The key filter of the Text1 boxes: digits and Backspace pass.
bool keyPasses(int characterCode);

// ---------------------------------------------------------------------------
// Interrupts

// One source's pair of priority buttons and pair of enable buttons among
// the twenty option buttons, and its bit in IP and IE.
struct InterruptSource {
    QStringView name;
    int high, low;
    int enable, disable;
    int weight;
};

inline constexpr std::array<InterruptSource, 5> InterruptSources{{
    {u"外中断0", 0, 1, 19, 18, 1},
    {u"定时器0", 3, 2, 16, 17, 2},
    {u"外中断1", 5, 4, 14, 15, 4},
    {u"定时器1", 7, 6, 12, 13, 8},
    {u"串行口", 9, 8, 10, 11, 16},
}};

struct InterruptLines {
    QString ip; // "MOV IP,#xxH" or empty
    QString ie; // "MOV IE,#xxH" (EA set) or empty
};

// The two lines from the selected state of the twenty buttons.
InterruptLines interruptLines(const std::array<bool, 20>& selected);

} // namespace initcode
