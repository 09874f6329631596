// Both disassemblers from the menu: the dialog's Start, the one message of
// a run, and the hand-over of the result to the editor.

#include "shell/ShellFixture.h"

#include "disassembler/zhform.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace shelltest;
using ostrelin::test::ScriptedDialogs;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

// The title and texts that the dialog's messages must match exactly, CR LF included.
const QString Title = QStringLiteral("反汇编信息");
const QString Question = QStringLiteral("反汇编完成！\r\n打开汇编语言程序吗？");
const QString Failed51 = QStringLiteral("反汇编失败！");
const QString Failed48 = QStringLiteral("存在有非MCS48操作码，反汇编失败！");

// Everything a run of one CPU must produce, so each TEST_P runs once for each disassembler.
struct Cpu {
    const char* name;
    const char* command;
    QByteArray program;   // a valid image
    QByteArray file;      // its output file
    QString editorText;   // that file as the editor holds it
    QByteArray invalid;   // an image that fails
    QString failure;
    // For MCS-51, 12H is LCALL, whose two address bytes fall past the image and read as zero, so
    // the output is LCALL L0. For MCS-48, 23H reads as MOV A,#00H.
    QByteArray oneByte;   // a 1-byte image whose instruction runs past its end
    QByteArray oneByteFile;
};

// The file ends lines with a lone CR, and the editor text holds each of them as CR LF. An invalid
// MCS-51 image is an SJMP to below 0000H, and an invalid MCS-48 image is NOP followed by the
// invalid 01H.
const Cpu kCpus[] = {
    {"Mcs51", "dasm51", QByteArray("\x80\xFE", 2), "ORG 0000H\rL0: SJMP L0\rEND\r\r\n",
     QStringLiteral("ORG 0000H\r\nL0: SJMP L0\r\nEND\r\n\r\n"), QByteArray("\x80\x80", 2), Failed51,
     QByteArray("\x12", 1), "ORG 0000H\rL0: LCALL L0\r;============================\r\nEND\r\r\n"},
    {"Mcs48", "dasm48", QByteArray("\x04\x00", 2), "ORG 000H\rL0: JMP L0\rEND\r\r\n",
     QStringLiteral("ORG 000H\r\nL0: JMP L0\r\nEND\r\n\r\n"), QByteArray("\x00\x01", 2), Failed48,
     QByteArray("\x23", 1), "ORG 000H\rL0: MOV A,#00H\rEND\r\r\n"},
};

void PrintTo(const Cpu& c, std::ostream* os)
{
    *os << c.name;
}

class Disassemble : public ShellTest, public ::testing::WithParamInterface<Cpu> {
protected:
    // ifLoaded yields null once the dialog is gone, which is how the tests see that it closed.
    zhform* dialog() const { return wm().ifLoaded<zhform>(); }

    // The menu command, both paths typed in, then Start.
    void start(const QByteArray& image)
    {
        // Both paths are typed into the fields before Start, so the run uses exactly these files.
        write(path("in.bin"), image);
        ASSERT_TRUE(frame().trigger(QString::fromLatin1(GetParam().command)));
        ASSERT_NE(dialog(), nullptr);
        dialog()->Text1->setText(path("in.bin"));
        dialog()->Text2->setText(path("out.asm"));
        dialog()->Command3_Click();
    }
    // Runs pending deleteLater deletions, so a dialog closed that way is really gone before it is
    // checked.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    static std::string shown(int i)
    {
        const auto& m = scripted().messages;
        if (i >= m.size())
            return "<none>";
        return QStringLiteral("%1 | %2 | %3 | %4")
            .arg(m[i].text, m[i].title)
            .arg(int(m[i].icon))
            .arg(int(m[i].buttons))
            .toStdString();
    }
    static std::string expected(const QString& text, Buttons buttons)
    {
        // The same form, with the fixed title and the Exclamation icon that every message here
        // must carry.
        return QStringLiteral("%1 | %2 | %3 | %4")
            .arg(text, Title)
            .arg(int(Icon::Exclamation))
            .arg(int(buttons))
            .toStdString();
    }
};

TEST_P(Disassemble, YesOpensTheResultAndClosesTheDialog)
{
    // The scripted dialogs hand out queued answers in order, one for each message.
    scripted().answers.push_back(Answer::Yes);
    start(GetParam().program);
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(shown(0), expected(Question, Buttons::YesNo));
    // The dialog has already closed before any deferred deletion. Checking again after
    // flushDeletes shows that the editor and its text survive it.
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->Caption(), QStringLiteral("源程序编辑    ") + path("out.asm"));
    EXPECT_EQ(shelltest::box()->Text(), GetParam().editorText);
    EXPECT_EQ(frame().DocumentPath, path("out.asm"));
    EXPECT_TRUE(documentOpenState());
    // The loaded result counts as unmodified.
    EXPECT_FALSE(Module1::SourceModified);
    flushDeletes();
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(shelltest::box()->Text(), GetParam().editorText);
}

TEST_P(Disassemble, NoKeepsTheDialogAndTheFile)
{
    scripted().answers.push_back(Answer::No);
    start(GetParam().program);
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(shown(0), expected(Question, Buttons::YesNo));
    flushDeletes();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->Text1->text(), path("in.bin"));
    EXPECT_EQ(dialog()->Text2->text(), path("out.asm"));
    EXPECT_EQ(editor(), nullptr);
    // Answering No still leaves the output file written.
    EXPECT_EQ(bytes(path("out.asm")), GetParam().file);
}

