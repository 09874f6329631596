// Porting as the user runs it: the menu command, Start, the summary and
// failure boxes, the report of a second run and the hand-off to the editor.

#include "disassembler/zhform.h"

#include "../asm/RunTestSupport.h"
#include "../shell/ShellFixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

using namespace shelltest;
using platform::Answer;
using platform::Buttons;
using platform::Icon;
using runtest::gbk;

namespace {

// Returns the porting dialog only while the window manager has it loaded. After the Yes hand-off
// closes it this is nullptr, so the tests check it before using any widget.
zhform* dialog()
{
    return wm().ifLoaded<zhform>();
}

// Every box that box() accepts must carry this title. It is the same for the summary box, the
// refusal box and the failure box.
const QString Title = QStringLiteral("编译信息");

// Records whether Start was enabled while each box was shown.
class WatchingDialogs : public ostrelin::test::ScriptedDialogs {
public:
    // Holds one entry per message box, in the order the boxes were shown. An entry is false when
    // no dialog is loaded as well as when Start is disabled.
    QList<bool> startEnabled;
    // Samples Command3 before handing over to the base class. The value recorded is therefore the
    // state seen while the box is up, before the scripted answer lets the run go on.
    Answer message(const platform::MessageRequest& request) override
    {
        zhform* d = dialog();
        startEnabled.append(d && d->Command3->isEnabled());
        return ScriptedDialogs::message(request);
    }
};

// Every message box raised in a test goes through watch, which records the request and answers it
// with the next queued answer.
class PortFormTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        platform::setDialogs(&watch);
    }
    void TearDown() override
    {
        // The shared scripted dialogs are put back before ShellTest::TearDown runs, while watch is
        // still a live member. Otherwise the platform would keep a pointer to this fixture after
        // it is destroyed.
        platform::setDialogs(&scripted());
        ShellTest::TearDown();
    }

    // The menu command, both paths, then Start.
    void portFromMenu(const QString& input, const QString& output)
    {
        // yz48 is the menu command that loads the dialog in porting mode. Command3 is Start, and
        // it is enabled directly so the click always runs a port.
        frame().trigger(QStringLiteral("yz48"));
        ASSERT_NE(dialog(), nullptr);
        dialog()->Text1->setText(input);
        dialog()->Text2->setText(output);
        dialog()->Command3->setEnabled(true);
        dialog()->Command3->click();
    }

    // The i-th recorded box must match the text and also the fixed title, the exclamation icon and
    // the given buttons. An index past the recorded boxes yields false instead of reading out of
    // range.
    bool box(int i, const QString& text, Buttons buttons) const
    {
        if (i >= watch.messages.size())
            return false;
        const platform::MessageRequest& m = watch.messages[i];
        return m.text == text && m.title == Title && m.icon == Icon::Exclamation && m.buttons == buttons;
    }

    // Answers pushed here are used up in the order the boxes appear. A test that raises more boxes
    // than it queued falls back on whatever the base class returns.
    WatchingDialogs watch;
};

// The MCS-48 disassembler first loads the same dialog and leaves fields and Start set. The porting
// command must then reset it: only frames 1, 2 and 6 are visible, both paths are empty, Start is
// disabled and CpuChoice is back to "0".
TEST_F(PortFormTest, LauncherPutsTheDialogIntoPortingMode)
{
    // Coming from the MCS-48 disassembler: the processor option is set back.
    frame().trigger(QStringLiteral("dasm48"));
    ASSERT_NE(dialog(), nullptr);
    dialog()->Text1->setText(QStringLiteral("a"));
    dialog()->Text2->setText(QStringLiteral("b"));
    dialog()->Command3->setEnabled(true);
    EXPECT_EQ(dialog()->CpuChoice, QStringLiteral("1"));

    frame().trigger(QStringLiteral("yz48"));
    zhform* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("源程序移植"));
    EXPECT_EQ(d->Label1->text(), QStringLiteral("源程序移植"));
    EXPECT_EQ(d->Frame1->title(), QStringLiteral("请选择待移植的文件"));
    EXPECT_EQ(d->Frame2->title(), QStringLiteral("移植后的文件另存为"));
    for (int n = 1; n <= 13; ++n)
        EXPECT_EQ(d->frame(n)->isVisibleTo(d), n == 1 || n == 2 || n == 6) << "Frame" << n;
    for (QWidget* w : {static_cast<QWidget*>(d->Label5[0]), static_cast<QWidget*>(d->Label5[1]),
                       static_cast<QWidget*>(d->Label5[2]), static_cast<QWidget*>(d->Label5[3]),
                       static_cast<QWidget*>(d->Text7), static_cast<QWidget*>(d->Text8),
                       static_cast<QWidget*>(d->Text9)})
        EXPECT_FALSE(w->isVisibleTo(d)) << w->objectName().toStdString();
    EXPECT_TRUE(d->Text1->text().isEmpty());
    EXPECT_TRUE(d->Text2->text().isEmpty());
    EXPECT_FALSE(d->Command3->isEnabled());
    EXPECT_TRUE(d->Command3->isVisibleTo(d));
    EXPECT_TRUE(d->Option3[0]->isChecked());
    EXPECT_EQ(d->CpuChoice, QStringLiteral("0"));
    EXPECT_EQ(d->Option3[0]->text(), QStringLiteral("MCS48 TO MCS51"));
    EXPECT_FALSE(d->Option3[1]->isVisibleTo(d));
    EXPECT_EQ(d->Command2->text(), QStringLiteral("另存为"));
    EXPECT_FALSE(d->isHidden());
    ASSERT_NE(d->subWindow(), nullptr);
    EXPECT_EQ(d->subWindow()->windowTitle(), QStringLiteral("源程序移植"));
}

