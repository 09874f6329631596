/*
 * Builds one window of three stacked full-size panels (baud rate, timers/counters, interrupts) and
 * connects their controls to handlers that pass the chosen values to initcode functions and write
 * the results back into boxes. Text1 is a single index-addressed array that spans two panels.
 * setText1 writes through the widget, whose change signal re-enters Text1_Change, so editing a
 * timer's value box recomputes that timer and regenerates Text2. A key filter on every Text1 box
 * gives each typed character code to Text1_KeyPress, which can swallow it. TmodT0 and TmodT1 keep
 * each timer's nibble between recomputations, and EmitTimerInit reads both, so a change to either
 * timer regenerates the code for both.
 */
#include "codeaids/szbtl.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "codeaids/InitCode.h"
#include "codeaids/InitCodeNumbers.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "shell/FixedWindow.h"
#include "shell/RichTextBox.h"

using platform::twipsRect;

namespace {

// Client size in twips: each panel frame covers this whole rectangle, the constructor resizes the
// window to it and Form_Load fixes the frame to it.
constexpr int ClientWidth = 5700;
constexpr int ClientHeight = 4875;

// The Text1 boxes of each timer's column.
struct TimerBoxes {
    int value, mode, th, tl;
};
// Timer 0 uses Text1 8 for its value, 6 for its mode, 5 for TH and 0 for TL; timer 1 uses 7, 9, 10
// and 11. Text1_Change compares an index only against the value entries to decide which timer to
// recompute.
constexpr TimerBoxes Boxes[2] = {{8, 6, 5, 0}, {7, 9, 10, 11}};

using fixedwindow::elementName;

// A control of the given type, named and placed.
template <class W, class... Args>
W* place(QWidget* parent, const QString& name, const QRect& r, Args&&... args)
{
    // The parent goes last, which matches constructors such as QLabel(text, parent); the parent
    // then owns the widget.
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(name);
    w->setGeometry(r);
    return w;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& r)
{
    return place<QLabel>(parent, name, r, text);
}

QGroupBox* makeGroup(QWidget* parent, const QString& name, const QString& title, const QRect& r)
{
    return place<QGroupBox>(parent, name, r, title);
}

QRadioButton* makeOption(QWidget* parent, const QString& name, const QString& text, const QRect& r)
{
    return place<QRadioButton>(parent, name, r, text);
}

QFrame* makeContainer(QWidget* parent, const QString& name, const QRect& r)
{
    auto* f = place<QFrame>(parent, name, r);
    f->setFrameShape(QFrame::NoFrame);
    return f;
}

QComboBox* makeCombo(QWidget* parent, const char* name, const QRect& r)
{
    auto* c = place<QComboBox>(parent, QString::fromLatin1(name), r);
    // Editable so a launcher's text can show even when it is not one of the entries (see refill).
    c->setEditable(true);
    // Typed text is never added to the list nor completed from it, and Enter
    // picks nothing: only a choice from the list computes.
    c->setInsertPolicy(QComboBox::NoInsert);
    // With no completer, partial typing is not filled in from the list entries.
    c->setCompleter(nullptr);
    return c;
}

// The character code a key press types, as the key filter sees it; -1 for
// keys that type nothing (arrows, Delete, function keys) and for
// select-all, which every one-line box keeps.
int characterCode(const QKeyEvent* e)
{
    // Select-all is checked first because its usual Ctrl+A would otherwise reach the Ctrl branch
    // and return 1.
    if (e->matches(QKeySequence::SelectAll))
        return -1;
    const Qt::KeyboardModifiers mods = e->modifiers();
    // Ctrl without Alt turns a letter into its control code, for example Ctrl+C gives 3. Ctrl with
    // any other key returns -1. Ctrl together with Alt falls through to the typed text.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
            return e->key() - Qt::Key_A + 1;
        return -1;
    }
    // These three keys get fixed codes 8, 13 and 27, whatever text the event carries.
    switch (e->key()) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    default:
        break;
    }
    const QString t = e->text();
    // Only the first character of the event text counts. Control characters and DEL return -1, so
    // the filter lets them pass.
    if (t.isEmpty() || t.at(0).unicode() < 32 || t.at(0).unicode() == 127)
        return -1;
    return t.at(0).unicode();
}

