// The simulator window's timers, port pins with their input points, and
// the serial page: what the program sends, its mode and baud rate, and the
// bytes typed for it to receive.

#include "simulator/emluator.h"

#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "shell/WindowManager.h"
#include "simulator/EmulatorCore.h"
#include "simulator/HexDigits.h"
#include "simulator/Serial.h"
#include "simulator/emluatorControls.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTextCursor>
#include <QTimer>

namespace serial = sim::serial;
using namespace emluator_controls;

namespace {

// Text2(0) keeps this many of the most recent characters.
constexpr qsizetype kSentKept = 16384;
// During a run the data sent is drawn at most this often: a box holding
// 16,384 characters costs some milliseconds per update.
constexpr qint64 kSentIntervalMs = 20;

// Shown by serialDisplay when mode 1 or 3 needs timer 1 as its baud rate generator and timer 1
// does not run.
const QString NotStarted = QStringLiteral("波特率发生器（定时器1）未启动！");
// Shown by Text3_KeyPress for a typed key and by Text3_Edited for pasted text that holds anything
// but a hex digit.
const QString HexOnly = QStringLiteral("请输入十六进制代码！");
// Shown by Command9_Click when Text3 holds an odd number of digits, since every byte fed to the
// program takes two.
const QString EvenDigits = QStringLiteral("要发送的十六进制代码应是偶数位！");

// Only the digits and the uppercase letters A to F count, so a lowercase 'a' is refused like any
// other character.
bool hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F');
}

// Cuts the text to the most recent `kept` characters, at the start of an
// item (every item begins with a blank).
void keepRecent(QString& text, qsizetype kept)
{
    // Text already within the limit is left alone.
    if (text.size() <= kept)
        return;
    // The cut falls on the first blank at or after the point that leaves `kept` characters, so the
    // kept text starts with a whole item. For example, with 20 characters and kept 16 the search
    // starts at index 4, and a blank found at 6 leaves 14 characters.
    qsizetype cut = text.indexOf(u' ', text.size() - kept);
    // With no blank in the recent part, the whole text goes.
    if (cut < 0)
        cut = text.size();
    text.remove(0, cut);
}

// Skipping equal text spares a new layout and keeps the box's scroll position.
void setIfChanged(QPlainTextEdit* box, const QString& text)
{
    if (box->toPlainText() != text)
        box->setPlainText(text);
}

} // namespace

// ---------------------------------------------------------------------------
// Timers

void emluator::Timer1_Timer()
{
    // Called on each tick of Timer1, which buildSerialPage sets to 1 ms.
    m.Timer1_Timer();
}

// Runs every 400 ms while Command9 has the feed going. Each tick passes the digits typed in Text3
// to serial::feed and writes the queue it leaves back into the box.
void emluator::Timer2_Timer()
{
    QString queue = Text3->text();
    serial::NinthBit option = serial::NinthBit::None;
    // The last checked button wins; with none checked the ninth bit stays None. The cast relies on
    // the five buttons standing in the order of NinthBit's values.
    for (int i = 0; i < 5; ++i) {
        if (Option33[size_t(i)]->isChecked())
            option = static_cast<serial::NinthBit>(i);
    }
    switch (serial::feed(m, queue, option)) {
    case serial::Feed::Empty:
    case serial::Feed::LoneDigit: // waits for its second digit and a new "发送"
        Timer2->stop();
        return;
    case serial::Feed::Lost:
    case serial::Feed::Received:
        break;
    }
    // The caret moves back two characters, one byte's digits, and stops at 0. For example, caret 6
    // becomes 4 and caret 1 becomes 0.
    const int caret = Text3->cursorPosition();
    Text3->setText(queue);
    Text3->setCursorPosition(std::max(0, caret - 2));
}