// Triggering dasm51 on a dialog already loaded for porting keeps the porting option labels. Only
// unloading it by zhform::Name and loading it again restores the MCS-51 options.
TEST_F(PortFormTest, ProcessorOptionsStayChangedUntilTheDialogLoadsAnew)
{
    frame().trigger(QStringLiteral("yz48"));
    frame().trigger(QStringLiteral("dasm51"));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->Option3[0]->text(), QStringLiteral("MCS48 TO MCS51"));
    EXPECT_FALSE(dialog()->Option3[1]->isVisibleTo(dialog()));

    wm().unload(QString::fromLatin1(zhform::Name));
    frame().trigger(QStringLiteral("dasm51"));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->Option3[0]->text(), QStringLiteral("MCS-51"));
    EXPECT_TRUE(dialog()->Option3[1]->isVisibleTo(dialog()));
}

// One statement that cannot be ported (CLR F1) gives a count of 1. Answering No keeps the dialog
// with Start enabled again and opens no editor, yet the output and its .err report are both
// written.
TEST_F(PortFormTest, StartIsDisabledWhileTheSummaryShowsThenNoKeepsTheDialog)
{
    write(path("in.asm"), gbk("\tCLR F1 ;翻转\r\n\tJMP X\r\n"));
    watch.answers.push_back(Answer::No);
    portFromMenu(path("in.asm"), path("out.asm"));

    ASSERT_EQ(watch.messages.size(), 1);
    EXPECT_TRUE(box(0, QStringLiteral("转换过程发现 1处不能转换。\r\n打开转换后的程序吗？"), Buttons::YesNo));
    EXPECT_EQ(watch.startEnabled, QList<bool>{false});
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->Command3->isEnabled());
    EXPECT_EQ(dialog()->Text1->text(), path("in.asm"));
    EXPECT_EQ(Module1::CurrentFile, path("in.asm"));
    // The output begins with a fixed four-line comment header. The unported statement follows,
    // commented out with a tab after the semicolon, and JMP X becomes AJMP with two blanks.
    EXPECT_EQ(bytes(path("out.asm")),
              gbk(";由MCS48源程序转换得MCS51程序\r\n;Tessaly\r\n;Corvane\r\n;Ildmar\r\n"
                  "\t;\tCLR F1 ;翻转\r\n\tAJMP  X\r\n\r\n"));
    EXPECT_EQ(bytes(path("out.err")),
              gbk("    转换过程发现 1处不能转换。\r\n\r\n 1\t第 1行\t无法确定F1标志\r\n\r\n"));
    EXPECT_EQ(editor(), nullptr);
}

// The first run reports two problems, CLR F1 and JF1. The second Start overwrites out.err with its
// single SEL MB1 entry, numbered 1, which shows that counting and report text start afresh for
// each run.
TEST_F(PortFormTest, StartAgainReportsOnlyTheSecondRun)
{
    write(path("in.asm"), "\tCLR F1\r\n\tJF1 X\r\n");
    watch.answers.push_back(Answer::No);
    portFromMenu(path("in.asm"), path("out.asm"));
    write(path("in.asm"), "\tSEL MB1\r\n");
    watch.answers.push_back(Answer::No);
    dialog()->Command3->click();

    ASSERT_EQ(watch.messages.size(), 2);
    EXPECT_TRUE(box(1, QStringLiteral("转换过程发现 1处不能转换。\r\n打开转换后的程序吗？"), Buttons::YesNo));
    EXPECT_EQ(watch.startEnabled, (QList<bool>{false, false}));
    EXPECT_EQ(bytes(path("out.err")),
              gbk("    转换过程发现 1处不能转换。\r\n\r\n 1\t第 1行\tMCS51无此功能\r\n\r\n"));
}

TEST_F(PortFormTest, YesOpensTheOutputInTheEditorAndClosesTheDialog)
{
    write(path("in.asm"), "loop:\tjmp loop\r\n\tretr\r\n");
    watch.answers.push_back(Answer::Yes);
    portFromMenu(path("in.asm"), path("out.asm"));

    EXPECT_TRUE(box(0, QStringLiteral("转换过程发现 1处不能转换。\r\n打开转换后的程序吗？"), Buttons::YesNo));
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->Caption(), QStringLiteral("源程序编辑    ") + path("out.asm"));
    EXPECT_EQ(shelltest::box()->Text(),
              QStringLiteral(";由MCS48源程序转换得MCS51程序\r\n;Tessaly\r\n;Corvane\r\n;Ildmar\r\n"
                             "LOOP:\tAJMP  LOOP\r\nRETI\r\n\r\n"));
    EXPECT_EQ(frame().DocumentPath, path("out.asm"));
    EXPECT_TRUE(documentOpenState());
    EXPECT_EQ(bytes(path("out.err")), gbk("    转换过程发现 1处不能转换。\r\n\r\n"
                                          " 1\t第 2行\tRETR改为RETI，寄存器区和标志不会恢复\r\n\r\n"));
}

