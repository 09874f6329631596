// The list and error viewer and its commands.

#include <QAction>
#include <QMdiSubWindow>

#include "ShellFixture.h"
#include "common/TextFile.h"
#include "platform/Screen.h"
#include "shell/assembler.h"
#include "support/Rows.h"

using namespace shelltest;

namespace {

using rows::PrintTo;

// Returns the loaded assembler window, or nullptr when none is loaded.
assembler* viewer()
{
    return wm().ifLoaded<assembler>();
}

struct ContentRow {
    const char* name;
    QByteArray file;   // bytes on disk (GBK)
    QString shown;     // viewer text
};

class ViewerContent : public ShellTest, public ::testing::WithParamInterface<ContentRow> {};

// The list command reads the chosen file into the viewer. It sets the caption and the view file
// and enables print3, while leaving the editor's document path untouched and showing no message.
TEST_P(ViewerContent, EveryLineShownWithCrLf)
{
    const ContentRow& r = GetParam();
    write(path("x.lst"), r.file);
    frame().DocumentPath = path("doc.asm");
    scripted().files.push_back(path("x.lst"));
    frame().lst_Click();
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(viewer()->RichTextBox1->Text(), r.shown);
    EXPECT_EQ(viewer()->Caption(), QStringLiteral("列表文件"));
    EXPECT_TRUE(frame().isCommandEnabled("print3"));
    EXPECT_EQ(Module1::ViewFile, path("x.lst"));
    EXPECT_EQ(frame().DocumentPath, path("doc.asm"));
    EXPECT_TRUE(scripted().messages.isEmpty());
}

// An empty file shows nothing. A missing final line end is added. A lone LF and a lone CR each end
// a line, so "a\nb\r\nc\r" shows three lines. GBK bytes are decoded.
INSTANTIATE_TEST_SUITE_P(
    Files, ViewerContent,
    ::testing::Values(ContentRow{"Empty", "", QString()},
                      ContentRow{"NoFinalLineEnd", "0000 E4\r\n0001 22", QStringLiteral("0000 E4\r\n0001 22\r\n")},
                      ContentRow{"LoneLfEndsALine", "a\nb\r\nc\r", QStringLiteral("a\r\nb\r\nc\r\n")},
                      ContentRow{"Chinese", textfile::encodeGbk(QStringLiteral("1\t第 3行\t未定义标号\r\n")),
                                 QStringLiteral("1\t第 3行\t未定义标号\r\n")}),
    [](const auto& i) { return std::string(i.param.name); });

struct ChoiceRow {
    const char* name;
    bool errCommand;      // ccxx_Click, else lst_Click
    const char* file;
    const char* caption;  // nullptr: refused
};

class ViewerChoice : public ShellTest, public ::testing::WithParamInterface<ChoiceRow> {};

// Each command asks for exactly one existing file through its own filter. The extension is
// accepted only when it is all lower or all upper case and belongs to that command. A refused file
// leaves no viewer, no view file, print3 off and no message.
TEST_P(ViewerChoice, EndingDecidesAndCommandSetsCaption)
{
    const ChoiceRow& r = GetParam();
    const QString file = path(QString::fromLatin1(r.file));
    write(file, "text\r\n");
    scripted().files.push_back(file);
    if (r.errCommand)
        frame().ccxx_Click();
    else
        frame().lst_Click();
    ASSERT_EQ(scripted().openRequests.size(), 1);
    const platform::FileRequest& d = scripted().openRequests.front();
    EXPECT_TRUE(d.title.isEmpty());
    EXPECT_TRUE(d.proposedName.isEmpty());
    EXPECT_TRUE(d.mustExist);
    EXPECT_EQ(d.filter, r.errCommand ? QStringLiteral("Text Files (*.err)|*.err")
                                     : QStringLiteral("Text Files (*.lst)|*.lst|Text Files (*.lt)|*.lt"));
    EXPECT_EQ(d.defaultExt, QString::fromLatin1(r.errCommand ? "err" : "lst"));
    if (r.caption) {
        ASSERT_NE(viewer(), nullptr);
        EXPECT_EQ(viewer()->Caption(), QString::fromUtf8(r.caption));
        EXPECT_EQ(viewer()->RichTextBox1->Text(), QStringLiteral("text\r\n"));
    } else {
        EXPECT_EQ(viewer(), nullptr);
        EXPECT_TRUE(Module1::ViewFile.isEmpty());
        EXPECT_FALSE(frame().isCommandEnabled("print3"));
    }
    EXPECT_TRUE(scripted().messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ViewerChoice,
    ::testing::Values(ChoiceRow{"Lst", false, "x.lst", "列表文件"},
                      ChoiceRow{"LstUpper", false, "x.LST", "列表文件"},
                      ChoiceRow{"LtThroughListCommand", false, "x.lt", "列表文件"},
                      ChoiceRow{"LtUpper", false, "x.LT", "列表文件"},
                      ChoiceRow{"MixedCaseRefused", false, "x.Lst", nullptr},
                      ChoiceRow{"ErrThroughListRefused", false, "x.err", nullptr},
                      ChoiceRow{"Err", true, "x.err", "编译信息"},
                      ChoiceRow{"ErrUpper", true, "x.ERR", "编译信息"},
                      ChoiceRow{"ErrMixedCaseRefused", true, "x.Err", nullptr},
                      ChoiceRow{"LstThroughErrorCommandRefused", true, "x.lst", nullptr}),
    [](const auto& i) { return std::string(i.param.name); });

// A null file answer cancels the dialog, so the earlier view file is kept and no viewer opens.
TEST_F(ShellTest, CancelledDialogChangesNothing)
{
    Module1::ViewFile = QStringLiteral("before.lst");
    scripted().files.push_back(std::nullopt);
    frame().lst2_Click();
    EXPECT_EQ(Module1::ViewFile, QStringLiteral("before.lst"));
    EXPECT_EQ(viewer(), nullptr);
}

// The hooks are installed after the first viewer opens, so only the second command's events are
// recorded. They are cleared again before the captured list goes out of scope. The old viewer
// closes, and print3 turns off, before the new one opens.
TEST_F(ShellTest, SecondFileClosesAndReopensTheViewer)
{
    write(path("a.lst"), "first\r\n");
    write(path("b.err"), "second\r\n");
    scripted().files.push_back(path("a.lst"));
    frame().lst_Click();
    QStringList events;
    wm().onUnloaded = [&](const QString& n) { events << n + QStringLiteral(" closes"); };
    wm().onLoaded = [&](const QString& n) { events << n + QStringLiteral(" opens"); };
    QAction* print3 = frame().action("print3");
    QObject::connect(print3, &QAction::changed,
                     [&] { events << (print3->isEnabled() ? QStringLiteral("print3 on") : QStringLiteral("print3 off")); });
    scripted().files.push_back(path("b.err"));
    frame().ccxx_Click();
    wm().onLoaded = nullptr;
    wm().onUnloaded = nullptr;
    EXPECT_EQ(events, (QStringList{"assembler closes", "print3 off", "print3 on", "assembler opens"}));
    EXPECT_EQ(viewer()->RichTextBox1->Text(), QStringLiteral("second\r\n"));
    EXPECT_EQ(viewer()->Caption(), QStringLiteral("编译信息"));
}

// The file was never written. The viewer does not appear and no message is shown, but ShowFile
// returns false to its caller.
TEST_F(ShellTest, UnreadableFileClosesTheViewerQuietly)
{
    scripted().files.push_back(path("removed.lst"));
    frame().lst_Click();
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_FALSE(frame().isCommandEnabled("print3"));
    EXPECT_TRUE(scripted().messages.isEmpty());
    // The error path hears of it.
    EXPECT_FALSE(assembler::ShowFile(path("removed.err"), QStringLiteral("编译信息"), false));
    EXPECT_EQ(viewer(), nullptr);
}

TEST_F(ShellTest, ErrorReportEntryShowsTheReport)
{
    write(path("p.err"), "    汇编成功，没有发现错误！\r\n");
    EXPECT_TRUE(assembler::ShowFile(path("p.err"), QStringLiteral("编译信息"), false));
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(viewer()->Caption(), QStringLiteral("编译信息"));
    EXPECT_EQ(Module1::ViewFile, path("p.err"));
    EXPECT_TRUE(frame().isCommandEnabled("print3"));
}

// The viewer starts at 35% of the screen width, measured in twips, and spans the other 65%, each
// divided by 15. For a 19200-twip screen that gives x = 6720 / 15 = 448 and a width of 12480 / 15
// = 832. The text box fills the viewer.
TEST_F(ShellTest, ViewerStandsRightOfTheEditor)
{
    frame().show();
    write(path("a.lst"), "x\r\n");
    scripted().files.push_back(path("a.lst"));
    frame().lst_Click();
    ASSERT_NE(viewer()->subWindow(), nullptr);
    const int screen = platform::screenWidthTwips();
    EXPECT_EQ(viewer()->subWindow()->pos(), QPoint(qRound(screen * 0.35) / 15, 0));
    EXPECT_EQ(viewer()->subWindow()->width(), qRound(screen * 0.65) / 15);
    EXPECT_EQ(viewer()->RichTextBox1->size(), viewer()->size());
}

// A stand-in for the subroutine browser, which closes the viewer when it
// closes itself.
struct BrowserStandIn : FormBase {
    static constexpr const char* Name = "syzcx";
    BrowserStandIn() : FormBase(QString::fromLatin1(Name)) {}
    void Form_Unload() override
    {
        wm().unloadEach(WindowManager::closesOnUnload(QString::fromLatin1(Name)));
    }
};

TEST_F(ShellTest, OpeningClosesConflictingWindowsButKeepsTheEditor)
{
    frame().new2_Click();
    wm().form<BrowserStandIn>();
    for (const char* n : {"zcForm", "frmAbout", "cazaozf", "cazaozl"})
        wm().load(new FormBase(QString::fromLatin1(n)));
    write(path("a.lst"), "x\r\n");
    scripted().files.push_back(path("a.lst"));
    frame().lst_Click();
    EXPECT_EQ(wm().loadedNames(), (QStringList{"editForm", "assembler"}));
    EXPECT_EQ(viewer()->RichTextBox1->Text(), QStringLiteral("x\r\n"));
}

} // namespace