// Draws the due views first so that the box shows the state the program has reached. It then notes
// which of the three timers ran, stops them all, shows the modal message, and starts again only
// those that ran.
void emluator::showHeld(const QString& text)
{
    // The displays run inside an instruction: no tick, feed or further
    // instruction may run while the box is up.
    flushViews();
    const bool tick = Timer1->isActive();
    const bool feed = Timer2->isActive();
    const bool slice = m_slice->isActive();
    Timer1->stop();
    Timer2->stop();
    m_slice->stop();
    // The message box runs its own event loop, in which this window may be destroyed or replaced.
    QPointer<emluator> self(this);
    platform::msgBox(text, QString(), platform::Icon::Information);
    // A window that is gone, or that the window manager no longer lists under Name, gets none of
    // its timers started again.
    if (!self || wm().find(QString::fromLatin1(Name)) != self.data())
        return;
    if (tick)
        Timer1->start();
    if (feed)
        Timer2->start();
    // The slice timer only resumes while a run is still under way.
    if (slice && m_run != Run::None)
        m_slice->start();
}

// ---------------------------------------------------------------------------
// Pins and input points

void emluator::Command10_Click(int index)
{
    // Thirty-two pins, P0.0 to P3.7.
    if (index < 0 || index > 31)
        return;
    // The caption read is the one the last refresh left.
    flushViews();
    QPushButton* pin = Command10[size_t(index)];
    // A button showing "0" goes to 1 and the reverse, and value is the new level.
    const bool value = pin->text() == QLatin1String("0");
    pin->setText(value ? QStringLiteral("1") : QStringLiteral("0"));
    const QString caption = Frame2[size_t(index)]->title();
    // The bit address is Phexbin of the caption's last two characters plus 0x80, so "P34" reads
    // "34".
    m.SetBit(static_cast<std::uint8_t>(sim::EmulatorCore::Phexbin(caption.right(2)) + 0x80), value);
    // Only a change to 1 on P3.4 or P3.5 counts, and only while that timer is set as a counter.
    if (value && caption == QLatin1String("P34") && m.T0IsCounter)
        m.CountTimer0();
    if (value && caption == QLatin1String("P35") && m.T1IsCounter)
        m.CountTimer1();
    // The views are drawn before the interrupt is tried, so the pin change shows even when
    // TakeInterrupt ends the click.
    refresh(ViewIRAM | ViewBits | ViewSFR);
    m.TakeInterrupt(); // a push that fails ends the click quietly, as a step does
}

void emluator::Command7_Click()
{
    Frame3->show();
    // Raised so that the panel stands over the other controls of the window.
    Frame3->raise();
}

void emluator::Command11_Click()
{
    // A pin's button is enabled only when its first choice, "输入", is checked; k + 1 follows the
    // Option numbering from 1 used in buildInputPanel.
    for (int k = 0; k < 32; ++k)
        Command10[size_t(k)]->setEnabled(Option(k + 1, 0)->isChecked());
    Frame3->hide();
}

void emluator::Command12_Click()
{
    // Cancel hides the panel without touching the pin buttons, but radio buttons changed while it
    // was open stay as set.
    Frame3->hide();
}

// ---------------------------------------------------------------------------
// Serial displays

void emluator::sbufWrite(std::uint8_t value)
{
    // Each item is a blank followed by the value's hex digits, and keepRecent cuts at these
    // blanks.
    m_sent += u' ';
    sim::appendHex(m_sent, value);
    // A program that transmits in a loop adds millions of characters a
    // second; only the most recent ones are kept.
    if (m_sent.size() > 2 * kSentKept)
        keepRecent(m_sent, kSentKept);
    // The text is only marked here; flushSerial or TabStrip2_Click decides when drawSent puts it
    // on screen.
    m_sentDue = true;
    fs();
}

void emluator::sbufRead()
{
    // A read by the program goes through js and shows the mode and baud rate like a send, without
    // adding data or setting TI.
    js();
}

void emluator::fs()
{
    serialDisplay(true);
}

void emluator::js()
{
    serialDisplay(false);
}