// A label whose caption has a run of blanks that another control covers:
// the part after the blanks is drawn at a fixed offset, so the control fits
// the gap whatever the font's blank width.
class GapLabel : public QLabel {
public:
    GapLabel(const QString& text, int tailOffset, QWidget* parent)
        : QLabel(text, parent), m_tailOffset(tailOffset)
    {
    }

protected:
    // Draws only the text and none of QLabel's own painting. The head is the text before the first
    // blank; the trimmed remainder is drawn m_tailOffset pixels from the left of the contents.
    // Both parts are vertically centred and use the palette's window-text colour for the enabled
    // or disabled state.
    void paintEvent(QPaintEvent*) override
    {
        const QString t = text();
        const qsizetype blank = t.indexOf(u' ');
        const QString head = t.left(blank).trimmed();
        const QString tail = t.mid(blank).trimmed();
        QPainter p(this);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        const QRect r = contentsRect();
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, head);
        p.drawText(r.adjusted(m_tailOffset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, tail);
    }

private:
    int m_tailOffset;
};

void showMessage(const QString& text)
{
    // An information box with only an OK button; every validation message in this window goes
    // through here.
    platform::msgBox(text, QString(), platform::Icon::Information, platform::Buttons::Ok);
}

} // namespace

const QStringList szbtl::CrystalList = {"4", "6", "8", "10", "12", "16", "18", "20", "24"};
const QStringList szbtl::SerialModeList = {"0", "1", "2", "3"};
const QStringList szbtl::RateList = {"110", "300", "600", "1200", "2400", "4800", "9600", "19200"};

// All three panels share the same client rectangle, so showPanel decides which one is seen. The
// build calls must run before the loop below because they fill Text1; an empty slot would be a
// null widget there.
szbtl::szbtl() : FormBase(QString::fromLatin1(Name))
{
    for (int i = 0; i < 3; ++i)
        Frame3[size_t(i)] = makeContainer(this, elementName("Frame3", i), twipsRect(0, 0, ClientWidth, ClientHeight));
    buildBaudPanel();
    buildTimerPanel();
    buildInterruptPanel();

    for (int i = 0; i < int(Text1.size()); ++i) {
        QWidget* w = Text1[size_t(i)];
        // Every Text1 box, including the disabled result boxes and the multi-line code box, passes
        // key presses through eventFilter.
        w->installEventFilter(this);
        // Digits only: no input method bypasses the key filter.
        w->setAttribute(Qt::WA_InputMethodEnabled, false);
        // Text1[4] is a QPlainTextEdit and the rest are QLineEdits; both kinds report a change to
        // Text1_Change with their own index.
        if (auto* line = qobject_cast<QLineEdit*>(w))
            connect(line, &QLineEdit::textChanged, this, [this, i] { Text1_Change(i); });
        else if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
            connect(edit, &QPlainTextEdit::textChanged, this, [this, i] { Text1_Change(i); });
    }
    // A pick from a list computes; typing into the edit field does not.
    for (QComboBox* c : {Combo1, Combo2, Combo3})
        connect(c, &QComboBox::activated, this, &szbtl::CalcBaudInit);
    // Only user picks emit activated, so setting a combo from code (refill, setEditText) starts no
    // computation.
    connect(Combo4, &QComboBox::activated, this, &szbtl::Combo4_Click);
    // platform::twips converts the twip size to pixels for resize.
    resize(platform::twips(ClientWidth), platform::twips(ClientHeight));
}

