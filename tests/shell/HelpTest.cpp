// Help pages and the help window, calculator, FAQ window and About box.

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>

#include "ShellFixture.h"
#include "platform/Process.h"
#include "platform/Screen.h"
#include "platform/Settings.h"
#include "shell/frmAbout.h"
#include "shell/helpForm.h"
#include "shell/zcForm.h"
#include "support/Rows.h"

using namespace shelltest;

namespace {

using rows::PrintTo;

// Collects each start request as a (program, arguments) pair, but only while startResult is true;
// when it is false, start reports failure and nothing is recorded, so a test can tell "nothing was
// started" from "a start failed" only through the messages it checks.
struct Recorder : platform::ProcessRecorder {
    QList<QPair<QString, QStringList>> starts;
    bool startResult = true;
    bool start(const QString& program, const QStringList& args) override
    {
        if (startResult)
            starts.append({program, args});
        return startResult;
    }
    // Synchronous runs are not recorded and always report exit code 0.
    int run(const QString&, const QStringList&) override { return 0; }
};

// Every test in this file sees process starts through the recorder member instead of the
// platform's own launcher.
class Help : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Installed after the base SetUp, so the fixture's window setup does not route anything
        // through the recorder.
        platform::setProcessRecorder(&recorder);
    }
    void TearDown() override
    {
        // Cleared before the base TearDown and before the member is destroyed, so the platform
        // layer never keeps a pointer to a recorder that no longer exists.
        platform::setProcessRecorder(nullptr);
        ShellTest::TearDown();
    }
    Recorder recorder;
};

// One row per help page: name becomes the test's suffix, command is the MDIForm1 click handler
// called on frame(), file picks the page, and caption is the expected window title, which must
// also appear in the page's text.
struct HelpRow {
    const char* name;
    void (MDIForm1::*command)();
    MDIForm1::HelpFile file;
    const char* caption;
};

class HelpFiles : public Help, public ::testing::WithParamInterface<HelpRow> {};

#ifdef Q_OS_WIN
TEST_P(HelpFiles, OpenInTheHelpViewerFromTheProgramsFolder)
{
    // The temporary folder acts as the program folder, so helpFile resolves inside it.
    platform::overrideProgramFolder(dir.path());
    const QString file = MDIForm1::helpFile(GetParam().file);
    // The page only has to exist here with a short header; its content is never shown because the
    // viewer is started rather than the help window.
    write(file, "ITSF");
    (frame().*GetParam().command)();
    ASSERT_EQ(recorder.starts.size(), 1);
    EXPECT_EQ(recorder.starts[0].first, QStringLiteral("hh.exe"));
    // The viewer receives exactly one argument: the page path in native separators.
    EXPECT_EQ(recorder.starts[0].second, QStringList{QDir::toNativeSeparators(file)});
    EXPECT_TRUE(scripted().messages.isEmpty());
}
#else
// The pages the build puts beside the program open in the help window.
TEST_P(HelpFiles, OpenInTheHelpWindowFromTheProgramsFolder)
{
    // The build's program folder holds the real pages, so the window loads real HTML.
    platform::overrideProgramFolder(QStringLiteral(OSTRELIN_PROGRAM_DIR));
    // The frame is shown so that the help subwindow can become visible.
    frame().show();
    (frame().*GetParam().command)();
    helpForm* h = wm().ifLoaded<helpForm>();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->isVisible());
    // Only the file name of helpFile is kept, so the expected URL points into the build folder
    // even if helpFile's directory differs.
    const QString file = QStringLiteral(OSTRELIN_PROGRAM_DIR "/") +
                         QFileInfo(MDIForm1::helpFile(GetParam().file)).fileName();
    EXPECT_EQ(h->TextBrowser1->source(), QUrl::fromLocalFile(file));
    EXPECT_EQ(h->subWindow()->windowTitle(), QString::fromUtf8(GetParam().caption));
    EXPECT_TRUE(h->TextBrowser1->toPlainText().contains(QString::fromUtf8(GetParam().caption)));
    EXPECT_TRUE(recorder.starts.isEmpty());
    EXPECT_TRUE(scripted().messages.isEmpty());
}
#endif

// The lambda turns each row's name into the test name, giving Files/HelpFiles.Manual and
// Files/HelpFiles.Tutorial.
INSTANTIATE_TEST_SUITE_P(Files, HelpFiles,
                         ::testing::Values(HelpRow{"Manual", &MDIForm1::sm_Click, MDIForm1::HelpFile::Manual,
                                                   "Ostrelin 使用说明"},
                                           HelpRow{"Tutorial", &MDIForm1::jc51_Click,
                                                   MDIForm1::HelpFile::Tutorial, "Brantel：MCS-51 汇编入门"}),
                         [](const auto& i) { return std::string(i.param.name); });