// Works out the serial mode and baud rate for the display and marks ViewSerial due. When transmit
// is true it also adds the ninth bit for modes 2 and 3 and sets TI.
void emluator::serialDisplay(bool transmit)
{
    const double r = serial::overflowRate(m, m_crystal);
    const int mode = serial::mode(m);
    m_serialMode = mode;
    m_due |= ViewSerial;
    // In modes 1 and 3 the baud rate comes from timer 1. TI is still set on a send, so a program
    // polling TI goes on. After the message, a full run calls Command3_Click.
    if ((mode == 1 || mode == 3) && !serial::timer1Runs(m)) {
        if (transmit)
            m.SetBit(sim::bitaddr::TI, true);
        showHeld(NotStarted);
        if (m_run == Run::Full)
            Command3_Click();
        return;
    }
    // Adds "_0" or "_1" from TB8 after the byte's item.
    const auto ninthBit = [&] {
        m_sent += u'_';
        m_sent += QLatin1Char(m.bit(sim::bitaddr::TB8) ? '1' : '0');
    };
    if (transmit && mode == 2)
        ninthBit();
    m_baudDue = true;
    // An empty crystal box leaves the baud box empty rather than showing a rate computed from no
    // frequency.
    m_baudEmpty = m_crystalEmpty;
    // Bit 7 of PCON is SMOD, the baud-doubling bit.
    m_baud = serial::baudRate(mode, m_crystal, r, (m.InternalRam[sim::reg::PCON] & 0x80) != 0);
    if (transmit && mode == 3)
        ninthBit();
    // TI is set at once, so a send completes within the instruction that wrote SBUF.
    if (transmit)
        m.SetBit(sim::bitaddr::TI, true);
}

void emluator::flushSerial(unsigned due)
{
    if (due & ViewSerial) {
        // A negative mode leaves the box empty.
        setIfChanged(Text2[1], m_serialMode >= 0 ? QString::number(m_serialMode) : QString());
        // The baud box is written only when serialDisplay has worked out a new rate since the last
        // flush.
        if (m_baudDue) {
            setIfChanged(Text2[2], m_baudEmpty ? QString() : serial::decimalText(m_baud));
            m_baudDue = false;
        }
    }
    if (!m_sentDue)
        return;
    // During a run the data box is drawn only when the serial page and its send frame are visible,
    // and at most once per kSentIntervalMs. Otherwise m_sentDue stays set until a later flush or
    // the tab switch draws it.
    const bool shown = Frame1[1]->isVisibleTo(this) && Frame1[2]->isVisibleTo(this);
    if (m_run == Run::None || (shown && m_sinceSent.elapsed() >= kSentIntervalMs))
        drawSent();
}

void emluator::drawSent()
{
    // Trimmed to exactly kSentKept before the box is shown.
    keepRecent(m_sent, kSentKept);
    QPlainTextEdit* box = Text2[0];
    // When the new text extends what the box shows, only the tail is inserted. For example, shown
    // " 0A" and sent " 0A 0B" inserts " 0B". A trim at the front breaks the prefix, and the box is
    // then set whole.
    if (!m_sentShown.isEmpty() && m_sent.startsWith(m_sentShown)) {
        // Appended without laying out the kept text again.
        QTextCursor c(box->document());
        c.movePosition(QTextCursor::End);
        c.insertText(m_sent.mid(m_sentShown.size()));
    } else {
        box->setPlainText(m_sent);
    }
    // Keeps the newest data in view.
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    m_sentShown = m_sent;
    m_sentDue = false;
    // Starts the interval that flushSerial measures before the next draw during a run.
    m_sinceSent.start();
}

void emluator::Command8_Click()
{
    m_sent.clear();
    // The shown copy is cleared too, or drawSent would take the empty box for one still holding
    // the old text and append to it.
    m_sentShown.clear();
    m_sentDue = false;
    Text2[0]->clear();
}