void szbtl::buildBaudPanel()
{
    // Panel 0: the design targets in Frame1 and the timer 1 results and code in Frame2.
    QWidget* panel = Frame3[0];
    Frame1 = makeGroup(panel, QStringLiteral("Frame1"), QStringLiteral("设计目标"),
                       twipsRect(120, 60, 5460, 1350));
    Label1[0] = makeLabel(Frame1, elementName("Label1", 0), QStringLiteral("串行口工作方式"),
                          twipsRect(180, 405, 1545, 255));
    Combo2 = makeCombo(Frame1, "Combo2", twipsRect(1740, 345, 900, 345));
    Label1[2] = makeLabel(Frame1, elementName("Label1", 2), QStringLiteral("波特率"),
                          twipsRect(2940, 405, 720, 255));
    Combo3 = makeCombo(Frame1, "Combo3", twipsRect(3660, 345, 1350, 345));
    // The crystal list sits in the gap of blanks, whatever the font's blank width.
    {
        const QRect comboRect = twipsRect(0, 825, 1350, 345);
        const QFontMetrics fm(Frame1->font());
        // Head is the pixel width of the caption before the blanks plus 6, and gap is the combo
        // width plus 12. For a head text of 48 px and a combo of 90 px, head is 54, gap is 102,
        // and "MHz" is drawn from 156 px.
        const int head = fm.horizontalAdvance(QStringLiteral("晶振频率")) + 6;
        const int gap = comboRect.width() + 12;
        auto* l = new GapLabel(QStringLiteral("晶振频率        MHz"), head + gap, Frame1);
        l->setObjectName(elementName("Label1", 1));
        // Created with zero width, then widened just enough for head, gap, "MHz" and 4 px of
        // slack.
        l->setGeometry(twipsRect(180, 885, 0, 255));
        l->resize(head + gap + fm.horizontalAdvance(QStringLiteral("MHz")) + 4, l->height());
        Label1[1] = l;
        // The combo rectangle starts at x 0 and is shifted to the label's left edge plus head, so
        // it sits 6 px after the caption and ends 12 px before "MHz".
        Combo1 = makeCombo(Frame1, "Combo1", comboRect.translated(l->x() + head, 0));
    }

    Frame2 = makeGroup(panel, QStringLiteral("Frame2"), QStringLiteral("波特率发生器（定时器1）"),
                       twipsRect(120, 1500, 5460, 3270));
    Label1[3] = makeLabel(Frame2, elementName("Label1", 3), QStringLiteral("工作方式"),
                          twipsRect(180, 420, 810, 255));
    Label1[4] = makeLabel(Frame2, elementName("Label1", 4), QStringLiteral("初值TH1"),
                          twipsRect(1680, 420, 810, 255));
    Label1[5] = makeLabel(Frame2, elementName("Label1", 5), QStringLiteral("初值TL1"),
                          twipsRect(3420, 420, 810, 255));
    const std::pair<int, QRect> resultBoxes[] = {
        {1, twipsRect(990, 375, 480, 330)},
        {2, twipsRect(2490, 375, 690, 330)},
        {3, twipsRect(4230, 375, 690, 330)},
    };
    // Text1 1 to 3 are disabled display boxes; only CalcBaudInit writes to them, through setText1.
    for (const auto& [i, r] : resultBoxes) {
        auto* box = place<QLineEdit>(Frame2, elementName("Text1", i), r);
        box->setEnabled(false);
        Text1[size_t(i)] = box;
    }
    Label1[15] = makeLabel(Frame2, elementName("Label1", 15), QStringLiteral("参考初始化程序"),
                           twipsRect(180, 885, 1800, 255));
    auto* code = place<QPlainTextEdit>(Frame2, elementName("Text1", 4), twipsRect(180, 1170, 5100, 1980));
    // Tab moves focus instead of inserting a tab character, and long code lines scroll rather than
    // wrap.
    code->setTabChangesFocus(true);
    code->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1[4] = code;
}

void szbtl::buildTimerPanel()
{
    // Panel 1: a crystal combo shared by both timers, one column per timer and the generated code
    // in Text2.
    QWidget* panel = Frame3[1];
    Label1[12] = makeLabel(panel, elementName("Label1", 12), QStringLiteral("晶振频率"),
                           twipsRect(135, 135, 780, 255));
    Combo4 = makeCombo(panel, "Combo4", twipsRect(930, 90, 1350, 345));
    Label1[13] = makeLabel(panel, elementName("Label1", 13), QStringLiteral("MHz"),
                           twipsRect(2340, 135, 450, 255));
    buildTimerColumn(0);
    buildTimerColumn(1);
    Label1[14] = makeLabel(panel, elementName("Label1", 14), QStringLiteral("参考初始化程序"),
                           twipsRect(135, 3120, 1800, 255));
    Text2 = place<QPlainTextEdit>(panel, QStringLiteral("Text2"), twipsRect(120, 3360, 5460, 1470));
    Text2->setTabChangesFocus(true);
    Text2->setLineWrapMode(QPlainTextEdit::NoWrap);
}