// A missing page (or a folder in its place) is named in the message; no
// window opens and nothing is started.
struct MissingHelpRow {
    // name is the test suffix; folderInItsPlace creates a directory at the page's path; text is
    // the message prefix, to which the native path is appended.
    const char* name;
    bool folderInItsPlace;
    const char* text;
};

class MissingHelp : public Help, public ::testing::WithParamInterface<MissingHelpRow> {};

TEST_P(MissingHelp, SaysWhichFile)
{
    // The empty temporary folder serves as the program folder, so the tutorial page is absent
    // unless the row creates a folder there.
    platform::overrideProgramFolder(dir.path());
    const QString file = MDIForm1::helpFile(MDIForm1::HelpFile::Tutorial);
    // A directory at the page's path exists but cannot be read as a page, which the row expects to
    // give the "cannot read" message instead of "not found".
    if (GetParam().folderInItsPlace)
        ASSERT_TRUE(QDir().mkpath(file));
    frame().jc51_Click();
    ASSERT_EQ(scripted().messages.size(), 1);
    const platform::MessageRequest& m = scripted().messages.front();
    EXPECT_EQ(m.text, QString::fromUtf8(GetParam().text) + QDir::toNativeSeparators(file));
    EXPECT_TRUE(m.title.isEmpty());
    EXPECT_EQ(m.icon, platform::Icon::Exclamation);
    EXPECT_EQ(m.buttons, platform::Buttons::Ok);
    // No window at all may be loaded, not even an empty help window.
    EXPECT_TRUE(wm().loadedNames().isEmpty());
    EXPECT_TRUE(recorder.starts.isEmpty());
}

// The folder row only exists off Windows, where the page is read by the help window itself.
INSTANTIATE_TEST_SUITE_P(Files, MissingHelp,
                         ::testing::Values(MissingHelpRow{"Missing", false, "找不到帮助文件："}
#ifndef Q_OS_WIN
                                           ,
                                           MissingHelpRow{"FolderInItsPlace", true, "无法读取帮助文件："}
#endif
                                           ),
                         [](const auto& i) { return std::string(i.param.name); });