void emluator::Command9_Click()
{
    // An odd count stops any feed under way and warns. An even count, zero included, starts
    // Timer2, whose tick stops it again when feed reports the queue empty.
    if (Text3->text().size() % 2 != 0) {
        Timer2->stop();
        platform::msgBox(EvenDigits, QString(), platform::Icon::Information);
        return;
    }
    Timer2->start();
}

void emluator::TabStrip2_Click()
{
    // Tab 0 is I/O, tab 1 the data sent and tab 2 the data to send.
    const int tab = TabStrip2->currentIndex();
    if (tab == 0) {
        Frame1[0]->show();
        Frame1[1]->hide();
        return;
    }
    // Data held back during a run is drawn before its frame becomes visible.
    if (tab == 1 && m_sentDue)
        drawSent();
    Frame1[2]->setVisible(tab == 1);
    Frame1[3]->setVisible(tab == 2);
    // Frame1[4], built as a QGroupBox, names the program side the mode and baud boxes describe.
    static_cast<QGroupBox*>(Frame1[4])->setTitle(tab == 1 ? QStringLiteral("单片机发送程序的")
                                                          : QStringLiteral("单片机接收程序的"));
    Frame1[0]->hide();
    Frame1[1]->show();
}

// ---------------------------------------------------------------------------
// Text3: hexadecimal digits only

bool emluator::Text3_KeyPress(QChar key)
{
    // QChar(8) is backspace, so it passes with the hex digits.
    if (hexDigit(key) || key == QChar(8))
        return true;
    platform::msgBox(HexOnly, QString(), platform::Icon::Information);
    return false;
}

bool emluator::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on Text3 by buildSerialPage. Returning true swallows the key; returning false lets
    // QLineEdit handle it.
    if (watched == Text3 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys that type nothing, editing shortcuts (a paste is filtered
        // afterwards) and moving the focus pass.
        static const QKeySequence::StandardKey shortcuts[] = {
            QKeySequence::Paste, QKeySequence::Copy, QKeySequence::Cut,
            QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo};
        for (QKeySequence::StandardKey k : shortcuts) {
            // Shortcuts pass whole; a paste is checked afterwards by Text3_Edited through
            // textEdited.
            if (key->matches(k))
                return false;
        }
        const QString text = key->text();
        // Keys with no text, such as the arrows, and Delete, Tab and Backtab edit or move without
        // typing.
        if (text.isEmpty() || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Tab ||
            key->key() == Qt::Key_Backtab)
            return false;
        // One refused character blocks the whole key event after its message.
        for (QChar c : text) {
            if (!Text3_KeyPress(c))
                return true;
        }
        return false;
    }
    return FormBase::eventFilter(watched, event);
}

void emluator::Text3_Edited()
{
    // Pasted, dropped or composed text keeps only what a key could type.
    const QString text = Text3->text();
    QString kept;
    int caret = Text3->cursorPosition();
    // The caret moves back once for each character removed before it. For example, "1G2" with the
    // caret at 3 keeps "12" with the caret at 2.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (hexDigit(text[i]))
            kept += text[i];
        else if (i < Text3->cursorPosition())
            --caret;
    }
    // Nothing was removed, so the text stands and no message shows.
    if (kept.size() == text.size())
        return;
    Text3->setText(kept);
    Text3->setCursorPosition(std::max(0, caret));
    platform::msgBox(HexOnly, QString(), platform::Icon::Information);
}

// ---------------------------------------------------------------------------
// Controls

namespace {

QGroupBox* groupBox(QWidget* parent, const QString& name, const QString& title, int left, int top,
                    int width, int height)
{
    auto* g = control<QGroupBox>(parent, name, left, top, width, height);
    g->setTitle(title);
    return g;
}

QPlainTextEdit* displayBox(QWidget* parent, int index, int left, int top, int width, int height)
{
    // The object name follows "Text2(n)" for the index.
    auto* box = control<QPlainTextEdit>(parent, QStringLiteral("Text2(%1)").arg(index), left, top, width, height);
    // Read-only, without undo history, scroll bars or wrapping; Text2[0] turns wrapping and its
    // vertical scroll bar back on.
    box->setReadOnly(true);
    box->setUndoRedoEnabled(false);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    return box;
}

} // namespace