void szbtl::buildTimerColumn(int t)
{
    const TimerBoxes& b = Boxes[t];
    // Timer 0's column starts at 90 twips and timer 1's at 2910; the two columns are 2730 wide.
    const int left = t == 0 ? 90 : 2910;
    QGroupBox* group = makeGroup(Frame3[1], elementName("Frame4", t),
                                 t == 0 ? QStringLiteral("定时/计数0") : QStringLiteral("定时/计数1"),
                                 twipsRect(left, 450, 2730, 2640));
    Frame4[size_t(t)] = group;

    QGroupBox* function = makeGroup(group, elementName("Frame5", t), QStringLiteral("定时/计数方式"),
                                    twipsRect(75, 240, 1275, 1170));
    Frame5[size_t(t)] = function;
    auto& functionOptions = t == 0 ? Option1 : Option3;
    const char* functionName = t == 0 ? "Option1" : "Option3";
    const QString functionTexts[] = {QStringLiteral("定时器"), QStringLiteral("计数器"), QStringLiteral("Non")};
    for (int i = 0; i < 3; ++i) {
        functionOptions[size_t(i)] =
            makeOption(function, elementName(functionName, i), functionTexts[i], twipsRect(120, 270 + i * 285, 1110, 270));
    }
    // The "Non" function and software start are checked here, before the connections at the end of
    // this method, so the initial choices run no handler.
    functionOptions[2]->setChecked(true);

    QGroupBox* start = makeGroup(group, elementName("Frame6", t), QStringLiteral("启动方式"),
                                 twipsRect(1410, 240, 1245, 1170));
    Frame6[size_t(t)] = start;
    auto& startOptions = t == 0 ? Option2 : Option4;
    const char* startName = t == 0 ? "Option2" : "Option4";
    const QString startTexts[] = {QStringLiteral("软件启动"), QStringLiteral("硬件启动")};
    for (int i = 0; i < 2; ++i) {
        startOptions[size_t(i)] =
            makeOption(start, elementName(startName, i), startTexts[i], twipsRect(120, 330 + i * 360, 1095, 270));
    }
    startOptions[0]->setChecked(true);
    if (t == 0) {
        Option2[0]->setToolTip(QStringLiteral("由 SETB TR0 启动"));
        Option2[1]->setToolTip(QStringLiteral("由 P3.4(T0) 引脚启动"));
    }

    Label2[size_t(t)] = makeLabel(group, elementName("Label2", t), QStringLiteral("定时/计数值"),
                                  twipsRect(90, 1530, 1125, 255));
    // Each box is disabled until a function option enables the value box (see
    // timerFunctionClicked) and is stored at its Boxes index in Text1.
    const auto box = [&](int index, const QRect& r) {
        auto* e = place<QLineEdit>(group, elementName("Text1", index), r);
        e->setEnabled(false);
        Text1[size_t(index)] = e;
    };
    box(b.value, twipsRect(1230, 1485, 1410, 330));

    // Label indices run 8, 7, 6 for timer 0 and 9, 10, 11 for timer 1, so the mode, TH and TL
    // captions in each column keep those numbers.
    const int modeLabel = t == 0 ? 8 : 9;
    const int thLabel = t == 0 ? 7 : 10;
    const int tlLabel = t == 0 ? 6 : 11;
    const QString digit = QString::number(t);
    Label1[size_t(modeLabel)] = makeLabel(group, elementName("Label1", modeLabel), QStringLiteral("工作方式"),
                                          twipsRect(90, 1905, 840, 255));
    Label1[size_t(thLabel)] = makeLabel(group, elementName("Label1", thLabel), QStringLiteral("初值TH") + digit,
                                        twipsRect(975, 1905, 810, 255));
    Label1[size_t(tlLabel)] = makeLabel(group, elementName("Label1", tlLabel), QStringLiteral("初值TL") + digit,
                                        twipsRect(1830, 1905, 810, 255));
    box(b.mode, twipsRect(90, 2175, 600, 330));
    box(b.th, twipsRect(975, 2175, 750, 330));
    box(b.tl, twipsRect(1830, 2175, 750, 330));

    for (int i = 0; i < 3; ++i) {
        // toggled fires both for the button turning off and for the one turning on; acting only on
        // "on" runs the handler once per change.
        connect(functionOptions[size_t(i)], &QRadioButton::toggled, this, [this, t, i](bool on) {
            if (on)
                t == 0 ? Option1_Click(i) : Option3_Click(i);
        });
    }
    for (int i = 0; i < 2; ++i) {
        connect(startOptions[size_t(i)], &QRadioButton::toggled, this, [this, t, i](bool on) {
            if (on)
                t == 0 ? Option2_Click(i) : Option4_Click(i);
        });
    }
}

