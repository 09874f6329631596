// The initialisation-code generator window driven like a user: menu items,
// list picks, option clicks and typed keys, found by the controls' names.

#include "codeaids/szbtl.h"
#include <QGuiApplication>
#include <QScreen>

#include "platform/Screen.h"
#include "shell/FixedWindow.h"
#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"
#include "shell/editForm.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using ostrelin::test::scripted;

namespace {

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

const char* const DigitsOnly = "请输入数字！";
const char* const TimerSmall = "定时值太小，无法实现！";

// Every test starts from a fresh program state and a new main window. TearDown destroys the main
// window before resetting again, so its windows are gone before the shared state is cleared for
// the next test.
class Szbtl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ostrelin::test::resetProgramState();
        main = std::make_unique<MDIForm1>();
    }
    void TearDown() override
    {
        main.reset();
        ostrelin::test::resetProgramState();
    }

    // The window manager hands back the loaded window, or null when none is loaded. Each helper
    // calls this anew, so after a close and relaunch it reaches the new instance.
    static szbtl* win() { return wm().ifLoaded<szbtl>(); }

    template <class T>
    static T* child(const char* name)
    {
        // Controls are found by object name under the current window. With no window loaded the
        // result is null, and the EXPECT below records a failure that names the control.
        T* w = win() ? win()->findChild<T*>(QString::fromUtf8(name)) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // A box's text with CR LF line ends, single- or multi-line.
    static QString box(const char* name)
    {
        // A missing control gives null here, and qobject_cast of null is null, so the result falls
        // through to the marker text and the comparison fails visibly.
        QWidget* w = child<QWidget>(name);
        if (auto* line = qobject_cast<QLineEdit*>(w))
            return line->text();
        if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
            return edit->toPlainText().replace(u'\n', QLatin1String("\r\n"));
        return QStringLiteral("<no box>");
    }

    // A choice from the list, as by mouse or arrow key.
    static void pick(const char* combo, const char* entry)
    {
        QComboBox* c = child<QComboBox>(combo);
        // findText matches the whole entry text. A -1 result stops only this helper, through
        // ASSERT, not the calling test.
        const int i = c->findText(u8(entry));
        ASSERT_GE(i, 0) << entry;
        c->setCurrentIndex(i);
        // setCurrentIndex alone emits currentIndexChanged but not activated, which Qt sends only
        // for user picks. Emitting activated by hand makes the window's handler run as it would
        // for a mouse or arrow-key choice.
        emit c->activated(i);
    }

    static void typeInto(const char* name, const char* keys)
    {
        // keyClicks sends a press and a release for each character, so the box's key filter and
        // change handler see every key, one at a time.
        QTest::keyClicks(child<QWidget>(name), u8(keys));
    }

    // QAbstractButton::click checks the option and emits clicked, so it runs the same handler as a
    // mouse click.
    static void click(const char* option) { child<QRadioButton>(option)->click(); }

    // These are the texts of the message boxes recorded by the scripted dialogs since the last
    // reset, in the order they were shown.
    static QStringList messages() { return scripted().messageTexts(); }

    // The timer panel at 12 MHz with timer 0's function chosen and a value typed.
    void timer0At12(const char* function, const char* value)
    {
        // The crystal is picked before the function and the value, so the value is computed at 12
        // MHz.
        main->trigger(QStringLiteral("dsqsz"));
        pick("Combo4", "12");
        click(function);
        typeInto("Text1(8)", value);
    }

    // The main window is owned here. Every launcher is a trigger on it by command name.
    std::unique_ptr<MDIForm1> main;
};

// ---------------------------------------------------------------------------
// Launchers and the window