#ifndef Q_OS_WIN
// One help window for both pages: the second command shows its page in the
// same window, links between the pages stay in it, and 后退 goes back.
TEST_F(Help, BothPagesShareOneWindowWithItsOwnHistory)
{
    platform::overrideProgramFolder(QStringLiteral(OSTRELIN_PROGRAM_DIR));
    frame().show();
    frame().sm_Click();
    helpForm* h = wm().ifLoaded<helpForm>();
    ASSERT_NE(h, nullptr);
    // Command1 is the back button; it is disabled because the first page has no history.
    EXPECT_FALSE(h->Command1->isEnabled());
    frame().jc51_Click();
    // The second command reuses the loaded window rather than creating a second one.
    EXPECT_EQ(wm().ifLoaded<helpForm>(), h);
    EXPECT_EQ(wm().loadedNames(), QStringList{QStringLiteral("helpForm")});
    EXPECT_TRUE(h->TextBrowser1->source().path().endsWith(QStringLiteral("/Brantel.html")));

    // Going back from the tutorial returns to the manual and restores its title.
    h->Command1->click();
    EXPECT_TRUE(h->TextBrowser1->source().path().endsWith(QStringLiteral("/Ostrelin.html")));
    EXPECT_EQ(h->subWindow()->windowTitle(), QStringLiteral("Ostrelin 使用说明"));
    // Once back, Command2 (forward) becomes enabled because the tutorial is now ahead in the
    // history.
    EXPECT_TRUE(h->Command2->isEnabled());

    // A click on the manual's link to the tutorial.
    QTextCursor link = h->TextBrowser1->document()->find(QStringLiteral("Brantel"));
    ASSERT_FALSE(link.isNull());
    // The found text must be part of an anchor, otherwise the click below would land on plain
    // text.
    ASSERT_TRUE(link.charFormat().isAnchor());
    // The cursor is moved one character into the link so that cursorRect lies inside the anchor
    // rather than on its left edge.
    link.setPosition(link.selectionStart() + 1);
    const QPoint at = h->TextBrowser1->cursorRect(link).center();
    QTest::mouseClick(h->TextBrowser1->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(h->TextBrowser1->source().path().endsWith(QStringLiteral("/Brantel.html")));
    // This text occurs only in the tutorial, so it shows the page's content really changed, not
    // just its URL.
    EXPECT_TRUE(h->TextBrowser1->toPlainText().contains(QStringLiteral("程序一")));
    EXPECT_EQ(wm().loadedNames(), QStringList{QStringLiteral("helpForm")});

    // Alt+Left goes back as 后退 does.
    QTest::keyClick(h->TextBrowser1, Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(h->TextBrowser1->source().path().endsWith(QStringLiteral("/Ostrelin.html")));
    EXPECT_TRUE(scripted().messages.isEmpty());
}

// The window stands right of the editor, so a page can be read beside the
// source, and other windows leave it open.
TEST_F(Help, TheHelpWindowStandsBesideTheEditorAndStaysOpen)
{
    platform::overrideProgramFolder(QStringLiteral(OSTRELIN_PROGRAM_DIR));
    frame().show();
    frame().new1_Click();
    frame().jc51_Click();
    helpForm* h = wm().ifLoaded<helpForm>();
    ASSERT_NE(h, nullptr);
    const QRect editor = wm().ifLoaded<editForm>()->subWindow()->geometry();
    // The help window's left edge sits at or beyond the editor's right edge, so the two do not
    // overlap horizontally.
    EXPECT_GE(h->subWindow()->geometry().left(), editor.right());
    // Opening another window must not close or replace the help window.
    frame().trigger(QStringLiteral("dasm51"));
    EXPECT_EQ(wm().ifLoaded<helpForm>(), h);
}
#endif

#ifndef Q_OS_WIN
// Ctrl+C in the help window copies the page's selection, also while the
// editor's copy command is available: the tutorial's programs are copied
// from there.
TEST_F(Help, CtrlCInTheHelpWindowCopiesItsSelection)
{
    platform::overrideProgramFolder(QStringLiteral(OSTRELIN_PROGRAM_DIR));
    frame().show();
    frame().new1_Click();
    type(QStringLiteral("NOP"));
    frame().selectall_Click();
    // This precondition makes the test meaningful: with the editor's copy enabled, its shortcut
    // could otherwise claim Ctrl+C.
    ASSERT_TRUE(frame().isCommandEnabled(QStringLiteral("copy1")));
    frame().jc51_Click();
    helpForm* h = wm().ifLoaded<helpForm>();
    ASSERT_NE(h, nullptr);
    const QTextCursor found = h->TextBrowser1->document()->find(QStringLiteral("MOV     P1,A"));
    ASSERT_FALSE(found.isNull());
    h->TextBrowser1->setTextCursor(found);
    h->TextBrowser1->setFocus();
    // Clearing first ensures the expected text can only come from this key press.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(h->TextBrowser1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("MOV     P1,A"));
    // The scripted clipboard stays unset, so the copy did not go through the program's own
    // clipboard call used by the editor's copy command.
    EXPECT_FALSE(scripted().clipboard.has_value());
}
#endif

TEST_F(Help, CalculatorComesFromTheSettingOrTheFirstInstalledOne)
{
    const QByteArray oldPath = qgetenv("PATH");
    // PATH holds only the temporary folder, so only calculators installed here can be found; it is
    // restored at the end.
    qputenv("PATH", dir.path().toLocal8Bit());
    // Each calculator is an executable shell script in the temporary folder, found through PATH.
    const auto install = [&](const char* name) {
        QFile f(path(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    install("my-calc");
    // When a setting is present, the program is started by exactly that name, with no arguments.
    platform::overrideSetting(QString::fromLatin1(platform::keys::Calculator), QStringLiteral("my-calc"));
    frame().jsq_Click();
    ASSERT_EQ(recorder.starts.size(), 1);
    EXPECT_EQ(recorder.starts[0].first, QStringLiteral("my-calc"));
    EXPECT_TRUE(recorder.starts[0].second.isEmpty());

#ifndef Q_OS_WIN
    // Nothing set: the first calculator found on PATH.
    platform::overrideSetting(QString::fromLatin1(platform::keys::Calculator), QString());
    // xcalc is installed first, yet kcalc is expected, so the search follows the program's own
    // order of candidates rather than the order of installation.
    install("xcalc");
    install("kcalc");
    frame().jsq_Click();
    ASSERT_EQ(recorder.starts.size(), 2);
    EXPECT_EQ(recorder.starts[1].first, QStringLiteral("kcalc"));
#endif
    qputenv("PATH", oldPath);
    EXPECT_TRUE(scripted().messages.isEmpty());
}

// No calculator to start: the message says where to name one.
struct NoCalculatorRow {
    const char* name;
    // nullptr leaves the setting empty; any other value is stored as the setting.
    const char* setting; // nullptr: none set
    bool startFails;
};

class NoCalculator : public Help, public ::testing::WithParamInterface<NoCalculatorRow> {};

TEST_P(NoCalculator, SaysToNameOneInTheSetting)
{
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", dir.path().toLocal8Bit());
    // my-calc really exists on PATH, so in the StartFails row the setting resolves and only the
    // recorder's refused start can produce the message.
    QFile f(path(QStringLiteral("my-calc")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    f.close();
    platform::overrideSetting(QString::fromLatin1(platform::keys::Calculator),
                              GetParam().setting ? QString::fromUtf8(GetParam().setting) : QString());
    recorder.startResult = !GetParam().startFails;
    frame().jsq_Click();
    // PATH is restored before the assertions, so a failing ASSERT cannot return and leave it
    // changed for later tests.
    qputenv("PATH", oldPath);
    ASSERT_EQ(scripted().messages.size(), 1);
    const platform::MessageRequest& m = scripted().messages.front();
    EXPECT_EQ(m.text, QStringLiteral("找不到计算器程序，请在设置 Calculator 中指定。"));
    EXPECT_TRUE(m.title.isEmpty());
    EXPECT_EQ(m.icon, platform::Icon::Exclamation);
    EXPECT_EQ(m.buttons, platform::Buttons::Ok);
}

// NoneInstalled exists only off Windows; "/" names a folder, which must not count as a calculator.
INSTANTIATE_TEST_SUITE_P(Calculator, NoCalculator,
                         ::testing::Values(
#ifndef Q_OS_WIN
                             NoCalculatorRow{"NoneInstalled", nullptr, false},
#endif
                             NoCalculatorRow{"SettingNamesAMissingProgram", "no-such-calc", false},
                             NoCalculatorRow{"SettingNamesAFolder", "/", false},
                             NoCalculatorRow{"StartFails", "my-calc", true}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Help, FaqShowsTheFixedTextLineByLine)
{
    frame().FAQ_Click();
    zcForm* z = wm().ifLoaded<zcForm>();
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->windowTitle(), QStringLiteral("FAQ"));
    const QString text = z->text();
    // Because the text ends with CRLF, the split yields 21 parts: 20 lines and a final empty one,
    // checked as index 20 below.
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines[0], QStringLiteral("    1. 当程序较长（大于1400行）时编译死机，不知何故？"));
    EXPECT_EQ(lines[3], QStringLiteral("    上述情况出现的原因可能是源程序中使用的标号数目太多，Ostrelin原来设计的标号数目最大为256，当源程序中使用的标号数目大于256时就会出现上述情况，在V2.5.2版本中会将标号长度改为1024。"));
    EXPECT_EQ(lines[8], QStringLiteral("    如：二进制格式  （binary）  文件后缀为 .bin"));
    EXPECT_EQ(lines[9], QStringLiteral("        intel十六进制格式       文件后缀为 .hex"));
    EXPECT_EQ(lines[10], QStringLiteral("        motorola十六进制格式    文件后缀为 .hex  等"));
    EXPECT_EQ(lines[13], QStringLiteral("    Ostrelin生成的 .BIN 文件就是二进制格式（binary）的目标代码文件，如果你的编程器不支持二进制格式，你可以借助于[辅助工具]-[目标代码转换]-[bin to hex]将二进制格式的目标代码文件转换为intel十六进制格式的目标代码文件。"));
    EXPECT_EQ(lines[18], QStringLiteral("        变量 EQU 操作数"));
    EXPECT_EQ(lines[19], QStringLiteral("    本软件汇编识别的变量可以是字节变量，也可以是位变量。"));
    // These indices are the blank lines between the FAQ entries, plus the trailing empty part.
    for (int empty : {1, 4, 6, 12, 14, 16, 20})
        EXPECT_TRUE(lines[empty].isEmpty()) << empty;
    EXPECT_EQ(z->Text1->font().family(), QStringLiteral("隶书"));
    EXPECT_EQ(z->Text1->font().pointSize(), 12);
}

TEST_F(Help, FaqAgainReplacesEditsAndStaysOneWindow)
{
    frame().FAQ_Click();
    zcForm* z = wm().ifLoaded<zcForm>();
    const QString original = z->text();
    // Text typed into the FAQ window must not survive a second FAQ command.
    z->Text1->setPlainText(QStringLiteral("edited"));
    frame().FAQ_Click();
    EXPECT_EQ(wm().ifLoaded<zcForm>(), z);
    EXPECT_EQ(z->text(), original);
}

TEST_F(Help, FaqAndAboutArePlacedByTheScreenSize)
{
    frame().show();
    frame().FAQ_Click();
    frame().about_Click();
    // Positions are computed in twips at 15 per pixel; for a 1920x1080 screen w is 28800 and h is
    // 16200, so the FAQ lands at x = (14400 - 3390) / 15 = 734, y = 810 / 15 = 54.
    const int w = platform::screenWidthTwips();
    const int h = QGuiApplication::primaryScreen()->geometry().height() * 15;
    QMdiSubWindow* faq = wm().ifLoaded<zcForm>()->subWindow();
    QMdiSubWindow* about = wm().ifLoaded<frmAbout>()->subWindow();
    ASSERT_TRUE(faq && about);
    EXPECT_EQ(faq->pos(), QPoint(qRound(w * 0.5 - 3390) / 15, qRound(h * 0.05) / 15));
    // For the same screen, About lands at x = (14400 - 2910) / 15 = 766, y = 1620 / 15 = 108.
    EXPECT_EQ(about->pos(), QPoint(qRound(w * 0.5 - 2910) / 15, qRound(h * 0.1) / 15));
    // The About box has a fixed size of 382 by 237 pixels (5730 and 3555 twips).
    EXPECT_EQ(wm().ifLoaded<frmAbout>()->size(), QSize(5730 / 15, 3555 / 15));
    EXPECT_FALSE(about->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(about->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(Help, AboutBoxTexts)
{
    frame().about_Click();
    frmAbout* a = wm().ifLoaded<frmAbout>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->windowTitle(), QStringLiteral("关于..."));
    EXPECT_EQ(a->lblTitle->text(), QStringLiteral("Ostrelin v2.5.5"));
    EXPECT_TRUE(a->lblTitle->font().underline());
    EXPECT_TRUE(a->lblTitle->font().bold());
    EXPECT_EQ(a->lblDescription->text(), QStringLiteral("    本软件适用于与MCS51兼容的各类单片机。"));
    EXPECT_EQ(a->Label2->text(), QStringLiteral("    具有源程序编辑、汇编、反汇编、全软件仿真和通信等功能。"));
    EXPECT_EQ(a->lblDisclaimer->text(), QStringLiteral("Email："));
    // Whatever lblVersion shows, it contains no mail address.
    EXPECT_FALSE(a->lblVersion->text().contains(QLatin1Char('@')));
    EXPECT_EQ(a->cmdOK->text(), QStringLiteral("确定"));
    EXPECT_EQ(a->cmdSysInfo->text(), QStringLiteral("系统信息(&S)..."));
}

TEST_F(Help, SystemInformationIsUnavailableHereAndTheBoxStays)
{
    frame().about_Click();
    frmAbout* a = wm().ifLoaded<frmAbout>();
    a->cmdSysInfo->click();
#ifndef Q_OS_WIN
    // Off Windows the system-information button only reports that it is unavailable; it starts
    // nothing.
    ASSERT_EQ(scripted().messages.size(), 1);
    const platform::MessageRequest& m = scripted().messages.front();
    EXPECT_EQ(m.text, QStringLiteral("此时系统信息不可用"));
    EXPECT_TRUE(m.title.isEmpty());
    EXPECT_EQ(m.buttons, platform::Buttons::Ok);
    EXPECT_TRUE(recorder.starts.isEmpty());
#endif
    // On every platform the box stays loaded after the click.
    EXPECT_EQ(wm().ifLoaded<frmAbout>(), a);
}

struct CloseKeyRow {
    const char* name;
    Qt::Key key;
};

class AboutCloses : public Help, public ::testing::WithParamInterface<CloseKeyRow> {};

TEST_P(AboutCloses, ByOkEnterOrEscape)
{
    frame().about_Click();
    frmAbout* a = wm().ifLoaded<frmAbout>();
    // Key_unknown marks the row that clicks the OK button instead of pressing a key.
    if (GetParam().key == Qt::Key_unknown)
        a->cmdOK->click();
    else
        QTest::keyClick(a, GetParam().key);
    EXPECT_EQ(wm().ifLoaded<frmAbout>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutCloses,
                         ::testing::Values(CloseKeyRow{"OkButton", Qt::Key_unknown},
                                           CloseKeyRow{"Enter", Qt::Key_Return},
                                           CloseKeyRow{"Escape", Qt::Key_Escape}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Help, AboutAgainBringsTheSameBoxToTheFront)
{
    frame().about_Click();
    frmAbout* a = wm().ifLoaded<frmAbout>();
    frame().about_Click();
    EXPECT_EQ(wm().ifLoaded<frmAbout>(), a);
    // Only the About box is loaded, so the second command did not open another one.
    EXPECT_EQ(wm().loadedNames(), QStringList{"frmAbout"});
}

} // namespace