void szbtl::buildInterruptPanel()
{
    // Panel 2: a priority group and an enable group, with one row in each per
    // initcode::InterruptSources entry.
    QWidget* panel = Frame3[2];
    Frame7[0] = makeGroup(panel, elementName("Frame7", 0), QStringLiteral("优先级设置"),
                          twipsRect(90, 120, 2730, 3600));
    Frame7[1] = makeGroup(panel, elementName("Frame7", 1), QStringLiteral("中断允许设置"),
                          twipsRect(2880, 120, 2730, 3600));
    for (size_t row = 0; row < initcode::InterruptSources.size(); ++row) {
        const initcode::InterruptSource& s = initcode::InterruptSources[row];
        const int top = 420 + int(row) * 630;
        // Priority rows are numbered top down from 0, enable rows from 9.
        const int priority = int(row);
        // Enable rows count down from 9, so the first source has priority row 0 and enable row 9.
        // Label3 and Frame8 have ten slots between them.
        const int enable = 9 - int(row);
        Label3[size_t(priority)] = makeLabel(Frame7[0], elementName("Label3", priority), s.name.toString(),
                                             twipsRect(150, top + 45, 900, 255));
        Label3[size_t(enable)] = makeLabel(Frame7[1], elementName("Label3", enable), s.name.toString(),
                                           twipsRect(150, top + 45, 900, 255));
        // Each option pair gets its own container because radio buttons are exclusive only among
        // siblings; this way every row and group holds its own single choice.
        Frame8[size_t(priority)] = makeContainer(Frame7[0], elementName("Frame8", priority),
                                                 twipsRect(1050, top, 1620, 360));
        Frame8[size_t(enable)] = makeContainer(Frame7[1], elementName("Frame8", enable),
                                               twipsRect(1050, top, 1620, 360));
        const struct {
            QFrame* frame;
            int first, second;
            const char* firstText;
            const char* secondText;
        } pairs[] = {
            {Frame8[size_t(priority)], s.high, s.low, "高级", "低级"},
            {Frame8[size_t(enable)], s.enable, s.disable, "允许", "禁止"},
        };
        for (const auto& p : pairs) {
            Option5[size_t(p.first)] = makeOption(p.frame, elementName("Option5", p.first),
                                                  QString::fromUtf8(p.firstText), twipsRect(0, 45, 780, 270));
            Option5[size_t(p.second)] = makeOption(p.frame, elementName("Option5", p.second),
                                                   QString::fromUtf8(p.secondText), twipsRect(810, 45, 780, 270));
            // The second button of each pair (low priority, disabled) starts checked, again before
            // any connection exists.
            Option5[size_t(p.second)]->setChecked(true);
        }
    }
    // Connects all twenty Option5 slots, which relies on the sources' high, low, enable and
    // disable indices together filling 0 to 19.
    for (int i = 0; i < 20; ++i) {
        connect(Option5[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option5_Click(i);
        });
    }
    for (int i = 0; i < 2; ++i) {
        // Text3 0 and 1 sit under the two groups and receive the IP and IE texts from
        // Option5_Click.
        Text3[size_t(i)] = place<QLineEdit>(panel, elementName("Text3", i), twipsRect(i == 0 ? 90 : 2880, 3900, 2730, 345));
    }
}

void szbtl::Form_Load()
{
    // Both TMOD nibbles start at zero each time the form loads, before any timer is recomputed.
    TmodT0 = 0;
    TmodT1 = 0;
    // The position is computed in twips from the screen size before Show, then applied after the
    // frame is fixed to the client size.
    const int left = qRound(platform::screenWidthTwips() * 0.5 - 2895);
    const int top = qRound(platform::screenHeightTwips() / 20.0);
    Show();
    fixedwindow::fixFrame(this, ClientWidth, ClientHeight);
    fixedwindow::moveTo(this, left, top);
}