TEST_F(Szbtl, InterruptPanelThenBaudPanel)
{
    // This launcher opens the window on its interrupt panel, with Frame3(2) shown and Frame3(0)
    // hidden.
    main->trigger(QStringLiteral("ZDSZ"));
    ASSERT_NE(win(), nullptr);
    EXPECT_EQ(win()->windowTitle(), u8("中断设置"));
    EXPECT_EQ(win()->subWindow()->windowTitle(), u8("中断设置"));
    EXPECT_FALSE(child<QFrame>("Frame3(2)")->isHidden());
    EXPECT_TRUE(child<QFrame>("Frame3(0)")->isHidden());
    // Each option writes only its own box: the priority option fills the IP line and the enable
    // option fills the IE line.
    click("Option5(19)");
    click("Option5(9)");
    EXPECT_EQ(box("Text3(0)"), u8("MOV IP,#10H"));
    EXPECT_EQ(box("Text3(1)"), u8("MOV IE,#81H"));

    // The second launcher reuses the loaded window. It only retitles it and swaps the visible
    // frame.
    szbtl* first = win();
    main->trigger(QStringLiteral("btlsz"));
    EXPECT_EQ(win(), first);
    EXPECT_EQ(win()->windowTitle(), u8("波特率设置"));
    EXPECT_FALSE(child<QFrame>("Frame3(0)")->isHidden());
    EXPECT_TRUE(child<QFrame>("Frame3(1)")->isHidden());
    EXPECT_TRUE(child<QFrame>("Frame3(2)")->isHidden());
    // Defaults of the baud panel before any pick: Combo1 holds 6, Combo2 holds 1 and Combo3 holds
    // 600.
    const std::pair<const char*, const char*> lists[] = {{"Combo1", "6"}, {"Combo2", "1"}, {"Combo3", "600"}};
    for (const auto& [combo, text] : lists)
        EXPECT_EQ(child<QComboBox>(combo)->currentText(), u8(text)) << combo;
    QStringList rates;
    for (int i = 0; i < child<QComboBox>("Combo3")->count(); ++i)
        rates << child<QComboBox>("Combo3")->itemText(i);
    EXPECT_EQ(rates, szbtl::RateList);
    // The result boxes stay empty until a rate is picked, even though the lists already hold
    // values.
    for (const char* name : {"Text1(1)", "Text1(2)", "Text1(3)", "Text1(4)"})
        EXPECT_EQ(box(name), QString()) << name;

    // Switching back to the interrupt panel keeps the choices made earlier, because panels are
    // hidden rather than rebuilt.
    main->trigger(QStringLiteral("ZDSZ"));
    EXPECT_TRUE(child<QRadioButton>("Option5(19)")->isChecked());
    EXPECT_FALSE(child<QRadioButton>("Option5(18)")->isChecked());
    EXPECT_EQ(box("Text3(1)"), u8("MOV IE,#81H"));
}

TEST_F(Szbtl, DesignStateOfTheControls)
{
    main->trigger(QStringLiteral("dsqsz"));
    const std::pair<const char*, const char*> captions[] = {
        {"Label1(0)", "串行口工作方式"}, {"Label1(1)", "晶振频率        MHz"}, {"Label1(2)", "波特率"},
        {"Label1(3)", "工作方式"}, {"Label1(4)", "初值TH1"}, {"Label1(5)", "初值TL1"},
        {"Label1(6)", "初值TL0"}, {"Label1(7)", "初值TH0"}, {"Label1(8)", "工作方式"},
        {"Label1(9)", "工作方式"}, {"Label1(10)", "初值TH1"}, {"Label1(11)", "初值TL1"},
        {"Label1(12)", "晶振频率"}, {"Label1(13)", "MHz"}, {"Label1(14)", "参考初始化程序"},
        {"Label1(15)", "参考初始化程序"}, {"Label2(0)", "定时/计数值"}, {"Label2(1)", "定时/计数值"},
        {"Label3(0)", "外中断0"}, {"Label3(4)", "串行口"}, {"Label3(9)", "外中断0"}, {"Label3(5)", "串行口"},
    };
    // The control's name is streamed into each failure message, so a wrong caption names its
    // label.
    for (const auto& [name, text] : captions)
        EXPECT_EQ(child<QLabel>(name)->text(), u8(text)) << name;
    const std::pair<const char*, const char*> groups[] = {
        {"Frame1", "设计目标"}, {"Frame2", "波特率发生器（定时器1）"}, {"Frame4(0)", "定时/计数0"},
        {"Frame4(1)", "定时/计数1"}, {"Frame5(1)", "定时/计数方式"}, {"Frame6(0)", "启动方式"},
        {"Frame7(0)", "优先级设置"}, {"Frame7(1)", "中断允许设置"},
    };
    for (const auto& [name, title] : groups)
        EXPECT_EQ(child<QGroupBox>(name)->title(), u8(title)) << name;
    // Each entry gives the option's name, its caption and whether it starts checked.
    const std::tuple<const char*, const char*, bool> options[] = {
        {"Option1(0)", "定时器", false}, {"Option1(1)", "计数器", false}, {"Option1(2)", "Non", true},
        {"Option3(2)", "Non", true}, {"Option2(0)", "软件启动", true}, {"Option4(1)", "硬件启动", false},
        {"Option5(0)", "高级", false}, {"Option5(1)", "低级", true}, {"Option5(3)", "高级", false},
        {"Option5(2)", "低级", true}, {"Option5(19)", "允许", false}, {"Option5(18)", "禁止", true},
        {"Option5(10)", "允许", false}, {"Option5(11)", "禁止", true},
    };
    for (const auto& [name, text, checked] : options) {
        EXPECT_EQ(child<QRadioButton>(name)->text(), u8(text)) << name;
        EXPECT_EQ(child<QRadioButton>(name)->isChecked(), checked) << name;
    }
    EXPECT_EQ(child<QRadioButton>("Option2(0)")->toolTip(), u8("由 SETB TR0 启动"));
    EXPECT_EQ(child<QRadioButton>("Option2(1)")->toolTip(), u8("由 P3.4(T0) 引脚启动"));
    // Option4(1) has no tooltip, unlike the two start options of timer 0.
    EXPECT_EQ(child<QRadioButton>("Option4(1)")->toolTip(), QString());
    // Of the boxes Text1(0) to Text1(11), only Text1(4) starts enabled. The value boxes wait until
    // a timer function is chosen.
    for (int i = 0; i < 12; ++i) {
        const QByteArray name = "Text1(" + QByteArray::number(i) + ")";
        EXPECT_EQ(child<QWidget>(name.constData())->isEnabled(), i == 4) << name.constData();
    }
    EXPECT_TRUE(child<QWidget>("Text2")->isEnabled());
    // Sizes are in twips at 15 twips per pixel: 5700 by 4875 twips is 380 by 325 pixels.
    EXPECT_EQ(win()->size(), QSize(5700 / 15, 4875 / 15));
}

