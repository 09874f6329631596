#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "common/Module1.h"
#include "platform/Screen.h"
#include "platform/SingleInstance.h"
#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"
#include "support/ScriptedDialogs.h"
#include "support/Rows.h"

using ostrelin::test::scripted;
using G = MDIForm1::Group;

namespace {

using rows::PrintTo;

// Counts would-be program ends; SetUp zeroes it and each test expects 0 or 1.
int g_ends = 0;
void countEnd(int) { ++g_ends; }

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ostrelin::test::resetProgramState();
        g_ends = 0;
        // Installed before any frame exists, since a refused start ends the program while the
        // frame is being built.
        platform::setEndProgramHook(&countEnd);
    }
    void TearDown() override
    {
        // The frame goes first, then program state and platform overrides are restored.
        main.reset();
        ostrelin::test::resetProgramState();
        // 19200 twips is 1280 pixels at 15 twips per pixel, well above the 12000-twip, 800-pixel
        // minimum that the ScreenWidth rows probe.
        platform::overrideScreenWidthTwips(19200);
        platform::overrideInstanceCheck(platform::InstanceCheck::PretendAlone);
    }
    // Built on first use, so a test can set screen or instance overrides before the constructor
    // runs its start-up checks.
    MDIForm1& frame()
    {
        if (!main)
            main = std::make_unique<MDIForm1>();
        return *main;
    }
    std::unique_ptr<MDIForm1> main;
};

// One menu item: objectName, caption, shortcut text, enabled state at start and the menu holding
// it.
struct MenuRow {
    const char* name;
    const char* caption;
    const char* shortcut;
    bool enabled;
    const char* parent;   // owning menu, "" for the menu bar
};

class MenuTree : public MainWindow, public ::testing::WithParamInterface<MenuRow> {};

TEST_P(MenuTree, CaptionShortcutStartStateAndPlace)
{
    const MenuRow& r = GetParam();
    // Each item is looked up by objectName; a missing one stops the case.
    QAction* a = frame().action(QString::fromLatin1(r.name));
    ASSERT_NE(a, nullptr) << r.name;
    EXPECT_EQ(a->text(), QString::fromUtf8(r.caption)) << r.name;
    // An empty shortcut string gives an empty QKeySequence, so rows without one check that no
    // shortcut is set.
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(r.shortcut))) << r.name;
    EXPECT_EQ(a->isEnabled(), r.enabled) << r.name;
    const QString parent = QString::fromLatin1(r.parent);
    // Top-level menus sit directly on the menu bar; every other item must be among its parent
    // menu's actions, found by objectName.
    if (parent.isEmpty()) {
        EXPECT_TRUE(frame().menuBar()->actions().contains(a)) << r.name;
    } else {
        ASSERT_NE(frame().menu(parent), nullptr);
        EXPECT_TRUE(frame().menu(parent)->actions().contains(a)) << r.name;
    }
}

