// The assembler dialog: launchers, pickers, the Start checks, what follows
// a run, the progress display, and one whole session from the editor.

#include "asm/asmform.h"
#include "common/Module1.h"
#include "RunTestSupport.h"
#include "shell/MDIForm1.h"
#include "shell/RichTextBox.h"
#include "shell/WindowManager.h"
#include "shell/assembler.h"
#include "shell/editForm.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QMdiSubWindow>
#include <memory>
#include "support/Rows.h"

using namespace runtest;
using ostrelin::test::scripted;
using platform::Answer;
using G = MDIForm1::Group;

namespace {

using rows::PrintTo;

// Each test gets a fresh program state, a new main window and its own temporary folder.
class AsmFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ostrelin::test::resetProgramState();
        main = std::make_unique<MDIForm1>();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        main.reset();
        // Program state is reset after the window goes too, so that no test leaves state behind
        // for the next.
        ostrelin::test::resetProgramState();
    }

    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Null while no assembler dialog is loaded.
    static asmform* dialog() { return wm().ifLoaded<asmform>(); }

    // The dialog opened from the Compile menu on the given document path.
    asmform* launch(const QString& documentPath, const char* command = "assembler51")
    {
        // The dialog takes its source path from DocumentPath when the command opens it.
        main->DocumentPath = documentPath;
        main->trigger(QString::fromLatin1(command));
        return dialog();
    }

    // States of the three groups a successful run may switch.
    QList<bool> runGroups() const
    {
        // The states follow the Open, Save and Run groups in this order, so two lists compare
        // member by member.
        QList<bool> states;
        for (G g : {G::Open, G::Save, G::Run}) {
            for (const QString& n : MDIForm1::groupMembers(g))
                states << main->isCommandEnabled(n);
        }
        return states;
    }

    std::unique_ptr<MDIForm1> main;
    QTemporaryDir dir;
};

// --- Start checks --------------------------------------------------------------

struct CheckRow {
    const char* name;
    // When a file is named here, the row also checks that Start left its bytes unchanged.
    const char* sourceFile; // written before Start; nullptr: none
    const char* text1;      // file name in the folder; "" empty
    const char* text2;
    const char* message;
    const char* title;
};

class StartChecks : public AsmFormTest, public ::testing::WithParamInterface<CheckRow> {};

TEST_P(StartChecks, MessageTitleAndTheDialogReadyAgain)
{
    const CheckRow& r = GetParam();
    if (r.sourceFile)
        writeFile(path(r.sourceFile), "\tNOP\r\n");
    // An empty name stands for an empty box.
    asmform* f = launch(*r.text1 ? path(r.text1) : QString());
    ASSERT_NE(f, nullptr);
    f->Text2->setText(*r.text2 ? path(r.text2) : QString());
    f->Command3->click();

    // Each refused Start shows exactly one message, with Yes and No buttons and the exclamation
    // icon.
    ASSERT_EQ(scripted().messages.size(), 1);
    const platform::MessageRequest& m = scripted().messages.front();
    EXPECT_EQ(m.text, QString::fromUtf8(r.message));
    EXPECT_EQ(m.title, QString::fromUtf8(r.title));
    EXPECT_EQ(m.icon, platform::Icon::Exclamation);
    EXPECT_EQ(m.buttons, platform::Buttons::YesNo);
    ASSERT_EQ(dialog(), f);
    EXPECT_TRUE(f->Command3->isEnabled());
    EXPECT_TRUE(f->Label2->isHidden());
    EXPECT_TRUE(f->ProgressBar1->isHidden());
    if (r.sourceFile)
        EXPECT_TRUE(sameBytes(readFile(path(r.sourceFile)), QByteArray("\tNOP\r\n")));
}

const char* const SameFile = "汇编后的文件及其 .lst、.lt、.err 文件不能与待汇编的文件相同！";