void szbtl::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    // When the form is hosted in a subwindow, that window shows the caption too.
    if (subWindow())
        subWindow()->setWindowTitle(caption);
}

void szbtl::showPanel(int index)
{
    for (int i = 0; i < 3; ++i)
        Frame3[size_t(i)]->setVisible(i == index);
}

void szbtl::refill(QComboBox* combo, const QStringList& entries, const QString& text)
{
    combo->clear();
    combo->addItems(entries);
    // indexOf gives -1 for text that is not an entry, which leaves no current item; setEditText
    // still puts the text in the edit field.
    combo->setCurrentIndex(int(entries.indexOf(text)));
    combo->setEditText(text);
}

QString szbtl::hex(int value)
{
    return initcode::hex(value);
}

QString szbtl::text1(int index) const
{
    QWidget* w = Text1[size_t(index)];
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->text();
    // The multi-line box's raw text is converted by richtext::fromWidget so that callers see CR LF
    // line ends.
    return richtext::fromWidget(static_cast<QPlainTextEdit*>(w)->document()->toRawText());
}

void szbtl::setText1(int index, const QString& text)
{
    // Returning early on equal text avoids a change signal and a recomputation. The value, TH, TL
    // and mode writes made during recomputation rely on this to stop.
    if (text1(index) == text)
        return;
    // The widget's change signal runs Text1_Change before this returns.
    QWidget* w = Text1[size_t(index)];
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->setText(text);
    else
        static_cast<QPlainTextEdit*>(w)->setPlainText(richtext::toWidget(text));
}

QString szbtl::text2() const
{
    return richtext::fromWidget(Text2->document()->toRawText());
}

// ---------------------------------------------------------------------------
// Baud rate

void szbtl::CalcBaudInit()
{
    // The three combos' current texts are passed as text, so text a launcher set through refill
    // counts even when it is not a list entry.
    const initcode::BaudResult r = initcode::calcBaudInit(Combo1->currentText(), Combo2->currentText(),
                                                          Combo3->currentText());
    for (const initcode::BaudWrite& w : r.writes) {
        // Writes are applied in the order given. RateText goes to Combo3's edit field, which does
        // not emit activated; every other write goes to the Text1 box it names.
        if (w.box == initcode::BaudWrite::RateText)
            Combo3->setEditText(w.text);
        else
            setText1(w.box, w.text);
    }
}

// ---------------------------------------------------------------------------
// Timers/counters

bool szbtl::recomputeTimer(int t)
{
    const auto& function = t == 0 ? Option1 : Option3;
    const auto& start = t == 0 ? Option2 : Option4;
    const TimerBoxes& b = Boxes[t];
    initcode::TimerInput in;
    // The third function option, or none of the first two, means None.
    in.function = function[0]->isChecked()   ? initcode::TimerFunction::Timer
                  : function[1]->isChecked() ? initcode::TimerFunction::Counter
                                             : initcode::TimerFunction::None;
    in.hardwareStart = start[1]->isChecked();
    in.value = text1(b.value);
    in.crystal = Combo4->currentText();
    const initcode::TimerResult r = initcode::recomputeTimer(in);
    // On a message the boxes and the stored nibble stay as they were, and the caller skips
    // EmitTimerInit.
    if (r.message) {
        showMessage(*r.message);
        return false;
    }
    if (r.load) {
        const auto texts = initcode::loadTexts(*r.load);
        // Each write goes through setText1, so a changed mode, TL or TH box runs Text1_Change and
        // emits code with the old nibble. The caller's EmitTimerInit after the nibble is stored
        // then brings Text2 up to date.
        setText1(b.mode, texts[0]);
        setText1(b.tl, texts[1]);
        setText1(b.th, texts[2]);
    }
    (t == 0 ? TmodT0 : TmodT1) = std::int16_t(r.nibble);
    return true;
}