// One case per item, named by its objectName; the last three menu-bar entries start disabled.
INSTANTIATE_TEST_SUITE_P(
    Rows, MenuTree,
    ::testing::Values(
        MenuRow{"file1", "文件(&F)", "", true, ""}, MenuRow{"new1", "新建(&N)", "Ctrl+N", true, "file1"},
        MenuRow{"open1", "打开(&O)", "Ctrl+O", true, "file1"},
        MenuRow{"close1", "关闭(&C)", "", false, "file1"},
        MenuRow{"save1", "保存(&S)", "Ctrl+S", false, "file1"},
        MenuRow{"saveas1", "另存为(&R)", "", false, "file1"},
        MenuRow{"pset1", "打印设置(&L)", "", true, "file1"},
        MenuRow{"print1", "打印源程序(&P)", "Ctrl+P", false, "file1"},
        MenuRow{"print3", "打印列表文件", "", false, "file1"},
        MenuRow{"exit1", "退出(&X)", "", true, "file1"}, MenuRow{"edit", "编辑(&E)", "", true, ""},
        MenuRow{"undo", "撤销(&U)", "Ctrl+Z", true, "edit"},
        MenuRow{"redo", "重复(&R)", "Ctrl+Y", true, "edit"},
        MenuRow{"cut1", "剪切(&T)", "Ctrl+X", false, "edit"},
        MenuRow{"copy1", "复制(&C)", "Ctrl+C", false, "edit"},
        MenuRow{"paste1", "粘贴(&P)", "", false, "edit"},
        MenuRow{"selectall", "全部选定(&A)", "Ctrl+A", false, "edit"},
        MenuRow{"replace2", "按字符查找(&F)", "Ctrl+F", false, "edit"},
        MenuRow{"replace1", "按指令查找(&D)", "Ctrl+D", false, "edit"},
        MenuRow{"comp", "编译", "", true, ""}, MenuRow{"assembler1", "汇编", "", true, "comp"},
        MenuRow{"assembler51", "MCS51_汇编", "", true, "assembler1"},
        MenuRow{"assembler48", "MCS48_汇编", "", true, "assembler1"},
        MenuRow{"DASM", "反汇编", "", true, "comp"},
        MenuRow{"dasm51", "MCS51_反汇编", "", true, "DASM"},
        MenuRow{"dasm48", "MCS48_反汇编", "", true, "DASM"},
        MenuRow{"emluator1", "仿真", "", true, ""},
        MenuRow{"emMCS51", "MCS51_仿真", "", true, "emluator1"},
        MenuRow{"see1", "查看", "", true, ""}, MenuRow{"lst", "列表文件(*.lst)", "", true, "see1"},
        MenuRow{"ccxx", "编译信息(*.err)", "", true, "see1"}, MenuRow{"com", "通讯", "", true, ""},
        MenuRow{"send1", "发送", "", true, "com"}, MenuRow{"comFZ", "辅助工具", "", true, ""},
        MenuRow{"dmzh", "目标代码转换", "", true, "comFZ"},
        MenuRow{"htb", "hex TO bin", "", true, "dmzh"}, MenuRow{"bth", "bin TO hex", "", true, "dmzh"},
        MenuRow{"bto", "bin TO obj", "", true, "dmzh"}, MenuRow{"otb", "obj TO bin", "", true, "dmzh"},
        MenuRow{"binzh", "bin 代码还原", "", true, "dmzh"},
        MenuRow{"dmcf", "bin 代码拆分", "", true, "dmzh"},
        MenuRow{"dmhb", "bin 代码合并", "", true, "dmzh"},
        MenuRow{"wjbj", "文件比较", "", true, "dmzh"},
        MenuRow{"ycxyz", "源程序移植", "", true, "comFZ"},
        MenuRow{"yz48", "MCS48 to MCS51", "", true, "ycxyz"},
        MenuRow{"cshsz", "初始化设置", "", true, "comFZ"},
        MenuRow{"btlsz", "波特率设置", "", true, "cshsz"},
        MenuRow{"dsqsz", "定时/计数器设置", "", true, "cshsz"},
        MenuRow{"ZDSZ", "中断设置", "", true, "cshsz"}, MenuRow{"zcx", "实用子程序", "", true, "comFZ"},
        MenuRow{"zcx1", "定点运算子程序", "", true, "zcx"},
        MenuRow{"zcx2", "浮点运算子程序", "", true, "zcx"},
        MenuRow{"jsq", "计算器", "", true, "comFZ"}, MenuRow{"help1", "帮助", "", true, ""},
        MenuRow{"sm", "使用说明", "", true, "help1"}, MenuRow{"jc51", "Brantel", "", true, "help1"},
        MenuRow{"FAQ", "FAQ", "", true, "help1"}, MenuRow{"about", "关于...       ", "", true, "help1"},
        MenuRow{"ko2", "", "", false, ""}, MenuRow{"ko4", "        ", "", false, ""},
        MenuRow{"mo", "Tessaly Corvane   Ildmar", "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, MenuOrderAndSeparators)
{
    // Lists a menu's actions by objectName in display order, separators included, so the NOP-named
    // entries pin where each separator falls.
    const auto names = [&](const char* menu) {
        QStringList out;
        for (QAction* a : frame().menu(QString::fromLatin1(menu))->actions())
            out << a->objectName();
        return out;
    };
    EXPECT_EQ(names("file1"), (QStringList{"new1", "open1", "close1", "nop1", "save1", "saveas1",
                                           "NOP2", "pset1", "print1", "print3", "NOP3", "exit1"}));
    EXPECT_EQ(names("edit"), (QStringList{"undo", "redo", "NOP4", "cut1", "copy1", "paste1",
                                          "selectall", "NOP5", "replace2", "replace1"}));
    EXPECT_EQ(names("comFZ"), (QStringList{"dmzh", "NOP10", "ycxyz", "nop11", "cshsz", "nop12",
                                           "zcx", "nop13", "jsq"}));
    EXPECT_EQ(names("dmzh"), (QStringList{"htb", "bth", "nop16", "bto", "otb", "NOP7", "binzh",
                                          "NOP8", "dmcf", "dmhb", "NOP9", "wjbj"}));
    QStringList bar;
    for (QAction* a : frame().menuBar()->actions())
        bar << a->objectName();
    EXPECT_EQ(bar, (QStringList{"file1", "edit", "comp", "emluator1", "see1", "com", "comFZ",
                                "help1", "ko2", "ko4", "mo"}));
}

struct ButtonRow {
    const char* name;
    int left;
    const char* tooltip;
    bool enabled;
};

class Toolbar : public MainWindow, public ::testing::WithParamInterface<ButtonRow> {};

TEST_P(Toolbar, PlaceTooltipAndStartState)
{
    const ButtonRow& r = GetParam();
    QAbstractButton* b = frame().button(QString::fromLatin1(r.name));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parentWidget()->objectName(), QStringLiteral("Frame1"));
    // Rows give the left edge in twips and dividing by 15 gives pixels, so 5640 twips is 376;
    // every button is 25 by 25 at y 8 inside Frame1.
    EXPECT_EQ(b->geometry(), QRect(r.left / 15, 8, 25, 25));
    EXPECT_EQ(b->toolTip(), QString::fromUtf8(r.tooltip));
    EXPECT_EQ(b->isEnabled(), r.enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Toolbar,
    ::testing::Values(ButtonRow{"new2", 120, "新建", true}, ButtonRow{"open2", 480, "打开", true},
                      ButtonRow{"save2", 840, "保存", false},
                      ButtonRow{"print2", 1320, "打印源程序", false},
                      ButtonRow{"undo2", 1800, "撤销上一次操作", false},
                      ButtonRow{"redo2", 2160, "重做撤销的操作", false},
                      ButtonRow{"cut2", 2640, "剪切", false}, ButtonRow{"copy2", 3000, "复制", false},
                      ButtonRow{"paste2", 3360, "粘贴", false}, ButtonRow{"ZT", 3840, "字体", false},
                      ButtonRow{"look2", 4320, "按字符查找", false},
                      ButtonRow{"lookup2", 4680, "按指令查找", false},
                      ButtonRow{"assembler2", 5160, "汇编", true},
                      ButtonRow{"Command1", 5640, "仿真", true},
                      ButtonRow{"lst2", 6120, "查看列表文件", true}),
    [](const auto& info) { return std::string(info.param.name); });

// This button shows the text 51 in a bold 9-point font instead of a picture, which is why the icon
// test leaves it out of its count.
TEST_F(MainWindow, SimulateButtonShowsBold51)
{
    auto* b = qobject_cast<QToolButton*>(frame().button(QStringLiteral("Command1")));
    EXPECT_EQ(b->text(), QStringLiteral("51"));
    EXPECT_TRUE(b->font().bold());
    EXPECT_EQ(b->font().pointSize(), 9);
    EXPECT_EQ(b->font().family(), QStringLiteral("黑体"));
}

// Each pair is the toolbar name followed by the menu item's name; expectTwinsAgree compares their
// enabled states.
const QStringList TwinPairs[] = {
    {"new2", "new1"},   {"open2", "open1"},       {"save2", "save1"},       {"print2", "print1"},
    {"undo2", "undo"},  {"redo2", "redo"},        {"cut2", "cut1"},         {"copy2", "copy1"},
    {"paste2", "paste1"}, {"look2", "replace2"},  {"lookup2", "replace1"},  {"assembler2", "assembler1"},
    {"Command1", "emMCS51"}, {"lst2", "lst"}};

void expectTwinsAgree(MDIForm1& f, const char* moment)
{
    for (const QStringList& p : TwinPairs) {
        // The first name is read as a button when the frame has one by that name, otherwise as an
        // action.
        const bool a = f.button(p[0]) ? f.button(p[0])->isEnabled() : f.action(p[0])->isEnabled();
        const bool b = f.action(p[1])->isEnabled();
        EXPECT_EQ(a, b) << moment << ": " << p[0].toStdString() << "/" << p[1].toStdString();
    }
}

struct Moment {
    const char* name;
    void (*apply)(MDIForm1&);
};

class TwinRule : public MainWindow, public ::testing::WithParamInterface<Moment> {};

TEST_P(TwinRule, ButtonAndMenuTwinMoveTogether)
{
    // At start the undo and redo items are on while their buttons are off, so without the two
    // calls below the twins would disagree before any moment is applied.
    MDIForm1& f = frame();
    // Undo and redo are switched once, as the first editor event does.
    f.setGroup(G::Undo, false);
    f.setGroup(G::Redo, false);
    GetParam().apply(f);
    expectTwinsAgree(f, GetParam().name);
}

// Each moment applies a sequence of group or single-command changes; after it all 14 pairs must
// agree, including single changes made through either twin's name.
INSTANTIATE_TEST_SUITE_P(
    Moments, TwinRule,
    ::testing::Values(
        Moment{"DocumentOpens", [](MDIForm1& f) { f.setDocumentOpenState(); f.setCommandEnabled("ZT", true); }},
        Moment{"EditorCloses", [](MDIForm1& f) { f.setDocumentOpenState(); f.setNoDocumentState(); }},
        Moment{"SelectionMade", [](MDIForm1& f) { f.setGroup(G::CutCopy, true); f.setGroup(G::Paste, true); }},
        Moment{"UndoRedoOn", [](MDIForm1& f) { f.setGroup(G::Undo, true); f.setGroup(G::Redo, true); }},
        Moment{"SimulatorOpens", [](MDIForm1& f) { f.setGroup(G::Open, false); f.setGroup(G::Save, false); f.setGroup(G::Run, false); }},
        Moment{"SimulatorCloses", [](MDIForm1& f) { f.setGroup(G::Run, false); f.setGroup(G::Open, true); f.setGroup(G::Run, true); f.setGroup(G::Save, false); }},
        Moment{"SingleButtonSet", [](MDIForm1& f) { f.setCommandEnabled("lst2", false); }},
        Moment{"SingleMenuItemSet", [](MDIForm1& f) { f.setCommandEnabled("emMCS51", false); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, AtStartUndoAndRedoMenuItemsOnButtonsOff)
{
    EXPECT_TRUE(frame().action("undo")->isEnabled());
    EXPECT_FALSE(frame().button("undo2")->isEnabled());
    EXPECT_TRUE(frame().action("redo")->isEnabled());
    EXPECT_FALSE(frame().button("redo2")->isEnabled());
}

// Mirrors the simulator opening and closing: lst2 is off while Run is off and on again once Open
// and Run return, though Save stays off.
TEST_F(MainWindow, AssemblyToSimulationAndBackReenablesListButton)
{
    MDIForm1& f = frame();
    f.setGroup(G::Open, false);
    f.setGroup(G::Save, false);
    f.setGroup(G::Run, false);
    EXPECT_FALSE(f.isCommandEnabled("lst2"));
    f.setGroup(G::Open, true);
    f.setGroup(G::Run, true);
    f.setGroup(G::Save, false);
    EXPECT_TRUE(f.isCommandEnabled("lst2"));
    EXPECT_TRUE(f.isCommandEnabled("lst"));
}

TEST_F(MainWindow, TransferLockDisablesToolbarAndMenusButNotHelp)
{
    MDIForm1& f = frame();
    // TransferLock off disables the listed commands across the file, edit, build, simulate, view
    // and send menus and some auxiliary submenus, while help, the auxiliary menu itself and the
    // other listed tools stay enabled; switching it back on restores new1 and new2.
    f.setGroup(G::TransferLock, false);
    for (const char* n : {"new1", "new2", "assembler2", "lst2", "exit1", "undo", "emMCS51", "dasm51",
                          "lst", "send1", "yz48", "binzh", "btlsz", "file1", "comp"})
        EXPECT_FALSE(f.isCommandEnabled(QString::fromLatin1(n))) << n;
    for (const char* n : {"help1", "FAQ", "about", "comFZ", "htb", "dmcf", "zcx1", "jsq"})
        EXPECT_TRUE(f.isCommandEnabled(QString::fromLatin1(n))) << n;
    f.setGroup(G::TransferLock, true);
    EXPECT_TRUE(f.isCommandEnabled("new1"));
    EXPECT_TRUE(f.isCommandEnabled("new2"));
}

TEST_F(MainWindow, DisabledCommandRunsNoHandler)
{
    MDIForm1& f = frame();
    // trigger returns false for a disabled command and its handler does not run; exit1 under the
    // transfer lock would otherwise end the program, which g_ends rules out.
    EXPECT_FALSE(f.trigger("save1"));
    EXPECT_FALSE(f.trigger("save2"));
    EXPECT_FALSE(f.trigger("close1"));
    f.setGroup(G::TransferLock, false);
    EXPECT_FALSE(f.trigger("exit1"));
    EXPECT_EQ(g_ends, 0);
}

struct WidthRow {
    int twips;
    bool refused;
};

// Shows the width in failing case output.
void PrintTo(const WidthRow& r, std::ostream* os)
{
    *os << r.twips << " twips";
}

class ScreenWidth : public MainWindow, public ::testing::WithParamInterface<WidthRow> {};

TEST_P(ScreenWidth, NarrowScreenIsRefused)
{
    // Set before frame() so the constructor's check sees the overridden width.
    platform::overrideScreenWidthTwips(GetParam().twips);
    MDIForm1& f = frame();
    EXPECT_EQ(f.refused(), GetParam().refused);
    EXPECT_EQ(g_ends, GetParam().refused ? 1 : 0);
    if (GetParam().refused) {
        // A refused start shows exactly one untitled information box with an OK button.
        ASSERT_EQ(scripted().messages.size(), 1);
        const auto& m = scripted().messages.front();
        EXPECT_EQ(m.text, QStringLiteral("本软件要求屏幕分辨率不低于800x600。"));
        EXPECT_TRUE(m.title.isEmpty());
        EXPECT_EQ(m.icon, platform::Icon::Information);
        EXPECT_EQ(m.buttons, platform::Buttons::Ok);
    } else {
        EXPECT_TRUE(scripted().messages.isEmpty());
    }
}

// The limit sits between 11999 and 12000 twips, 800 pixels at 15 twips per pixel, in line with the
// 800x600 in the refusal text.
INSTANTIATE_TEST_SUITE_P(Widths, ScreenWidth,
                         ::testing::Values(WidthRow{11999, true}, WidthRow{12000, false},
                                           WidthRow{19200, false}),
    rows::byPrint);

TEST_F(MainWindow, SecondInstanceIsRefused)
{
    // A running copy makes the constructor refuse the start, ending the program once after one
    // information message.
    platform::overrideInstanceCheck(platform::InstanceCheck::PretendRunning);
    MDIForm1& f = frame();
    EXPECT_TRUE(f.refused());
    EXPECT_EQ(g_ends, 1);
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(scripted().messages.front().text,
              QStringLiteral("程序正在运行，请检查窗口是否被最小化。"));
    EXPECT_EQ(scripted().messages.front().icon, platform::Icon::Information);
}

TEST_F(MainWindow, StartsWithCaptionAndNoOtherWindow)
{
    EXPECT_EQ(frame().windowTitle(), QStringLiteral("Ostrelin"));
    EXPECT_TRUE(wm().loadedNames().isEmpty());
    // HelpFile names the manual, a .chm on Windows and an .html file elsewhere.
    EXPECT_EQ(frame().property("HelpFile").toString(), MDIForm1::helpFile(MDIForm1::HelpFile::Manual));
#ifdef Q_OS_WIN
    EXPECT_TRUE(frame().property("HelpFile").toString().endsWith(QStringLiteral("/Ostrelin.chm")));
#else
    EXPECT_TRUE(frame().property("HelpFile").toString().endsWith(QStringLiteral("/Ostrelin.html")));
#endif
}

// A stand-in editor whose close prompt is answered by the test.
class PromptingEditor : public FormBase {
public:
    static constexpr const char* Name = "editForm";
    PromptingEditor() : FormBase(QString::fromLatin1(Name)) {}
    // Counts each close prompt and answers with allow, where false refuses the unload; both are
    // static so a test sets them before wm().form creates the editor.
    bool Form_QueryUnload() override
    {
        ++prompts;
        return allow;
    }
    static inline bool allow = true;
    static inline int prompts = 0;
};

class Plain : public FormBase {
public:
    // A named form with no behaviour, used to watch unload order.
    explicit Plain(const char* n) : FormBase(QString::fromLatin1(n)) {}
};

TEST_F(MainWindow, ExitWithModifiedDocumentPromptsAndCancelKeepsRunning)
{
    MDIForm1& f = frame();
    PromptingEditor::allow = false;
    PromptingEditor::prompts = 0;
    wm().form<PromptingEditor>();
    // A modified source makes exit ask the editor; its refusal must keep the program running and
    // the editor loaded.
    Module1::SourceModified = true;
    f.exit1_Click();
    EXPECT_EQ(PromptingEditor::prompts, 1);
    EXPECT_EQ(g_ends, 0);
    EXPECT_TRUE(wm().isLoaded("editForm"));
}

TEST_F(MainWindow, ExitWithNothingModifiedEndsAtOnceWithoutPrompt)
{
    MDIForm1& f = frame();
    PromptingEditor::allow = false;
    PromptingEditor::prompts = 0;
    wm().form<PromptingEditor>();
    // Nothing modified: exit ends at once and never asks, so allow being false has no effect.
    Module1::SourceModified = false;
    f.exit1_Click();
    EXPECT_EQ(PromptingEditor::prompts, 0);
    EXPECT_EQ(g_ends, 1);
}

TEST_F(MainWindow, ClosingTheFrameClosesChildrenThenSzbtl)
{
    MDIForm1& f = frame();
    PromptingEditor::allow = true;
    PromptingEditor::prompts = 0;
    wm().load(new Plain("szbtl"));
    wm().form<PromptingEditor>();
    wm().load(new Plain("assembler"));
    QStringList closed;
    // Records each unloaded form's name; cleared before the captured list goes out of scope, since
    // the frame is destroyed later in TearDown.
    wm().onUnloaded = [&](const QString& n) { closed << n; };
    EXPECT_TRUE(f.close());
    wm().onUnloaded = nullptr;
    EXPECT_EQ(PromptingEditor::prompts, 1);
    // Children unload before szbtl although szbtl was loaded first.
    EXPECT_EQ(closed, (QStringList{"editForm", "assembler", "szbtl"}));
}

TEST_F(MainWindow, ClosingTheFrameStopsWhenTheEditorCancels)
{
    MDIForm1& f = frame();
    f.show();
    PromptingEditor::allow = false;
    wm().load(new Plain("szbtl"));
    wm().form<PromptingEditor>();
    // The editor's refusal stops the close, so szbtl, which would unload last, stays loaded too.
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(wm().isLoaded("editForm"));
    EXPECT_TRUE(wm().isLoaded("szbtl"));
}

} // namespace