// ListingIsTheSource names the source p.lst, the name the run would give its listing.
INSTANTIATE_TEST_SUITE_P(
    Rows, StartChecks,
    ::testing::Values(
        CheckRow{"EmptySource", nullptr, "", "p.bin", "请选择待汇编的文件！", "信息"},
        CheckRow{"MissingSource", nullptr, "gone.asm", "p.bin", "待汇编的文件不存在！", "信息"},
        CheckRow{"EmptyOutput", "p.asm", "p.asm", "", "请选择汇编后的文件存放地址！", "信息"},
        CheckRow{"OutputIsTheSource", "p.asm", "p.asm", "p.asm", SameFile, "信息"},
        CheckRow{"ListingIsTheSource", "p.lst", "p.lst", "p.bin", SameFile, "信息"}),
    [](const auto& i) { return std::string(i.param.name); });

// --- What follows a completed run ------------------------------------------------

struct FollowRow {
    const char* name;
    const char* source;
    Answer answer;
    const char* question;
    // When both flags are false, the command groups stay as they were and no window stays open.
    bool viewsErrors;  // ViewFile is the .err and the viewer shows it
    bool simulates;    // CurrentFile is the .bin and the commands are off
    const char* command = "assembler51";
};

class FollowUp : public AsmFormTest, public ::testing::WithParamInterface<FollowRow> {};

TEST_P(FollowUp, ViewFileCurrentFileCommandsAndWindows)
{
    const FollowRow& r = GetParam();
    writeFile(path("p.asm"), r.source);
    asmform* f = launch(path("p.asm"), r.command);
    ASSERT_NE(f, nullptr);
    f->Text2->setText(path("p.bin"));
    const QList<bool> groupsBefore = runGroups();
    // The answer given to the question the completed run asks.
    scripted().answers.push_back(r.answer);
    f->Command3->click();

    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(scripted().messages.front().text, QString::fromUtf8(r.question));
    EXPECT_EQ(scripted().messages.front().title, QStringLiteral("编译信息"));
    EXPECT_EQ(Module1::ViewFile, r.viewsErrors ? path("p.err") : QString());
    EXPECT_EQ(Module1::CurrentFile, r.simulates ? path("p.bin") : QString());
    if (r.simulates) {
        for (G g : {G::Open, G::Save, G::Run}) {
            for (const QString& n : MDIForm1::groupMembers(g))
                EXPECT_FALSE(main->isCommandEnabled(n)) << n.toStdString();
        }
    } else {
        EXPECT_EQ(runGroups(), groupsBefore);
    }
    const QStringList open = wm().loadedNames();
    // The assembler dialog closes after every completed run in these rows.
    EXPECT_FALSE(open.contains(QStringLiteral("asmform")));
    if (r.viewsErrors) {
        EXPECT_EQ(open, QStringList{QStringLiteral("assembler")});
        EXPECT_EQ(wm().ifLoaded<assembler>()->Caption(), QStringLiteral("编译信息"));
    } else if (r.simulates) {
        EXPECT_EQ(open, QStringList{QStringLiteral("emluator")});
    } else {
        EXPECT_TRUE(open.isEmpty()) << open.join(u',').toStdString();
    }
}

const char* const ErrorsQuestion = "汇编过程发现 1处错误。\r\n查看出错信息吗？";
const char* const SuccessQuestion = "汇编成功，没有发现错误！\r\n仿真调试吗？";

INSTANTIATE_TEST_SUITE_P(
    Rows, FollowUp,
    ::testing::Values(
        FollowRow{"ErrorsYes", "\tFOO\r\n", Answer::Yes, ErrorsQuestion, true, false},
        FollowRow{"ErrorsNo", "\tFOO\r\n", Answer::No, ErrorsQuestion, false, false},
        FollowRow{"SuccessYes", "\tNOP\r\n", Answer::Yes, SuccessQuestion, false, true},
        FollowRow{"SuccessNo", "\tNOP\r\n", Answer::No, SuccessQuestion, false, false},
        FollowRow{"Mcs48ErrorsYes", "\tINS\tA,BUS\r\n", Answer::Yes, ErrorsQuestion, true, false,
                  "assembler48"},
        FollowRow{"Mcs48SuccessYes", "\tNOP\r\n", Answer::Yes, SuccessQuestion, false, true,
                  "assembler48"},
        // Code past FFFFH is an error of its line, not the end of the run.
        FollowRow{"CodePastTheTopYes", "\tORG\t0FFFEH\r\n\tDB\t1,2,3,4\r\n", Answer::Yes,
                  ErrorsQuestion, true, false},
        FollowRow{"Mcs48CodePastTheTopYes", "\tORG\t0FFFEH\r\n\tDB\t1,2,3,4\r\n", Answer::Yes,
                  ErrorsQuestion, true, false, "assembler48"}),
    [](const auto& i) { return std::string(i.param.name); });