void emluator::buildInputPanel()
{
    // Frame3 lies over the window and stays hidden until Command7_Click shows it.
    Frame3 = groupBox(this, QStringLiteral("Frame3"), QStringLiteral("设置仿真时参与操作的输入点"), 45, 0,
                      11610, 7245);
    Frame3->setAutoFillBackground(true);
    // Four rows P0 to P3, bit 0 leftmost.
    for (int k = 0; k < 32; ++k) {
        // For example, k = 19 gives port 2, bit 3, the caption "P23", left 150 + 3 × 1410 = 4380
        // and top 390 + 2 × 1200 = 2790.
        const int port = k / 8;
        const int bit = k % 8;
        QGroupBox* frame = groupBox(Frame3, QStringLiteral("Frame4(%1)").arg(k),
                                    QStringLiteral("P%1%2").arg(port).arg(bit), 150 + bit * 1410,
                                    390 + port * 1200, 1320, 1080);
        const char* const captions[2] = {"输入", "输出"};
        for (int i = 0; i < 2; ++i) {
            auto* option = control<QRadioButton>(frame, QStringLiteral("Option%1(%2)").arg(k + 1).arg(i), 150,
                                              330 + i * 330, 1050, 300);
            option->setText(QString::fromUtf8(captions[i]));
            m_pinOptions[size_t(k)][size_t(i)] = option;
        }
        // Every pin starts with "输出" checked, so Command11_Click leaves its button disabled until
        // "输入" is chosen.
        m_pinOptions[size_t(k)][1]->setChecked(true);
        Frame4[size_t(k)] = frame;
    }
    Command11 = control<QPushButton>(Frame3, QStringLiteral("Command11"), 7800, 5400, 1500, 450);
    Command11->setText(QStringLiteral("确  定"));
    Command12 = control<QPushButton>(Frame3, QStringLiteral("Command12"), 9600, 5400, 1500, 450);
    Command12->setText(QStringLiteral("取  消"));
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    Frame3->hide();
}