TEST_F(Szbtl, PlacedOnLoadAndClosedOnlyByTheMainWindow)
{
    // With a screen 19200 twips wide, the left edge sits at half the screen minus 2895: (9600 -
    // 2895) / 15 = 447 pixels.
    platform::overrideScreenWidthTwips(19200);
    main->trigger(QStringLiteral("btlsz"));
    // The top is a twentieth of the screen height in twips, rounded, then divided by 15 with
    // integer division.
    const int top = qRound(platform::screenHeightTwips() / 20.0);
    EXPECT_EQ(win()->subWindow()->pos(), QPoint((9600 - 2895) / 15, top / 15));
    EXPECT_FALSE(win()->subWindow()->windowFlags() & Qt::WindowMaximizeButtonHint);

    // Other windows open beside it.
    main->trigger(QStringLiteral("new1"));
    // Opening an editor leaves this window loaded: the two are not exclusive.
    EXPECT_NE(wm().ifLoaded<editForm>(), nullptr);
    EXPECT_NE(win(), nullptr);

    // Unloading the main window takes this window with it.
    main->MDIForm_Unload();
    EXPECT_EQ(win(), nullptr);
}

TEST_F(Szbtl, AMainWindowNarrowerThanTheScreenKeepsItWhole)
{
    // A screen twice as wide as the one the maximised main window fills.
    platform::overrideScreenWidthTwips(QGuiApplication::primaryScreen()->geometry().width() * 30);
    // The window is shown and events are run, so the MDI viewport has its real size before the
    // child window is placed.
    main->show();
    QCoreApplication::processEvents();
    main->trigger(QStringLiteral("btlsz"));
    const QMdiSubWindow* s = win()->subWindow();
    const QSize room = s->mdiArea()->viewport()->size();
    // This precondition checks that the place computed from the screen width would push the window
    // past the viewport's right edge.
    ASSERT_LT(room.width(), (platform::screenWidthTwips() / 2 - 2895) / 15 + s->width());
    // The window is pulled left until its right edge meets the viewport's. The top keeps the usual
    // screen-derived value.
    EXPECT_EQ(s->x() + s->width(), room.width());
    EXPECT_EQ(s->y(), qRound(platform::screenHeightTwips() / 20.0) / 15);
}