// The editor kept its modified document through the dialog's opening; at
// the hand-over it asks again, and Cancel keeps it and the dialog.
TEST_P(Disassemble, EditorKeptByCancelKeepsTheDialog)
{
    write(path("a.asm"), "nop\r\n");
    openFile(path("a.asm"));
    type("x");
    // The document was modified by typing, so the opening of the dialog asks about it, and Cancel
    // there still lets the dialog open.
    scripted().answers.push_back(Answer::Cancel); // the dialog's opening
    scripted().answers.push_back(Answer::Yes);    // open the result
    scripted().answers.push_back(Answer::Cancel); // the editor's prompt again
    start(GetParam().program);
    flushDeletes();
    // Three messages: the prompt at the opening, the question, and the editor's prompt at the
    // hand-over.
    EXPECT_EQ(scripted().messages.size(), 3);
    EXPECT_EQ(shown(1), expected(Question, Buttons::YesNo));
    ASSERT_NE(dialog(), nullptr);
    ASSERT_NE(editor(), nullptr);
    // The typed "x" is still in front of the file's text, so the editor's document was kept.
    EXPECT_EQ(shelltest::box()->Text(), QStringLiteral("xnop\r\n"));
    EXPECT_EQ(editor()->Caption(), QStringLiteral("源程序编辑    ") + path("a.asm"));
    EXPECT_EQ(frame().DocumentPath, path("a.asm"));
    EXPECT_TRUE(QFile::exists(path("out.asm")));
}

TEST_P(Disassemble, FailureShowsItsMessageAndKeepsTheOutput)
{
    // The earlier output must stay unchanged after a failed run.
    write(path("out.asm"), "earlier");
    start(GetParam().invalid);
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(shown(0), expected(GetParam().failure, Buttons::Ok));
    EXPECT_EQ(bytes(path("out.asm")), QByteArray("earlier"));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(editor(), nullptr);
}

// The result vanishes while the question is open: reading it back fails.
class RemovingDialogs : public ScriptedDialogs {
public:
    QString removes;
    // Deletes the result as soon as the question is asked, so reading the result back after Yes
    // fails.
    platform::Answer message(const platform::MessageRequest& r) override
    {
        if (r.text == Question)
            QFile::remove(removes);
        // Forwards to the shared scripted dialogs, so the message is recorded and a queued answer
        // is used.
        return scripted().message(r);
    }
};

TEST_P(Disassemble, UnreadableResultShowsTheFailure)
{
    RemovingDialogs d;
    d.removes = path("out.asm");
    platform::setDialogs(&d);
    scripted().answers.push_back(Answer::Yes);
    start(GetParam().program);
    // The shared scripted dialogs are put back before the checks, so a failed check does not leave
    // d in place.
    platform::setDialogs(&scripted());
    // The question, then the CPU's failure message.
    ASSERT_EQ(scripted().messages.size(), 2);
    EXPECT_EQ(shown(1), expected(GetParam().failure, Buttons::Ok));
    EXPECT_NE(dialog(), nullptr);
    EXPECT_EQ(editor(), nullptr);
}

// The image of one run does not show through in the next, shorter one.
TEST_P(Disassemble, SecondRunInTheSameDialog)
{
    scripted().answers.push_back(Answer::No);
    // The first image starts with 12H 34H 56H. If those bytes showed through, the 1-byte second
    // image would read as LCALL 3456H for MCS-51 or MOV A,#34H for MCS-48, not the expected L0 or
    // #00H.
    start(QByteArray("\x12\x34\x56\x22\x23\x3F", 6));
    write(path("in.bin"), GetParam().oneByte);
    scripted().answers.push_back(Answer::No);
    // Start is pressed again in the same dialog with the same paths.
    dialog()->Command3_Click();
    ASSERT_EQ(scripted().messages.size(), 2);
    EXPECT_EQ(shown(1), expected(Question, Buttons::YesNo));
    EXPECT_EQ(bytes(path("out.asm")), GetParam().oneByteFile);
}

// The image chosen again as the output, under a hard link that shares no
// spelling with it: refused before the run, the image kept.
TEST_P(Disassemble, OutputNamingTheInputIsRefused)
{
    write(path("in.bin"), GetParam().program);
    // A hard link gives the same file under a different name, so comparing names alone would not
    // find the clash.
    ASSERT_EQ(::link(QFile::encodeName(path("in.bin")).constData(),
                     QFile::encodeName(path("other.bin")).constData()),
              0);
    ASSERT_TRUE(frame().trigger(QString::fromLatin1(GetParam().command)));
    dialog()->Text1->setText(path("in.bin"));
    dialog()->Text2->setText(path("other.bin"));
    dialog()->Command3_Click();
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(scripted().messages[0].text, QStringLiteral("转换后的文件不能与待转换的文件相同！"));
    EXPECT_EQ(scripted().messages[0].title, QStringLiteral("信息"));
    EXPECT_EQ(scripted().messages[0].icon, Icon::Exclamation);
    // The refusal is shown with the Yes and No buttons, and the image is left as it was.
    EXPECT_EQ(scripted().messages[0].buttons, Buttons::YesNo);
    EXPECT_EQ(bytes(path("in.bin")), GetParam().program);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_NE(dialog(), nullptr);
}

// Each test runs once for each CPU, named Mcs51 and Mcs48.
INSTANTIATE_TEST_SUITE_P(BothCpus, Disassemble, ::testing::ValuesIn(kCpus),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