void emluator::buildSerialPage()
{
    TabStrip2 = control<QTabBar>(this, QStringLiteral("TabStrip2"), 90, 4650, 6000, 390);
    TabStrip2->setExpanding(false);
    TabStrip2->setDrawBase(false);
    const char* const tabs[][2] = {{"I/O", "io"}, {"串行发送", "chfs"}, {"串行接收", "chjs"}};
    for (const auto& t : tabs) {
        const int i = TabStrip2->addTab(QString::fromUtf8(t[0]));
        TabStrip2->setTabData(i, QString::fromLatin1(t[1]));
    }
    // Every tab change, also one made by code, goes through TabStrip2_Click.
    connect(TabStrip2, &QTabBar::currentChanged, this, [this] { TabStrip2_Click(); });

    auto* page = control<QFrame>(this, QStringLiteral("Frame1(1)"), 90, 5040, 11520, 2160);
    page->setFrameShape(QFrame::StyledPanel);
    Frame1[1] = page;

    // Data sent and data to send share one place; the tabs show one of them.
    QGroupBox* sent = groupBox(page, QStringLiteral("Frame1(2)"), QStringLiteral("单片机发送的数据"), 120, 60,
                               7050, 2040);
    Frame1[2] = sent;
    Text2[0] = displayBox(sent, 0, 150, 330, 5700, 1560);
    // Long data wraps at the box width, at word boundaries where there are any and anywhere
    // otherwise.
    Text2[0]->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text2[0]->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Text2[0]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Command8 = control<QPushButton>(sent, QStringLiteral("Command8"), 5970, 1470, 960, 420);
    Command8->setText(QStringLiteral("清空"));
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });

    QGroupBox* toSend = groupBox(page, QStringLiteral("Frame1(3)"), QStringLiteral("发送给单片机的数据"), 120,
                                 60, 7050, 2040);
    Frame1[3] = toSend;
    Text3 = control<QLineEdit>(toSend, QStringLiteral("Text3"), 150, 360, 5700, 420);
    Text3->setToolTip(QStringLiteral("输入十六进制代码"));
    // Routes Text3's key presses through eventFilter before the line edit sees them.
    Text3->installEventFilter(this);
    // textEdited fires only for the user's edits, so the setText calls in Timer2_Timer and
    // Text3_Edited do not call Text3_Edited again.
    connect(Text3, &QLineEdit::textEdited, this, [this] { Text3_Edited(); });
    Command9 = control<QPushButton>(toSend, QStringLiteral("Command9"), 5970, 360, 960, 420);
    Command9->setText(QStringLiteral("发送"));
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    Label6 = control<QLabel>(toSend, QStringLiteral("Label6"), 150, 930, 2400, 300);
    Label6->setText(QStringLiteral("第9位数据为："));
    const char* const parity[5] = {"奇校验", "偶校验", "恒“1”", "恒“0”", "Non"};
    for (int i = 0; i < 5; ++i) {
        auto* option = control<QRadioButton>(toSend, QStringLiteral("Option33(%1)").arg(i), 150 + i * 1350, 1320,
                                          1290, 330);
        option->setText(QString::fromUtf8(parity[i]));
        Option33[size_t(i)] = option;
    }
    Option33[4]->setChecked(true);
    // Hidden until tab 2 shows it.
    toSend->hide();

    QGroupBox* display = groupBox(page, QStringLiteral("Frame1(4)"), QStringLiteral("单片机发送程序的"), 7350,
                                  60, 4050, 1500);
    Frame1[4] = display;
    Label7 = control<QLabel>(display, QStringLiteral("Label7"), 180, 420, 1200, 300);
    Label7->setText(QStringLiteral("工作方式"));
    Text2[1] = displayBox(display, 1, 1380, 360, 900, 420);
    Label8 = control<QLabel>(display, QStringLiteral("Label8"), 180, 930, 1200, 300);
    Label8->setText(QStringLiteral("波特率"));
    Text2[2] = displayBox(display, 2, 1380, 870, 2430, 420);

    // The crystal choice stands over the blank middle of its label.
    Label9 = control<QLabel>(page, QStringLiteral("Label9"), 7350, 1650, 4050, 420);
    Label9->setText(QStringLiteral("晶振频率           MHz"));
    Combo1 = new QComboBox(page);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // The blanks of the label leave room for seven small digits.
    Combo1->setFont(simFont(7.5));
    Combo1->setEditable(true);
    // Text typed into the box is not added to the list.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setToolTip(QStringLiteral("选择单片机的晶振频率"));
    const QFontMetrics fm(Label9->font());
    const QRect labelBox = Label9->geometry();
    // The box starts just after the label's first four characters and is eleven blanks wide less
    // 4, with at least 40 pixels.
    const int left = labelBox.left() + fm.horizontalAdvance(QStringLiteral("晶振频率")) + 2;
    const int width = fm.horizontalAdvance(QString(11, u' ')) - 4;
    Combo1->setGeometry(left, labelBox.top(), std::max(width, 40), labelBox.height());
    connect(Combo1, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // Each change updates the crystal frequency and its empty flag, which serialDisplay reads
        // for the baud rate.
        m_crystalEmpty = text.isEmpty();
        m_crystal = serial::leadingNumber(text);
    });
    // Shown by TabStrip2_Click when a serial tab is chosen.
    page->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // One byte's two digits at most are handed over per tick.
    Timer2->setInterval(400);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
}