// --- Runs that end early -------------------------------------------------------

TEST_F(AsmFormTest, TrapShowsItsMessageAndLeavesTheDialogReady)
{
    // A jump target past FFFFH cannot be encoded.
    writeFile(path("p.asm"), "\tLJMP\tX\r\nX:\tEQU\t10000H\r\n");
    asmform* f = launch(path("p.asm"));
    f->Text2->setText(path("p.bin"));
    f->Command3->click();

    // The run stops with this one message and no question.
    EXPECT_EQ(scripted().messageTexts(), QStringList{QStringLiteral("汇编失败，汇编过程被中止！")});
    EXPECT_EQ(scripted().messages.front().title, QStringLiteral("编译信息"));
    ASSERT_EQ(dialog(), f);
    EXPECT_TRUE(f->Command3->isEnabled());
    EXPECT_TRUE(f->Label2->isHidden());
    // The label still holds the second-pass text though it is hidden again.
    EXPECT_EQ(f->Label2->text(), QStringLiteral("正在进行第二遍扫描，请等待..."));
    EXPECT_TRUE(f->ProgressBar1->isHidden());
    // Three lines counted in pass 1 (END added); pass 2 stopped in its first.
    EXPECT_EQ(f->ProgressBar1->maximum(), 3);
    EXPECT_EQ(f->ProgressBar1->value(), 1);
}

// The message-loop passes of a run let timers and painting through; what
// they deliver cannot close the dialog or start it a second time.
TEST_F(AsmFormTest, NothingClosesOrRestartsTheDialogDuringARun)
{
    // An EQU without an operand stops the run in its first pass.
    writeFile(path("p.asm"), "X:\tEQU\r\n");
    asmform* f = launch(path("p.asm"));
    f->Text2->setText(path("p.bin"));
    bool fired = false;
    bool closed = true;
    // A zero-time timer fires inside the run's message-loop passes and tries to start again,
    // unload the dialog and close its window.
    QTimer::singleShot(0, f, [&] {
        fired = true;
        EXPECT_TRUE(f->isRunning() || !f->Command3->isEnabled());
        f->Command3->click();
        closed = wm().unload(QStringLiteral("asmform"));
        if (f->subWindow())
            f->subWindow()->close();
    });
    f->Command3_Click();
    EXPECT_TRUE(fired);
    // The window manager refuses to unload the dialog while it runs.
    EXPECT_FALSE(closed);
    ASSERT_EQ(dialog(), f);
    EXPECT_EQ(scripted().messageTexts(), QStringList{QStringLiteral("汇编失败，EQU语句缺操作数！")});
    EXPECT_TRUE(f->Command3->isEnabled());
}

TEST_F(AsmFormTest, StartAgainAfterAnAbortAssemblesTheMendedSource)
{
    writeFile(path("p.asm"), "X:\tEQU\r\n");
    asmform* f = launch(path("p.asm"));
    f->Text2->setText(path("p.bin"));
    f->Command3->click();
    ASSERT_EQ(dialog(), f);
    // The mended source assembles LJMP X to opcode 02 with the address 0007.
    writeFile(path("p.asm"), "X:\tEQU\t7\r\n\tLJMP\tX\r\n");
    scripted().answers.push_back(Answer::No);
    f->Command3->click();
    EXPECT_EQ(scripted().messages.last().text, QString::fromUtf8(SuccessQuestion));
    EXPECT_EQ(readFile(path("p.bin")), hexBytes("02 00 07"));
}

// --- MCS-48 runs in the dialog ---------------------------------------------------