void szbtl::EmitTimerInit()
{
    initcode::TimerCodeInput in;
    // A timer whose function is None is passed as a flag together with its nibble, which
    // timerFunctionClicked sets to 8 for hardware start or 0.
    in.timer0None = Option1[2]->isChecked();
    in.timer1None = Option3[2]->isChecked();
    in.tmodT0 = TmodT0;
    in.tmodT1 = TmodT1;
    in.th0 = text1(Boxes[0].th);
    in.tl0 = text1(Boxes[0].tl);
    in.th1 = text1(Boxes[1].th);
    in.tl1 = text1(Boxes[1].tl);
    Text2->setPlainText(richtext::toWidget(initcode::emitTimerInit(in)));
}

void szbtl::timerFunctionClicked(int t, int index)
{
    const TimerBoxes& b = Boxes[t];
    QLineEdit* value = static_cast<QLineEdit*>(Text1[size_t(b.value)]);
    QLabel* caption = Label2[size_t(t)];
    // Timer and counter enable the value box, caption it with the unit and recompute. None
    // disables it and clears all four boxes.
    if (index == 0 || index == 1) {
        value->setEnabled(true);
        caption->setText(index == 0 ? QStringLiteral("定时值(μS)") : QStringLiteral("计数值"));
        if (recomputeTimer(t))
            EmitTimerInit();
        return;
    }
    value->setEnabled(false);
    if (t == 0) {
        // Every clear goes through setText1, so each box that was not empty triggers Text1_Change
        // in turn.
        setText1(b.value, QString());
        setText1(b.mode, QString());
        setText1(b.tl, QString());
        setText1(b.th, QString());
        caption->setText(QStringLiteral("定时/计数值"));
    } else {
        setText1(b.value, QString());
        caption->setText(QStringLiteral("定时/计数值"));
        setText1(b.mode, QString());
        setText1(b.tl, QString());
        setText1(b.th, QString());
    }
    const bool hardware = (t == 0 ? Option2 : Option4)[1]->isChecked();
    (t == 0 ? TmodT0 : TmodT1) = hardware ? 8 : 0;
    EmitTimerInit();
}

void szbtl::Option1_Click(int index)
{
    timerFunctionClicked(0, index);
}

void szbtl::Option3_Click(int index)
{
    timerFunctionClicked(1, index);
}

void szbtl::Option2_Click(int)
{
    // The clicked start option is the selected one; the recomputation reads it.
    if (recomputeTimer(0))
        EmitTimerInit();
}

void szbtl::Option4_Click(int)
{
    if (recomputeTimer(1))
        EmitTimerInit();
}

void szbtl::Combo4_Click()
{
    // Timer 1 is recomputed only if timer 0 finished without a message, and code is emitted once
    // after both.
    if (!recomputeTimer(0))
        return;
    if (!recomputeTimer(1))
        return;
    EmitTimerInit();
}

void szbtl::Text1_Change(int index)
{
    bool ok = true;
    // Only the two value boxes recompute a timer; a change to any other box, including the baud
    // boxes, just regenerates Text2.
    if (index == Boxes[0].value)
        ok = recomputeTimer(0);
    else if (index == Boxes[1].value)
        ok = recomputeTimer(1);
    if (ok)
        EmitTimerInit();
}

bool szbtl::Text1_KeyPress(int, int characterCode)
{
    // The box index is ignored: initcode::keyPasses alone decides, and a rejected character shows
    // the digits-only message.
    if (initcode::keyPasses(characterCode))
        return true;
    showMessage(initcode::timermsg::DigitsOnly.toString());
    return false;
}

bool szbtl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Finds which Text1 box the key came from. Returning true consumes the key so the box
        // never sees it; a code of -1 is never checked.
        for (int i = 0; i < int(Text1.size()); ++i) {
            if (Text1[size_t(i)] != watched)
                continue;
            const int code = characterCode(static_cast<QKeyEvent*>(event));
            if (code >= 0 && !Text1_KeyPress(i, code))
                return true;
            break;
        }
    }
    return FormBase::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Interrupts

void szbtl::Option5_Click(int)
{
    // The clicked index is ignored: all twenty check states are read every time, and the IP and IE
    // texts are rebuilt from them.
    std::array<bool, 20> selected{};
    for (size_t i = 0; i < selected.size(); ++i)
        selected[i] = Option5[i]->isChecked();
    const initcode::InterruptLines lines = initcode::interruptLines(selected);
    Text3[0]->setText(lines.ip);
    Text3[1]->setText(lines.ie);
}