TEST_F(Szbtl, CloseAndRelaunchResetsEverything)
{
    main->trigger(QStringLiteral("ZDSZ"));
    click("Option5(0)");
    main->trigger(QStringLiteral("btlsz"));
    pick("Combo3", "9600");
    main->trigger(QStringLiteral("dsqsz"));
    pick("Combo4", "12");
    click("Option2(1)");
    click("Option1(0)");
    typeInto("Text1(8)", "50000");
    // Hardware start adds the GATE bit 08H to mode 1 (01H), giving 09H. At 12 MHz, 50000 µs is
    // 50000 cycles, and 65536 - 50000 = 15536 = 3CB0H, split into TH0 and TL0.
    ASSERT_EQ(box("Text2"), u8("MOV TMOD,#09H\r\nMOV TH0,#3CH\r\nMOV TL0,#B0H\r\n"));

    win()->subWindow()->close();
    // close schedules deletion through deleteLater. Running the posted DeferredDelete events
    // destroys the window now, so win() returns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(win(), nullptr);

    main->trigger(QStringLiteral("dsqsz"));
    // The relaunch is a new window, so TmodT0 and every control start again from their design
    // state.
    EXPECT_EQ(win()->TmodT0, 0);
    for (int i = 0; i < 12; ++i) {
        const QByteArray name = "Text1(" + QByteArray::number(i) + ")";
        EXPECT_EQ(box(name.constData()), QString()) << name.constData();
    }
    EXPECT_EQ(box("Text2"), QString());
    EXPECT_TRUE(child<QRadioButton>("Option1(2)")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("Option2(0)")->isChecked());
    EXPECT_FALSE(child<QWidget>("Text1(8)")->isEnabled());
    EXPECT_EQ(child<QLabel>("Label2(0)")->text(), u8("定时/计数值"));
    EXPECT_TRUE(child<QRadioButton>("Option5(1)")->isChecked());
    EXPECT_EQ(box("Text3(0)"), QString());
    // The nibbles started again from 0.
    click("Option1(0)");
    // Had the hardware-start bit survived the relaunch, this would read 09H rather than 00H.
    EXPECT_EQ(box("Text2"), u8("MOV TMOD,#00H\r\n"));
}

// ---------------------------------------------------------------------------
// Baud-rate panel