// The editor kept its modified text through the dialog's opening; the
// hand-off asks again, and Cancel keeps both the text and the dialog.
TEST_F(PortFormTest, HandOffOntoAModifiedEditorAnsweredCancel)
{
    write(path("a.asm"), "nop\r\n");
    write(path("in.asm"), "\tJMP X\r\n");
    watch.files.push_back(path("a.asm"));
    frame().open2_Click();
    type("x");
    watch.answers.push_back(Answer::Cancel); // the dialog's loading closes the editor
    watch.answers.push_back(Answer::Yes);    // the summary
    watch.answers.push_back(Answer::Cancel); // the hand-off closes the editor
    portFromMenu(path("in.asm"), path("out.asm"));

    // Three boxes show that the hand-off did ask again. The editor keeps the typed x in front of
    // the file's text and a.asm on disk is untouched, while the port's own two files still exist.
    ASSERT_EQ(watch.messages.size(), 3);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(shelltest::box()->Text(), QStringLiteral("xnop\r\n"));
    EXPECT_EQ(frame().DocumentPath, path("a.asm"));
    EXPECT_TRUE(Module1::SourceModified);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->Command3->isEnabled());
    EXPECT_TRUE(QFile::exists(path("out.asm")));
    EXPECT_TRUE(QFile::exists(path("out.err")));
    EXPECT_EQ(bytes(path("a.asm")), QByteArray("nop\r\n"));
}

// The report name is the output name with .err, here x.err, which is the source itself. The run
// stops with an Ok box before x.asm is created or x.err is overwritten.
TEST_F(PortFormTest, ReportNamingTheSourceIsRefusedBeforeAnythingIsWritten)
{
    write(path("x.err"), "\tJMP X\r\n");
    portFromMenu(path("x.err"), path("x.asm"));
    ASSERT_EQ(watch.messages.size(), 1);
    EXPECT_TRUE(box(0, QStringLiteral("移植报告文件不能与待移植的文件或移植后的文件相同！"), Buttons::Ok));
    EXPECT_EQ(watch.startEnabled, QList<bool>{false});
    EXPECT_TRUE(dialog()->Command3->isEnabled());
    EXPECT_EQ(bytes(path("x.err")), QByteArray("\tJMP X\r\n"));
    EXPECT_FALSE(QFile::exists(path("x.asm")));
}

TEST_F(PortFormTest, FailureBoxEnablesStartAndWritesNothing)
{
    write(path("in.asm"), "\tJMP X\r\n");
    // The directory missing/ does not exist, so the output cannot be written. The failure box
    // offers Yes/No, Start is enabled again, and in.asm stays the only file, so no report was
    // written either.
    portFromMenu(path("in.asm"), path("missing/out.asm"));
    ASSERT_EQ(watch.messages.size(), 1);
    EXPECT_TRUE(box(0, QStringLiteral("转换失败，可能存在有不可识别的语句！"), Buttons::YesNo));
    EXPECT_EQ(watch.startEnabled, QList<bool>{false});
    EXPECT_TRUE(dialog()->Command3->isEnabled());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("in.asm")});
}

// The output cannot be read back for the editor: the failure box, and the
// dialog stays with the files written.
TEST_F(PortFormTest, UnreadableOutputFailsTheHandOff)
{
    write(path("in.asm"), "\tJMP X\r\n");
    frame().trigger(QStringLiteral("yz48"));
    dialog()->Text1->setText(path("in.asm"));
    dialog()->Text2->setText(path("out.asm"));
    dialog()->Command3->setEnabled(true);
    // Taken away while the summary box shows.
    struct Hook : WatchingDialogs {
        QString victim;
        Answer message(const platform::MessageRequest& r) override
        {
            QFile::remove(victim);
            return WatchingDialogs::message(r);
        }
    } hook;
    hook.victim = path("out.asm");
    hook.answers.push_back(Answer::Yes);
    // The hook is installed after the dialog has loaded, so only the boxes raised by this Start
    // reach it. TearDown still restores the scripted dialogs afterwards.
    platform::setDialogs(&hook);
    dialog()->Command3->click();

    ASSERT_EQ(hook.messages.size(), 2);
    EXPECT_EQ(hook.messages[1].text, QStringLiteral("转换失败，可能存在有不可识别的语句！"));
    // The second entry is true: Start is already enabled again when the failure box appears,
    // unlike while the summary box is shown.
    EXPECT_EQ(hook.startEnabled, (QList<bool>{false, true}));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->Command3->isEnabled());
    EXPECT_EQ(editor(), nullptr);
    EXPECT_TRUE(QFile::exists(path("out.err")));
}

} // namespace