TEST_F(AsmFormTest, Mcs48DialogStaysAfterNoAndStartAssemblesAgain)
{
    writeFile(path("p.asm"), "\tMOV\tA,#1\r\n");
    asmform* f = launch(path("p.asm"), "assembler48");
    f->Text2->setText(path("p.bin"));
    scripted().answers.push_back(Answer::No);
    f->Command3->click();
    EXPECT_EQ(scripted().messages.last().text, QString::fromUtf8(SuccessQuestion));
    // Unlike an MCS-51 run, an MCS-48 run keeps the dialog, with its boxes and CPU choice, after
    // No.
    ASSERT_EQ(dialog(), f);
    EXPECT_EQ(f->Text1->text(), path("p.asm"));
    EXPECT_EQ(f->Text2->text(), path("p.bin"));
    EXPECT_TRUE(f->Option3[1]->isChecked());
    EXPECT_TRUE(f->Command3->isEnabled());
    EXPECT_TRUE(f->Label2->isHidden());
    EXPECT_TRUE(f->ProgressBar1->isHidden());
    EXPECT_EQ(readFile(path("p.bin")), hexBytes("23 01"));

    // Edited behind the dialog's back, the source assembles again with errors.
    writeFile(path("p.asm"), "\tMOV\tA,#2\r\n\tINS\tA,BUS\r\n");
    scripted().answers.push_back(Answer::No);
    f->Command3->click();
    EXPECT_EQ(scripted().messages.last().text, QString::fromUtf8(ErrorsQuestion));
    ASSERT_EQ(dialog(), f);
    // The binary is written despite the error, holding only the bytes of MOV A,#2.
    EXPECT_EQ(readFile(path("p.bin")), hexBytes("23 02"));
    EXPECT_TRUE(f->Command3->isEnabled());
    // Answering No to the error question sets no file to view.
    EXPECT_TRUE(Module1::ViewFile.isEmpty());
}

TEST_F(AsmFormTest, Mcs48TrapMessageKeepsTheDialog)
{
    // A value past FFFFH stops the MCS-48 run before any binary is written.
    writeFile(path("p.asm"), "X:\tEQU\t10000H\r\n");
    asmform* f = launch(path("p.asm"), "assembler48");
    f->Text2->setText(path("p.bin"));
    f->Command3->click();
    EXPECT_EQ(scripted().messageTexts(),
              QStringList{QStringLiteral("汇编失败，存在有不可识别的语句！")});
    ASSERT_EQ(dialog(), f);
    EXPECT_TRUE(f->Command3->isEnabled());
    EXPECT_TRUE(f->Label2->isHidden());
    EXPECT_TRUE(f->ProgressBar1->isHidden());
    EXPECT_FALSE(QFile::exists(path("p.bin")));
}

// --- Launchers and pickers -------------------------------------------------------

TEST_F(AsmFormTest, LauncherClosesTheEditorThroughItsPromptBeforeReadingThePath)
{
    main->new1_Click();
    ASSERT_NE(wm().ifLoaded<editForm>(), nullptr);
    // Typing makes the untitled document unsaved, so closing the editor prompts.
    QTest::keyClicks(wm().ifLoaded<editForm>()->RichTextBox1, QStringLiteral("nop"));
    // Yes saves through the file picker, which returns saved.asm; the dialog then reads that path.
    scripted().answers.push_back(Answer::Yes);     // save the untitled document
    scripted().files.push_back(path("saved.asm"));
    main->trigger(QStringLiteral("assembler48"));

    asmform* f = dialog();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(wm().ifLoaded<editForm>(), nullptr);
    EXPECT_EQ(f->Text1->text(), path("saved.asm"));
    EXPECT_TRUE(f->Option3[1]->isChecked());
    EXPECT_EQ(f->state.CpuChoice, QStringLiteral("1"));
    // The output box stays empty, so Start asks for an output path.
    EXPECT_TRUE(f->Text2->text().isEmpty());
    f->Command3->click();
    EXPECT_EQ(scripted().messages.last().text, QStringLiteral("请选择汇编后的文件存放地址！"));
}

TEST_F(AsmFormTest, LaunchingAgainKeepsTheOutputAndTakesTheNewDocumentPath)
{
    asmform* f = launch(path("a.asm"), "assembler48");
    f->Text2->setText(path("out.bin"));
    // Launching again, through another command, reuses the loaded dialog, takes the new document
    // path and switches the CPU choice, while the output path stays.
    ASSERT_EQ(launch(path("b.asm"), "assembler2"), f);
    EXPECT_EQ(f->Text1->text(), path("b.asm"));
    EXPECT_EQ(f->Text2->text(), path("out.bin"));
    EXPECT_TRUE(f->Option3[0]->isChecked());
    EXPECT_EQ(f->state.CpuChoice, QStringLiteral("0"));
}

