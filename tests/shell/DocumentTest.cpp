// Document commands (New, Open, Save, Save As), the editor's close prompt
// and the hand-over of generated source.

#include <QLineEdit>
#include <vector>

#include "ShellFixture.h"
#include "common/TextFile.h"
#include "platform/RawByteFont.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include "support/Rows.h"

using namespace shelltest;
using platform::Answer;

namespace {

using rows::PrintTo;

// The saved form of "mov a,#1" as the rows expect it: tab-separated and in upper case, followed by
// an END line and one empty line.
const QByteArray canonicalMov("\tMOV\tA,#1\r\n\tEND\r\n\r\n");

// --- Document state machine ---------------------------------------------------

struct Step {
    // One user action; a row's steps run in order against the same editor and frame.
    enum Kind { New, Open, Type, Save, SaveAs, Close } kind;
    // Typed text, or the file the dialog answers with: "" no dialog
    // expected, "-" the dialog is cancelled.
    const char* arg = "";
    // Queued before Close; empty means no close prompt is expected.
    std::optional<Answer> answer{};  // close prompt
};

struct DocRow {
    const char* name;
    const char* file;          // a.asm content at start, nullptr for none
    std::vector<Step> steps;
    // Relative name, resolved with path(); checked against bytes after all steps have run.
    const char* checkFile;     // file whose bytes are checked
    const char* bytes;         // expected content, nullptr: must not exist
    const char* caption;       // nullptr: editor closed; "" untitled; else titled with this file
    const char* documentPath;  // file name, "" for empty
};

class DocumentStates : public ShellTest, public ::testing::WithParamInterface<DocRow> {
protected:
    // "-" queues a cancelled dialog (nullopt), "" queues nothing, and any other text queues that
    // file under the test directory.
    void queueDialog(const QString& arg)
    {
        if (arg == QLatin1String("-"))
            scripted().files.push_back(std::nullopt);
        else if (!arg.isEmpty())
            scripted().files.push_back(path(arg));
    }
};

TEST_P(DocumentStates, BytesCaptionPathAndCommands)
{
    const DocRow& r = GetParam();
    if (r.file)
        write(path("a.asm"), r.file);
    for (const Step& s : r.steps) {
        const QString arg = QString::fromUtf8(s.arg);
        switch (s.kind) {
        case Step::New: frame().new1_Click(); break;
        case Step::Open: openFile(path(arg)); break;
        case Step::Type: type(arg); break;
        case Step::Save:
            queueDialog(arg);
            frame().save1_Click();
            break;
        case Step::SaveAs:
            queueDialog(arg);
            frame().saveas1_Click();
            break;
        // The prompt answer is queued first and the file for an untitled Yes second. The unload
        // result is not used; the state checks below decide the outcome.
        case Step::Close:
            if (s.answer)
                scripted().answers.push_back(*s.answer);
            if (!arg.isEmpty())
                scripted().files.push_back(path(arg));
            wm().unload(QString::fromLatin1(editForm::Name));
            break;
        }
    }
    const QString checked = path(QString::fromUtf8(r.checkFile));
    if (r.bytes)
        EXPECT_EQ(bytes(checked), QByteArray(r.bytes));
    else
        EXPECT_FALSE(QFile::exists(checked));
    // A null caption means the editor must be gone and the frame back in its no-document state.
    if (!r.caption) {
        EXPECT_EQ(editor(), nullptr);
        EXPECT_TRUE(noDocumentState());
    } else {
        ASSERT_NE(editor(), nullptr);
        const QString c = QString::fromUtf8(r.caption);
        // Untitled shows the bare caption; titled shows it followed by four spaces and the full
        // path.
        EXPECT_EQ(editor()->Caption(),
                  c.isEmpty() ? QStringLiteral("源程序编辑")
                              : QStringLiteral("源程序编辑    ") + path(c));
        EXPECT_TRUE(documentOpenState());
    }
    const QString dp = QString::fromUtf8(r.documentPath);
    EXPECT_EQ(frame().DocumentPath, dp.isEmpty() ? QString() : path(dp));
    // Every queued answer and file must have been used and no unscripted dialog raised, so each
    // row scripts exactly the dialogs it causes.
    EXPECT_EQ(scripted().unscripted, 0);
    EXPECT_TRUE(scripted().files.empty());
    EXPECT_TRUE(scripted().answers.empty());
}

// OpenThenSave turns "mov a,#1" without a line end into canonicalMov. SaveAsWritesTheNewFileOnly
// and SaveAsTarget run the same steps and check a.asm unchanged and b.asm canonical. A close with
// Yes writes the text unformatted with one "\r\n" added per save, so "yx\r\n" becomes
// "yx\r\n\r\n". A typed ";" at the start saves as "\t;\tMOV...".
const DocRow docRows[] = {
    {"NewTypeSaveGoesThroughSaveAs", nullptr,
     {{Step::New}, {Step::Type, "mov a,#1"}, {Step::Save, "a.asm"}},
     "a.asm", canonicalMov.constData(), "a.asm", "a.asm"},
    {"OpenThenSaveRewritesCanonically", "mov a,#1",
     {{Step::Open, "a.asm"}, {Step::Save}},
     "a.asm", canonicalMov.constData(), "a.asm", "a.asm"},
    {"SaveAsWritesTheNewFileOnly", "mov a,#1\r\n",
     {{Step::Open, "a.asm"}, {Step::SaveAs, "b.asm"}},
     "a.asm", "mov a,#1\r\n", "b.asm", "b.asm"},
    {"SaveAsTarget", "mov a,#1\r\n",
     {{Step::Open, "a.asm"}, {Step::SaveAs, "b.asm"}},
     "b.asm", canonicalMov.constData(), "b.asm", "b.asm"},
    {"SaveAsCancelledWritesNothing", "x\r\n",
     {{Step::Open, "a.asm"}, {Step::Type, "y"}, {Step::SaveAs, "-"}},
     "a.asm", "x\r\n", "a.asm", "a.asm"},
    {"UntitledSaveCancelledStaysUntitled", nullptr,
     {{Step::New}, {Step::Type, "nop"}, {Step::Save, "-"}},
     "a.asm", nullptr, "", ""},
    {"OpenEditCloseYesAddsOneEmptyLine", "x\r\n",
     {{Step::Open, "a.asm"}, {Step::Type, "y"}, {Step::Close, "", Answer::Yes}},
     "a.asm", "yx\r\n\r\n", nullptr, "a.asm"},
    {"TwoCyclesAddTwoEmptyLines", "x\r\n",
     {{Step::Open, "a.asm"}, {Step::Type, "y"}, {Step::Close, "", Answer::Yes},
      {Step::Open, "a.asm"}, {Step::Type, "y"}, {Step::Close, "", Answer::Yes}},
     "a.asm", "yyx\r\n\r\n\r\n", nullptr, "a.asm"},
    {"OpenEditCloseNoKeepsTheFile", "x\r\n",
     {{Step::Open, "a.asm"}, {Step::Type, "y"}, {Step::Close, "", Answer::No}},
     "a.asm", "x\r\n", nullptr, "a.asm"},
    {"UntitledCloseYesWritesUnformattedAndKeepsPath", nullptr,
     {{Step::New}, {Step::Type, "mov a,#1"}, {Step::Close, "c.asm", Answer::Yes}},
     "c.asm", "mov a,#1\r\n", nullptr, "c.asm"},
    {"OpenOfAnotherExtensionDoesNothing", "x\r\n",
     {{Step::Open, "a.txt"}},
     "a.asm", "x\r\n", nullptr, ""},
    {"OpenOfMixedCaseExtensionDoesNothing", "x\r\n",
     {{Step::Open, "a.Asm"}},
     "a.asm", "x\r\n", nullptr, ""},
    {"SaveAfterSaveAsWritesTheNewPath", "mov a,#1\r\n",
     {{Step::Open, "a.asm"}, {Step::SaveAs, "b.asm"}, {Step::Type, ";"}, {Step::Save}},
     "b.asm", "\t;\tMOV\tA,#1\r\n\tEND\r\n\r\n", "b.asm", "b.asm"},
};

INSTANTIATE_TEST_SUITE_P(Rows, DocumentStates, ::testing::ValuesIn(docRows),
                         [](const auto& i) { return std::string(i.param.name); });

// Every line end (CRLF, CR, LF, none) must load as CRLF. The loaded file is unmodified, with
// ChangeCount at 2, and exactly one open request with these fields.
TEST_F(ShellTest, OpenOfUpperCaseExtensionLoadsEveryLineWithCrLf)
{
    write(path("x.ASM"), "a\r\nb\rc\nd");
    openFile(path("x.ASM"));
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(box()->Text(), QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
    EXPECT_EQ(Module1::ChangeCount, 2);
    EXPECT_FALSE(Module1::SourceModified);
    ASSERT_EQ(scripted().openRequests.size(), 1);
    const platform::FileRequest& r = scripted().openRequests.front();
    EXPECT_EQ(r.title, QStringLiteral("打开"));
    EXPECT_EQ(r.filter, QStringLiteral("Text Files (*.asm)|*.asm"));
    EXPECT_EQ(r.defaultExt, QStringLiteral("asm"));
    EXPECT_TRUE(r.mustExist);
}

TEST_F(ShellTest, OpenOfAnUnreadableFileOpensNothing)
{
    // The file was never written, so openFile points at a missing file; no editor and no message
    // box must result.
    openFile(path("gone.asm"));
    EXPECT_EQ(editor(), nullptr);
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST_F(ShellTest, SaveShowsTheCanonicalLinesAndRestartsTheUndoHistory)
{
    write(path("a.asm"), "loop: mov a , b\r\n");
    openFile(path("a.asm"));
    type("x");
    type("y");
    // Two snapshots after opening plus one for each type call.
    ASSERT_EQ(Module1::UndoStack.size(), 4);
    // Typing at the caret gave "xyloop: mov a , b\r\n"; saving rewrites it in canonical form and
    // shows that text in the box.
    frame().save2_Click();
    EXPECT_EQ(box()->Text(), QStringLiteral("XYLOOP:\tMOV\tA\t,B\r\n\tEND\r\n\r\n"));
    // The history restarts with two entries, an empty one and the saved text, and undo and redo
    // are both disabled.
    ASSERT_EQ(Module1::UndoStack.size(), 2);
    EXPECT_TRUE(Module1::UndoStack[0].Text.isEmpty());
    EXPECT_EQ(Module1::UndoStack[1].Text, box()->Text());
    EXPECT_TRUE(Module1::RedoStack.isEmpty());
    EXPECT_TRUE(Module1::UndoRecording);
    EXPECT_FALSE(frame().isCommandEnabled("undo"));
    EXPECT_FALSE(frame().isCommandEnabled("redo2"));
    // A titled Save writes to the document path without asking for a file.
    EXPECT_TRUE(scripted().saveRequests.isEmpty());
}

TEST_F(ShellTest, SaveAsDialogProposesTheDocumentPath)
{
    write(path("a.asm"), "nop\r\n");
    openFile(path("a.asm"));
    // The queued nullopt cancels the dialog; only the request it was opened with is inspected.
    scripted().files.push_back(std::nullopt);
    frame().saveas1_Click();
    ASSERT_EQ(scripted().saveRequests.size(), 1);
    const platform::FileRequest& r = scripted().saveRequests.front();
    EXPECT_EQ(r.title, QStringLiteral("另存为"));
    EXPECT_EQ(r.filter, QStringLiteral("Text Files (*.asm)|*.asm|All Files (*.*)|*.*"));
    EXPECT_EQ(r.defaultExt, QStringLiteral("asm"));
    EXPECT_TRUE(r.overwritePrompt);
    EXPECT_EQ(r.proposedName, path("a.asm"));
}

TEST_F(ShellTest, UntitledSaveCancelledKeepsUndoButEmptiesRedo)
{
    frame().new2_Click();
    type("ab");
    // A stray redo entry is planted to show that a cancelled untitled save empties the redo stack
    // while the three undo snapshots stay.
    Module1::RedoStack.append(UndoElement{});
    scripted().files.push_back(std::nullopt);
    frame().save1_Click();
    EXPECT_EQ(Module1::UndoStack.size(), 3);
    EXPECT_TRUE(Module1::RedoStack.isEmpty());
    EXPECT_TRUE(Module1::UndoRecording);
    EXPECT_EQ(box()->Text(), QStringLiteral("ab"));
}

// --- Saves that cannot write ---------------------------------------------------

TEST_F(ShellTest, FailedSaveReportsAndKeepsTextTitleAndRecording)
{
    write(path("a.asm"), "nop\r\n");
    openFile(path("a.asm"));
    type("x");
    // The document path is pointed into a missing folder, so the write fails. The caption still
    // names a.asm, and the original file keeps its bytes.
    frame().DocumentPath = path("missing/a.asm");
    frame().save1_Click();
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_TRUE(scripted().messages.front().text.startsWith(QStringLiteral("文件保存失败：")));
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(box()->Text(), QStringLiteral("xnop\r\n"));
    EXPECT_EQ(editor()->Caption(), QStringLiteral("源程序编辑    ") + path("a.asm"));
    EXPECT_TRUE(Module1::UndoRecording);
    EXPECT_TRUE(Module1::SourceModified);
    EXPECT_EQ(bytes(path("a.asm")), QByteArray("nop\r\n"));
}

TEST_F(ShellTest, FailedSaveAsReportsAndChangesNothing)
{
    write(path("a.asm"), "nop\r\n");
    openFile(path("a.asm"));
    type("x");
    // Save As to a folder that does not exist must report once and leave caption, path, text and
    // modified flag as they were.
    scripted().files.push_back(path("missing/b.asm"));
    frame().saveas1_Click();
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(editor()->Caption(), QStringLiteral("源程序编辑    ") + path("a.asm"));
    EXPECT_EQ(frame().DocumentPath, path("a.asm"));
    EXPECT_EQ(box()->Text(), QStringLiteral("xnop\r\n"));
    EXPECT_TRUE(Module1::SourceModified);
}

TEST_F(ShellTest, TextThatGbkCannotHoldIsNotSaved)
{
    write(path("a.asm"), "nop\r\n");
    openFile(path("a.asm"));
    // A character outside GBK is inserted; the save is refused with one message, and the file and
    // box keep their contents.
    box()->setSelText(QStringLiteral("\U0001F600"));
    frame().save1_Click();
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(bytes(path("a.asm")), QByteArray("nop\r\n"));
    EXPECT_TRUE(box()->Text().startsWith(QStringLiteral("\U0001F600")));
}

// --- Bytes GBK cannot decode ----------------------------------------------------

// A canonical file whose comments hold single-byte Vietnamese text (E0H
// before a blank, 80H, FFH, a lead byte at the end of a line).
const QByteArray vietnamese("\tMOV\tA,#1\t;\xE0\tXIN\t\x80\xFF\r\n\tNOP\t;\xB0\r\n\tEND\r\n\r\n");

TEST_F(ShellTest, OpenThenSaveWithoutAnEditGivesTheSameBytes)
{
    write(path("v.asm"), vietnamese);
    openFile(path("v.asm"));
    ASSERT_NE(editor(), nullptr);
    // A byte GBK cannot decode is loaded as textfile::rawByteChar of that byte, so it can be
    // written back unchanged.
    EXPECT_TRUE(box()->Text().contains(textfile::rawByteChar(0xE0)));
    frame().save1_Click();
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(bytes(path("v.asm")), vietnamese);
}

TEST_F(ShellTest, EditingAnotherLineKeepsTheBytesAndDeletingAGlyphDeletesItsByte)
{
    write(path("v.asm"), vietnamese);
    openFile(path("v.asm"));
    // A new first line, typed.
    box()->setSelStart(0);
    // Inserted at offset 0, the new line is reformatted to "START:\tNOP\r\n", while the rest is
    // saved byte for byte.
    type("start: nop\r");
    frame().save1_Click();
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(bytes(path("v.asm")), "START:\tNOP\r\n" + vietnamese);

    // The 80H glyph selected and deleted: that byte alone goes.
    const int at = int(box()->Text().indexOf(textfile::rawByteChar(0x80)));
    ASSERT_GE(at, 0);
    box()->setSelStart(at);
    box()->setSelLength(1);
    QTest::keyClick(box(), Qt::Key_Delete);
    frame().save1_Click();
    QByteArray expected = "START:\tNOP\r\n" + vietnamese;
    // The prefix holds no 80H byte, so indexOf finds the one inside vietnamese.
    expected.remove(expected.indexOf('\x80'), 1);
    EXPECT_EQ(bytes(path("v.asm")), expected);
}

TEST_F(ShellTest, RewrittenOnSaveTheBytesStayWhereTheyStood)
{
    // A non-canonical LF file with the same raw bytes is rewritten to exactly vietnamese, so each
    // raw byte stays in its comment.
    write(path("v.asm"), "mov a,#1 ; \xE0 xin \x80\xFF\nnop ;\xB0\n");
    openFile(path("v.asm"));
    frame().save1_Click();
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(bytes(path("v.asm")), vietnamese);
}

TEST_F(ShellTest, ChineseCommentsRoundTripAsBefore)
{
    // Text GBK can hold is encoded to GBK up front and must read back and save to the very same
    // bytes.
    const QByteArray chinese = textfile::encodeGbk(QStringLiteral("开始:\t传送\tA,#1\t;中文注释\r\n\t结束\r\n\r\n"));
    write(path("c.asm"), chinese);
    openFile(path("c.asm"));
    EXPECT_TRUE(box()->Text().contains(QStringLiteral("中文注释")));
    frame().save1_Click();
    EXPECT_EQ(bytes(path("c.asm")), chinese);
}

// Each such byte shows as a glyph of the program's own raw-byte font, in
// the font the box starts with and in one the user picks.
TEST_F(ShellTest, RawBytesShowInTheRawByteFont)
{
    write(path("v.asm"), vietnamese);
    openFile(path("v.asm"));
    // Lays out the single raw-byte character in the box's current font and returns the family of
    // the first glyph run's raw font, or an empty string when nothing was laid out.
    const auto fontOfByte = [] {
        QTextLayout layout(QString(textfile::rawByteChar(0xE0)), box()->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        return runs.isEmpty() ? QString() : runs.front().rawFont().familyName();
    };
    EXPECT_EQ(fontOfByte(), platform::RawByteFontFamily);
    // After a font change the box reports the new family, yet the raw byte must still be drawn
    // from the raw-byte font.
    box()->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 14));
    EXPECT_EQ(box()->font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(fontOfByte(), platform::RawByteFontFamily);
}

// Wherever the disk fills up during a Save, the file stays as it was and
// the failure is reported, or the laid-out text is saved whole.
TEST_F(ShellTest, FullDiskDuringSaveKeepsTheOldFileOrSavesItWhole)
{
    const QByteArray old("nop ; first\r\n");
    write(path("a.asm"), old);
    openFile(path("a.asm"));
    // Inserted at the caret before the old line, so the saved form has the MOV line first.
    box()->setSelText(QStringLiteral("mov a,#1\r\n"));
    const QByteArray whole("\tMOV\tA,#1\r\n\tNOP\t;FIRST\r\n\tEND\r\n\r\n");
    bool saved = false;
    // Disk room grows one byte at a time from 0 until the first save succeeds; success must come
    // only at room == whole.size().
    for (qint64 room = 0; room <= whole.size() && !saved; ++room) {
        scripted().messages.clear();
        textfile::simulateDiskRoom(room);
        frame().save1_Click();
        // Unlimited room is restored at once, so the checks and later saves are not limited.
        textfile::simulateDiskRoom(-1);
        // After each attempt the folder must hold a.asm alone, so a failed save leaves no other
        // file behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("a.asm")});
        saved = scripted().messages.isEmpty();
        if (saved) {
            EXPECT_EQ(bytes(path("a.asm")), whole) << room;
            EXPECT_EQ(room, whole.size());
            EXPECT_EQ(box()->Text(), QString::fromLatin1(whole));
        } else {
            ASSERT_EQ(scripted().messages.size(), 1) << room;
            // The failure text is the prefix followed by the path in native separators.
            EXPECT_EQ(scripted().messages.front().text,
                      QStringLiteral("文件保存失败：") + QDir::toNativeSeparators(path("a.asm")));
            ASSERT_EQ(bytes(path("a.asm")), old) << room;
            EXPECT_TRUE(Module1::SourceModified);
        }
    }
    EXPECT_TRUE(saved);
}

// --- Close prompt matrix -------------------------------------------------------

struct PromptRow {
    const char* name;
    bool titled;
    // Each typed character is 'k', so e.g. one key on "nop\r\n" gives "knop\r\n".
    int keys;                      // characters typed before closing
    std::optional<Answer> answer;  // nullopt: no question expected
    bool dialogCancelled;          // untitled Yes: the Save dialog
    bool unwritable;               // the chosen or document path cannot be written
    bool closed;
    const char* written;           // content of the saved file, nullptr: unchanged
};

class ClosePrompt : public ShellTest, public ::testing::WithParamInterface<PromptRow> {};

TEST_P(ClosePrompt, AnswersDecideSaveAndClose)
{
    const PromptRow& r = GetParam();
    const QByteArray original("nop\r\n");
    // Titled rows open t.asm but then redirect DocumentPath to target. For unwritable rows the
    // save then fails while t.asm still exists.
    const QString target = r.unwritable ? path("missing/t.asm") : path("t.asm");
    if (r.titled) {
        write(path("t.asm"), original);
        openFile(path("t.asm"));
        frame().DocumentPath = target;
    } else {
        frame().new2_Click();
    }
    type(QString(r.keys, QLatin1Char('k')));
    const QString textBefore = box()->Text();
    const QString captionBefore = editor()->Caption();
    const bool undoBefore = frame().isCommandEnabled("undo");
    if (r.answer)
        scripted().answers.push_back(*r.answer);
    // Only an untitled Yes opens the Save dialog, so only that case queues a file, or nullopt for
    // a cancelled dialog.
    if (!r.titled && r.answer == Answer::Yes)
        scripted().files.push_back(r.dialogCancelled ? std::optional<QString>() : target);

    const bool closed = wm().unload(QString::fromLatin1(editForm::Name));

    EXPECT_EQ(closed, r.closed);
    EXPECT_EQ(editor() == nullptr, r.closed);
    if (r.answer) {
        ASSERT_GE(scripted().messages.size(), 1);
        const platform::MessageRequest& q = scripted().messages.front();
        EXPECT_EQ(q.text, r.titled ? QStringLiteral("源程序已修改，重新保存吗？")
                                   : QStringLiteral("源程序未保存，现在保存吗？"));
        EXPECT_EQ(q.buttons, platform::Buttons::YesNoCancel);
        EXPECT_EQ(q.icon, platform::Icon::Question);
        EXPECT_TRUE(q.title.isEmpty());
    } else {
        EXPECT_TRUE(scripted().messages.isEmpty());
    }
    // At most two messages: the question when an answer is expected, plus one failure report when
    // the path is unwritable.
    EXPECT_EQ(scripted().messages.size(), (r.answer ? 1 : 0) + (r.unwritable ? 1 : 0));
    // A written file must be at target, and DocumentPath must follow it even after the editor has
    // closed; e.g. TitledChangedYes gives "knop\r\n\r\n".
    if (r.written) {
        EXPECT_EQ(bytes(target), QByteArray(r.written));
        EXPECT_EQ(frame().DocumentPath, target);
    } else if (r.titled) {
        EXPECT_EQ(bytes(path("t.asm")), original);
    } else {
        EXPECT_FALSE(QFile::exists(target));
    }
    if (r.closed) {
        EXPECT_TRUE(noDocumentState());
        EXPECT_FALSE(Module1::UndoRecording);
        EXPECT_TRUE(Module1::UndoStack.isEmpty());
        EXPECT_FALSE(frame().isCommandEnabled("undo"));
    } else {
        // An editor kept open must be left exactly as before the close attempt, and its Text2 must
        // still be empty.
        EXPECT_EQ(box()->Text(), textBefore);
        EXPECT_EQ(editor()->Caption(), captionBefore);
        EXPECT_EQ(frame().isCommandEnabled("undo"), undoBefore);
        EXPECT_TRUE(documentOpenState());
        EXPECT_TRUE(editor()->Text2->text().isEmpty());
    }
    if (!r.titled && r.answer == Answer::Yes) {
        ASSERT_EQ(scripted().saveRequests.size(), 1);
        const platform::FileRequest& d = scripted().saveRequests.front();
        EXPECT_TRUE(d.title.isEmpty());
        // The close-prompt Save dialog offers .asm files only, unlike Save As, which also lists
        // all files.
        EXPECT_EQ(d.filter, QStringLiteral("Text Files (*.asm)|*.asm"));
        EXPECT_EQ(d.defaultExt, QStringLiteral("asm"));
        EXPECT_TRUE(d.overwritePrompt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, ClosePrompt,
    ::testing::Values(
        PromptRow{"UntitledUnchangedYes", false, 0, Answer::Yes, false, false, true, "\r\n"},
        PromptRow{"UntitledChangedYes", false, 2, Answer::Yes, false, false, true, "kk\r\n"},
        PromptRow{"UntitledYesDialogCancelled", false, 2, Answer::Yes, true, false, false, nullptr},
        PromptRow{"UntitledYesUnwritable", false, 2, Answer::Yes, false, true, false, nullptr},
        PromptRow{"UntitledUnchangedNo", false, 0, Answer::No, false, false, true, nullptr},
        PromptRow{"UntitledChangedNo", false, 2, Answer::No, false, false, true, nullptr},
        PromptRow{"UntitledUnchangedCancel", false, 0, Answer::Cancel, false, false, false, nullptr},
        PromptRow{"UntitledChangedCancel", false, 2, Answer::Cancel, false, false, false, nullptr},
        PromptRow{"TitledUnchanged", true, 0, std::nullopt, false, false, true, nullptr},
        PromptRow{"TitledChangedYes", true, 1, Answer::Yes, false, false, true, "knop\r\n\r\n"},
        PromptRow{"TitledChangedYesUnwritable", true, 1, Answer::Yes, false, true, false, nullptr},
        PromptRow{"TitledChangedNo", true, 1, Answer::No, false, false, true, nullptr},
        PromptRow{"TitledChangedCancel", true, 1, Answer::Cancel, false, false, false, nullptr}),
    [](const auto& i) { return std::string(i.param.name); });

// The tools dialog closes the editor when it loads.
struct ToolsStandIn : FormBase {
    // A form whose load unloads each window that WindowManager::closesOnLoad names for it; the
    // editor is expected among them.
    static constexpr const char* Name = "zhform";
    ToolsStandIn() : FormBase(QString::fromLatin1(Name)) {}
    void Form_Load() override
    {
        wm().unloadEach(WindowManager::closesOnLoad(QString::fromLatin1(Name)));
    }
};

TEST_F(ShellTest, CancelKeepsTheEditorBesideAWindowThatClosesIt)
{
    // The typed text makes the editor ask on close, and the queued Cancel is the answer to that
    // question.
    frame().new2_Click();
    type("abc");
    scripted().answers.push_back(Answer::Cancel);
    wm().form<ToolsStandIn>();
    EXPECT_TRUE(wm().isLoaded("zhform"));
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(box()->Text(), QStringLiteral("abc"));
}

// --- Hand-over of generated source --------------------------------------------

TEST_F(ShellTest, GeneratedSourceOpensTitledAndUnformatted)
{
    // The generated file uses CR alone and lowercase; OpenGeneratedFile must show it with CRLF,
    // unformatted, titled, and without touching the file.
    write(path("gen.asm"), "\tmov a,#1\r\tnop\r");
    editForm* e = editForm::OpenGeneratedFile(path("gen.asm"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Caption(), QStringLiteral("源程序编辑    ") + path("gen.asm"));
    EXPECT_EQ(box()->Text(), QStringLiteral("\tmov a,#1\r\n\tnop\r\n"));
    EXPECT_EQ(frame().DocumentPath, path("gen.asm"));
    EXPECT_TRUE(documentOpenState());
    // The same ChangeCount and undo depth as a normal open, and not modified.
    EXPECT_EQ(Module1::ChangeCount, 2);
    EXPECT_FALSE(Module1::SourceModified);
    EXPECT_EQ(Module1::UndoStack.size(), 2);
    EXPECT_EQ(bytes(path("gen.asm")), QByteArray("\tmov a,#1\r\tnop\r"));
}

struct HandOverRow {
    const char* name;
    Answer answer;
    bool handedOver;
};

class HandOverOverModifiedDocument : public ShellTest,
                                     public ::testing::WithParamInterface<HandOverRow> {};

TEST_P(HandOverOverModifiedDocument, AsksAgainAndCancelAbandons)
{
    const HandOverRow& r = GetParam();
    write(path("a.asm"), "nop\r\n");
    write(path("gen.asm"), "\tRET\r\n");
    openFile(path("a.asm"));
    // The edit makes a.asm modified, so the close below asks and the queued Cancel keeps the
    // editor.
    type("x");
    // The editor survived the prompt of an earlier closing.
    scripted().answers.push_back(Answer::Cancel);
    wm().unload(QString::fromLatin1(editForm::Name));
    scripted().answers.push_back(r.answer);
    // The hand-over asks again, which makes two messages in all. Yes saves a.asm, No discards the
    // edit, and Cancel returns nullptr and keeps the modified document.
    editForm* e = editForm::OpenGeneratedFile(path("gen.asm"));
    EXPECT_EQ(scripted().messages.size(), 2);
    EXPECT_EQ(e != nullptr, r.handedOver);
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(QFile::exists(path("gen.asm")));
    if (r.handedOver) {
        EXPECT_EQ(box()->Text(), QStringLiteral("\tRET\r\n"));
        EXPECT_EQ(frame().DocumentPath, path("gen.asm"));
        EXPECT_FALSE(Module1::SourceModified);
    } else {
        EXPECT_EQ(box()->Text(), QStringLiteral("xnop\r\n"));
        EXPECT_EQ(editor()->Caption(), QStringLiteral("源程序编辑    ") + path("a.asm"));
        EXPECT_EQ(frame().DocumentPath, path("a.asm"));
        EXPECT_TRUE(Module1::SourceModified);
    }
    EXPECT_EQ(bytes(path("a.asm")),
              r.answer == Answer::Yes ? QByteArray("xnop\r\n\r\n") : QByteArray("nop\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Answers, HandOverOverModifiedDocument,
                         ::testing::Values(HandOverRow{"Yes", Answer::Yes, true},
                                           HandOverRow{"No", Answer::No, true},
                                           HandOverRow{"Cancel", Answer::Cancel, false}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