TEST_F(Szbtl, BaudPickComputesTypingDoesNot)
{
    main->trigger(QStringLiteral("btlsz"));
    // A pick computes all three result boxes at once from the current crystal (6) and mode (1).
    pick("Combo3", "600");
    EXPECT_EQ(box("Text1(1)"), u8("2"));
    EXPECT_EQ(box("Text1(2)"), u8("E6H"));
    EXPECT_EQ(box("Text1(3)"), u8("E6H"));

    QComboBox* crystal = child<QComboBox>("Combo1");
    // The crystal list is editable. Return commits the typed text as a new entry, so the list
    // grows to 9, but the earlier results stay.
    crystal->lineEdit()->clear();
    QTest::keyClicks(crystal->lineEdit(), QStringLiteral("11.0592"));
    QTest::keyClick(crystal->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(crystal->currentText(), u8("11.0592"));
    EXPECT_EQ(crystal->count(), 9);
    EXPECT_EQ(box("Text1(2)"), u8("E6H"));

    // The next rate pick computes with the typed 11.0592 MHz, not the list's 6. It writes the full
    // serial and timer 1 setup into the code box.
    pick("Combo3", "9600");
    EXPECT_EQ(box("Text1(4)"), u8("MOV SCON,#50H\r\nMOV PCON,#80H\r\nMOV TMOD,#20H\r\nMOV TH1,#FAH\r\n"
                                  "MOV TL1,#FAH\r\nCLR ET1\r\nSETB TR1\r\n"));
    // None of these steps opens a message box.
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Szbtl, Mode0ThenMode1)
{
    main->trigger(QStringLiteral("btlsz"));
    pick("Combo3", "600");
    pick("Combo1", "12");
    // Mode 0 replaces the rate with the crystal's own value: 12000000 / 12 gives 1000000. It also
    // clears every result box.
    pick("Combo2", "0");
    EXPECT_EQ(child<QComboBox>("Combo3")->currentText(), u8("1000000"));
    for (const char* name : {"Text1(1)", "Text1(2)", "Text1(3)", "Text1(4)"})
        EXPECT_EQ(box(name), QString()) << name;

    // In mode 0 any rate picked is replaced by the crystal's at once.
    pick("Combo3", "2400");
    EXPECT_EQ(child<QComboBox>("Combo3")->currentText(), u8("1000000"));

    pick("Combo2", "1");
    // Going back to mode 1 with an unreachable rate of 1000000 gives the explanation in the code
    // box, not a message box, and leaves the mode box empty.
    EXPECT_EQ(box("Text1(4)"), u8("按照当前的参数无法实现所需的波特率！\r\n请提高晶振频率或降低所需的波特率！"));
    EXPECT_EQ(box("Text1(1)"), QString());
}

TEST_F(Szbtl, Mode2ThenMode1)
{
    main->trigger(QStringLiteral("btlsz"));
    pick("Combo3", "600");
    // This precondition confirms that the mode 1 results exist, so the next step is seen to clear
    // them.
    ASSERT_EQ(box("Text1(2)"), u8("E6H"));
    pick("Combo2", "2");
    // Mode 2 lists both SMOD choices with their fixed rates. At 6 MHz, 6000000 / 32 = 187500 and
    // 6000000 / 64 = 93750. It empties the rate list's text and the reload boxes.
    EXPECT_EQ(box("Text1(4)"), u8("MOV SCON,#80H\r\nMOV PCON,#80H\r\n波特率 187500\r\n\r\n"
                                  "MOV SCON,#80H\r\nMOV PCON,#0H\r\n波特率 93750"));
    EXPECT_EQ(child<QComboBox>("Combo3")->currentText(), QString());
    EXPECT_EQ(box("Text1(2)"), QString());

    pick("Combo2", "3");
    // Mode 3 clears the code box and the mode box again.
    EXPECT_EQ(box("Text1(4)"), QString());
    EXPECT_EQ(box("Text1(1)"), QString());
}

TEST_F(Szbtl, BaudWriteRebuildsTheTimerCode)
{
    timer0At12("Option1(0)", "50000");
    const QString timerCode = u8("MOV TMOD,#01H\r\nMOV TH0,#3CH\r\nMOV TL0,#B0H\r\n");
    ASSERT_EQ(box("Text2"), timerCode);
    // Overwriting the timer code by hand lets the next step show whether it was regenerated or
    // only left alone.
    child<QPlainTextEdit>("Text2")->setPlainText(QStringLiteral("edited"));

    main->trigger(QStringLiteral("btlsz"));
    pick("Combo3", "1200");
    // Writing the baud code also rebuilds the timer code from the timer panel's state, discarding
    // the hand edit.
    EXPECT_EQ(box("Text2"), timerCode);

    main->trigger(QStringLiteral("dsqsz"));
    click("Option1(2)");
    // With timer 0 set to "Non" and timer 1 untouched, there is no timer code at all.
    EXPECT_EQ(box("Text2"), QString());
    child<QPlainTextEdit>("Text2")->setPlainText(QStringLiteral("edited"));
    main->trigger(QStringLiteral("btlsz"));
    pick("Combo2", "3");
    // A rebuild from a state without timers writes empty text rather than keeping the edit.
    EXPECT_EQ(box("Text2"), QString());
}

// ---------------------------------------------------------------------------
// Timer/counter panel

TEST_F(Szbtl, CrystalPickKeepsTimer0CounterBit)
{
    main->trigger(QStringLiteral("dsqsz"));
    pick("Combo4", "12");
    // Choosing the counter function relabels the value box as a count rather than a time.
    click("Option1(1)");
    EXPECT_EQ(child<QLabel>("Label2(0)")->text(), u8("计数值"));
    // A count of 100 in mode 2 reloads from 256 - 100 = 156 = 9CH, in both TH0 and TL0.
    typeInto("Text1(8)", "100");
    click("Option3(0)");
    EXPECT_EQ(child<QLabel>("Label2(1)")->text(), u8("定时值(μS)"));
    typeInto("Text1(7)", "1000");
    // The first key gives a count of 1 machine cycle.
    EXPECT_EQ(messages(), QStringList{u8(TimerSmall)});
    // TMOD 06H is timer 0's counter bit (04H) plus mode 2. Timer 1 in mode 0 takes 8192 - 1000 =
    // 7192, which gives TH1 = 7192 >> 5 = E0H and TL1 = 7192 & 31 = 18H.
    EXPECT_EQ(box("Text2"), u8("MOV TMOD,#06H\r\nMOV TH0,#9CH\r\nMOV TL0,#9CH\r\nMOV TH1,#E0H\r\nMOV TL1,#18H\r\n"));

    pick("Combo4", "24");
    // At 24 MHz, 1000 µs is 2000 cycles: 8192 - 2000 = 6192 gives C1H and 10H. Timer 0's counter
    // bit and count do not depend on the crystal, so they stay.
    EXPECT_EQ(box("Text2"), u8("MOV TMOD,#06H\r\nMOV TH0,#9CH\r\nMOV TL0,#9CH\r\nMOV TH1,#C1H\r\nMOV TL1,#10H\r\n"));
    EXPECT_EQ(box("Text1(6)"), u8("2"));
    EXPECT_EQ(box("Text1(9)"), u8("0"));
}

TEST_F(Szbtl, NoneRemovesTheTimersLines)
{
    timer0At12("Option1(0)", "50000");
    click("Option3(1)");
    typeInto("Text1(7)", "100");
    // Timer 1 as a counter in mode 2 gives the high nibble 6, so TMOD reads 61H. Its count of 100
    // is again 9CH.
    ASSERT_EQ(box("Text2"), u8("MOV TMOD,#61H\r\nMOV TH0,#3CH\r\nMOV TL0,#B0H\r\nMOV TH1,#9CH\r\nMOV TL1,#9CH\r\n"));

    // Setting timer 1 to "Non" clears its boxes, disables its value box and restores the label. It
    // drops its TH1/TL1 lines and its nibble.
    click("Option3(2)");
    for (const char* name : {"Text1(7)", "Text1(9)", "Text1(10)", "Text1(11)"})
        EXPECT_EQ(box(name), QString()) << name;
    EXPECT_FALSE(child<QWidget>("Text1(7)")->isEnabled());
    EXPECT_EQ(child<QLabel>("Label2(1)")->text(), u8("定时/计数值"));
    EXPECT_EQ(box("Text2"), u8("MOV TMOD,#01H\r\nMOV TH0,#3CH\r\nMOV TL0,#B0H\r\n"));

    // Hardware start of a timer that is "Non" is its GATE bit alone.
    click("Option4(1)");
    // 81H is the timer 1 GATE bit (80H) with timer 0's mode 1.
    EXPECT_EQ(box("Text2"), u8("MOV TMOD,#81H\r\nMOV TH0,#3CH\r\nMOV TL0,#B0H\r\n"));
    click("Option2(1)");
    // Hardware start of timer 0 adds 08H, so TMOD becomes 89H.
    EXPECT_EQ(box("Text2"), u8("MOV TMOD,#89H\r\nMOV TH0,#3CH\r\nMOV TL0,#B0H\r\n"));

    click("Option1(2)");
    // With both functions at "Non", nothing is written, even though the GATE bits are still
    // chosen.
    EXPECT_EQ(box("Text2"), QString());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Szbtl, RefusedValueKeepsTheLastResult)
{
    timer0At12("Option1(1)", "100");
    const QString before = box("Text2");
    // Pasted text bypasses the key filter.
    child<QLineEdit>("Text1(8)")->setText(QStringLiteral("-5"));
    EXPECT_EQ(messages(), QStringList{u8("计数值太小，无法实现！")});
    // The refusal has an empty title, the information icon and a single OK button.
    const platform::MessageRequest& m = scripted().messages.last();
    EXPECT_EQ(m.title, QString());
    EXPECT_EQ(m.icon, platform::Icon::Information);
    EXPECT_EQ(m.buttons, platform::Buttons::Ok);
    child<QLineEdit>("Text1(8)")->setText(QStringLiteral("1e999"));
    EXPECT_EQ(messages().last(), u8("计数值太大，需要配合软件计数器方能实现！"));
    // Neither refusal replaces the code or the reload value computed from the last accepted count.
    EXPECT_EQ(box("Text2"), before);
    EXPECT_EQ(box("Text1(5)"), u8("9CH"));
}

TEST_F(Szbtl, KeyFilterOnAValueBox)
{
    main->trigger(QStringLiteral("dsqsz"));
    click("Option1(0)");
    QWidget* value = child<QWidget>("Text1(8)");
    // Crystal 6: "1" alone is half a machine cycle.
    typeInto("Text1(8)", "1");
    EXPECT_EQ(messages(), QStringList{u8(TimerSmall)});
    // The recorded messages are cleared, so the next count covers only the filter's refusals.
    scripted().messages.clear();

    typeInto("Text1(8)", "2");
    // Letters, space, Return and Ctrl+V are each refused by the filter, which shows one message
    // per key.
    QTest::keyClick(value, Qt::Key_A);
    QTest::keyClick(value, Qt::Key_Space);
    QTest::keyClick(value, Qt::Key_Return);
    QTest::keyClick(value, Qt::Key_V, Qt::ControlModifier);
    // Ctrl+C belongs to the main window's Copy command; its code is
    // refused like any other.
    EXPECT_FALSE(win()->Text1_KeyPress(8, 3));
    // Only the digit "2" got through, appended to the "1" already in the box.
    EXPECT_EQ(box("Text1(8)"), u8("12"));
    EXPECT_EQ(messages(), QStringList(5, u8(DigitsOnly)));
    scripted().messages.clear();

    // Backspace and Delete edit without the filter's message; "1" is
    // refused again by the recomputation.
    QTest::keyClick(value, Qt::Key_Backspace);
    EXPECT_EQ(box("Text1(8)"), u8("1"));
    QTest::keyClick(value, Qt::Key_Left);
    QTest::keyClick(value, Qt::Key_Delete);
    // An emptied box is not recomputed: the only message left is the one for the lone "1".
    EXPECT_EQ(box("Text1(8)"), u8(""));
    EXPECT_EQ(messages(), QStringList{u8(TimerSmall)});
}

TEST_F(Szbtl, KeyFilterOnTheBaudCodeBox)
{
    main->trigger(QStringLiteral("btlsz"));
    QWidget* code = child<QWidget>("Text1(4)");
    // Digits pass the filter in the baud code box as well, even though that box holds generated
    // code.
    typeInto("Text1(4)", "42");
    EXPECT_EQ(box("Text1(4)"), u8("42"));
    QTest::keyClick(code, Qt::Key_X);
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(box("Text1(4)"), u8("42"));
    // X and Return are each refused with the same digits-only message.
    EXPECT_EQ(messages(), QStringList(2, u8(DigitsOnly)));
}

// ---------------------------------------------------------------------------
// Interrupt panel

TEST_F(Szbtl, EachButtonSetsItsOwnSource)
{
    main->trigger(QStringLiteral("ZDSZ"));
    // Each row gives the on and off options of one source and the IP and IE lines that the on
    // option alone produces.
    struct Row {
        const char* on;
        const char* off;
        const char* ip;
        const char* ie;
    };
    // Priority sources set the IP bits 01H to 10H. Enable sources add their own bit to 80H, for
    // example 81H for the first.
    const Row rows[] = {
        {"Option5(0)", "Option5(1)", "MOV IP,#01H", ""},  {"Option5(3)", "Option5(2)", "MOV IP,#02H", ""},
        {"Option5(5)", "Option5(4)", "MOV IP,#04H", ""},  {"Option5(7)", "Option5(6)", "MOV IP,#08H", ""},
        {"Option5(9)", "Option5(8)", "MOV IP,#10H", ""},  {"Option5(19)", "Option5(18)", "", "MOV IE,#81H"},
        {"Option5(16)", "Option5(17)", "", "MOV IE,#82H"}, {"Option5(14)", "Option5(15)", "", "MOV IE,#84H"},
        {"Option5(12)", "Option5(13)", "", "MOV IE,#88H"}, {"Option5(10)", "Option5(11)", "", "MOV IE,#90H"},
    };
    // Each row is switched on and then off again, so every row starts from empty boxes and the
    // bits of earlier rows never combine.
    for (const Row& r : rows) {
        click(r.on);
        // The on and off options of a source are exclusive, so checking one unchecks the other.
        EXPECT_FALSE(child<QRadioButton>(r.off)->isChecked()) << r.on;
        EXPECT_EQ(box("Text3(0)"), u8(r.ip)) << r.on;
        EXPECT_EQ(box("Text3(1)"), u8(r.ie)) << r.on;
        click(r.off);
        EXPECT_EQ(box("Text3(0)"), QString()) << r.off;
        EXPECT_EQ(box("Text3(1)"), QString()) << r.off;
    }
}

} // namespace