TEST_F(AsmFormTest, PickersAndTheStartButton)
{
    asmform* f = launch(QString());
    // Browsing with no output chosen disables Start; choosing one enables it.
    scripted().files.push_back(path("src.asm"));
    f->Command1->click();
    EXPECT_EQ(f->Text1->text(), path("src.asm"));
    EXPECT_FALSE(f->Command3->isEnabled());
    const platform::FileRequest& open = scripted().openRequests.front();
    EXPECT_EQ(open.title, QStringLiteral("请选择待汇编的文件"));
    EXPECT_EQ(open.filter, QStringLiteral("Text Files (*.asm)|*.asm"));
    EXPECT_TRUE(open.mustExist);

    // Typing changes nothing about the button.
    f->Text2->setText(QStringLiteral("typed.bin"));
    EXPECT_FALSE(f->Command3->isEnabled());

    scripted().files.push_back(path("out.bin"));
    f->Command2->click();
    EXPECT_EQ(f->Text2->text(), path("out.bin"));
    EXPECT_EQ(f->state.OutputPath, path("out.bin"));
    EXPECT_TRUE(f->Command3->isEnabled());
    const platform::FileRequest& save = scripted().saveRequests.front();
    EXPECT_EQ(save.title, QStringLiteral("汇编后的文件另存为"));
    EXPECT_EQ(save.filter, QStringLiteral("Text Files (*.bin)|*.bin|All Files (*.*)|*.*"));
    EXPECT_TRUE(save.overwritePrompt);

    // Cancelled pickers keep what the boxes hold.
    scripted().files.push_back(std::nullopt);
    f->Command2->click();
    scripted().files.push_back(std::nullopt);
    f->Command1->click();
    EXPECT_EQ(f->Text2->text(), path("out.bin"));
    EXPECT_EQ(f->Text1->text(), path("src.asm"));
    EXPECT_TRUE(f->Command3->isEnabled());
}

// --- A whole session -------------------------------------------------------------

TEST_F(AsmFormTest, FromTheEditorToTheFourFiles)
{
    main->new1_Click();
    RichTextBox* box = wm().ifLoaded<editForm>()->RichTextBox1;
    // Typed in lowercase; the listing shows labels and mnemonics in uppercase.
    for (const char* line : {"start: mov a,#1", "djnz r7,start", "end"}) {
        QTest::keyClicks(box, QString::fromUtf8(line));
        QTest::keyClick(box, Qt::Key_Return);
    }
    scripted().files.push_back(path("prog.asm"));
    main->save1_Click();
    ASSERT_EQ(main->DocumentPath, path("prog.asm"));

    ASSERT_TRUE(main->trigger(QStringLiteral("assembler51")));
    asmform* f = dialog();
    ASSERT_NE(f, nullptr);
    scripted().files.push_back(path("prog.bin"));
    f->Command2->click();
    scripted().answers.push_back(Answer::No);
    f->Command3->click();

    EXPECT_EQ(scripted().messages.last().text, QString::fromUtf8(SuccessQuestion));
    // DJNZ sits at 0002, the next address is 0004, and the jump back to 0000 is 0000 − 0004 = −4,
    // the offset FC.
    const char* lt = "  0000  7401\t   \t 1\tSTART:\tMOV\tA,#1\r\n"
                     "  0002  DFFC\t   \t 2\t\tDJNZ\tR7,START\r\n"
                     "        \t\t       \t 3\t\tEND\r\n";
    EXPECT_EQ(readFile(path("prog.bin")), hexBytes("74 01 DF FC"));
    EXPECT_TRUE(sameBytes(readFile(path("prog.lt")), gbk(lt)));
    // The .lst holds the banner, the same lines as the .lt, then the table of labels.
    EXPECT_TRUE(sameBytes(readFile(path("prog.lst")),
              gbk(banner()) + gbk(lt) + gbk("\r\n\r\n  程序中使用的标号如下：\r\n\r\n  START\t0000\r\n")));
    EXPECT_TRUE(sameBytes(readFile(path("prog.err")), gbk("    汇编成功，没有发现错误！\r\n")));
    // After No to the success question the MCS-51 dialog is closed.
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(scripted().unscripted, 0);
}

} // namespace
