// Cut, Copy, Paste, Select All and the font command against the scripted
// clipboard and font dialog.

#include <functional>
#include <optional>

#include "ShellFixture.h"
#include "support/Rows.h"

using namespace shelltest;

namespace {

using rows::PrintTo;

enum class Cmd { Copy, Cut, Paste, SelectAll };

struct ClipRow {
    const char* name;
    const char* document;    // nullptr: a new, empty document
    int selStart;
    int selLength;
    bool cutCopyBefore;      // as a mouse selection left it
    const char* clipboard;   // nullptr: no text (empty or other data)
    Cmd command;
    const char* text;
    int wantStart;
    int wantLength;
    const char* wantClipboard;   // nullptr: still no text
    bool cutCopyOn;
    bool edited;             // one change counted and one snapshot recorded
};

void PrintTo(const ClipRow& r, std::ostream* os)
{
    *os << r.name;
}

class Clipboard : public ShellTest, public ::testing::WithParamInterface<ClipRow> {};

TEST_P(Clipboard, Command)
{
    const ClipRow& r = GetParam();
    if (r.document) {
        write(path("c.asm"), r.document);
        openFile(path("c.asm"));
    } else {
        frame().new2_Click();
    }
    box()->setSelStart(r.selStart);
    box()->setSelLength(r.selLength);
    frame().setGroup(G::CutCopy, r.cutCopyBefore);
    if (r.clipboard)
        scripted().clipboard = QString::fromUtf8(r.clipboard);
    else
        scripted().clipboard.reset();
    const int changes = Module1::ChangeCount;
    const qsizetype snapshots = Module1::UndoStack.size();

    switch (r.command) {
    case Cmd::Copy: frame().copy1_Click(); break;
    case Cmd::Cut: frame().cut1_Click(); break;
    case Cmd::Paste: frame().paste1_Click(); break;
    case Cmd::SelectAll: frame().selectall_Click(); break;
    }

    EXPECT_EQ(box()->Text(), QString::fromUtf8(r.text));
    EXPECT_EQ(box()->SelStart(), r.wantStart);
    EXPECT_EQ(box()->SelLength(), r.wantLength);
    if (r.wantClipboard)
        EXPECT_EQ(scripted().clipboard, std::optional<QString>(QString::fromUtf8(r.wantClipboard)));
    else
        EXPECT_FALSE(scripted().clipboard.has_value());
    for (const char* n : {"cut1", "cut2", "copy1", "copy2"})
        EXPECT_EQ(frame().isCommandEnabled(n), r.cutCopyOn) << n;
    EXPECT_EQ(Module1::ChangeCount, changes + (r.edited ? 1 : 0));
    EXPECT_EQ(Module1::UndoStack.size(), snapshots + (r.edited ? 1 : 0));
}

const ClipRow clipRows[] = {
    {"CopyReplacesNonTextData", "MOV A,#1\r\n", 4, 4, true, nullptr, Cmd::Copy, "MOV A,#1\r\n",
     4, 4, "A,#1", true, false},
    {"CopyReplacesOtherText", "MOV A,#1\r\n", 0, 3, true, "old", Cmd::Copy, "MOV A,#1\r\n", 0,
     3, "MOV", true, false},
    {"CopyAcrossLinesKeepsCrLf", "MOV A,#1\r\nNOP\r\n", 6, 5, true, nullptr, Cmd::Copy,
     "MOV A,#1\r\nNOP\r\n", 6, 5, "#1\r\nN", true, false},
    {"CopyOfCollapsedSelectionLeavesEmptyText", "MOV A,#1\r\n", 3, 0, true, "old", Cmd::Copy,
     "MOV A,#1\r\n", 3, 0, "", false, false},
    {"CutRemovesSelectionCaretAtItsStart", "MOV A,#1\r\n", 4, 4, true, nullptr, Cmd::Cut,
     "MOV \r\n", 4, 0, "A,#1", false, true},
    {"CutOfCollapsedSelectionDeletesNothing", "MOV A,#1\r\n", 3, 0, true, "old", Cmd::Cut,
     "MOV A,#1\r\n", 3, 0, "", false, false},
    {"PasteReplacesSelection", "MOV A,#1\r\n", 4, 4, false, "R0", Cmd::Paste, "MOV R0\r\n", 6,
     0, "R0", false, true},
    {"PasteInsertsAtCaret", "MOV A,#1\r\n", 0, 0, false, "X", Cmd::Paste, "XMOV A,#1\r\n", 1, 0,
     "X", false, true},
    {"PastedLfLineEndsBecomeCrLf", "NOP\r\n", 5, 0, false, "A\nB\n", Cmd::Paste,
     "NOP\r\nA\r\nB\r\n", 11, 0, "A\nB\n", false, true},
    {"PasteWithNoTextChangesNothing", "MOV A,#1\r\n", 4, 4, false, nullptr, Cmd::Paste,
     "MOV A,#1\r\n", 4, 4, nullptr, false, false},
    {"PasteWithEmptyTextChangesNothing", "MOV A,#1\r\n", 4, 4, false, "", Cmd::Paste,
     "MOV A,#1\r\n", 4, 4, "", false, false},
    {"SelectAllOnEmptyTextSelectsNothing", nullptr, 0, 0, true, nullptr, Cmd::SelectAll, "", 0,
     0, nullptr, false, false},
    {"SelectAllSelectsWholeText", "MOV A,#1\r\nNOP\r\n", 2, 0, false, nullptr, Cmd::SelectAll,
     "MOV A,#1\r\nNOP\r\n", 0, 15, nullptr, true, false},
};

INSTANTIATE_TEST_SUITE_P(Rows, Clipboard, ::testing::ValuesIn(clipRows),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ShellTest, CutEnablesPasteWhichInsertsTheTextAgain)
{
    write(path("c.asm"), "MOV A,#1\r\n");
    openFile(path("c.asm"));
    box()->setSelStart(4);
    box()->setSelLength(4);
    frame().cut1_Click();
    ASSERT_TRUE(frame().isCommandEnabled("paste1"));
    ASSERT_TRUE(frame().isCommandEnabled("paste2"));
    frame().trigger(QStringLiteral("paste2"));
    EXPECT_EQ(box()->Text(), QStringLiteral("MOV A,#1\r\n"));
    EXPECT_EQ(box()->SelStart(), 8);
}

TEST_F(ShellTest, EmptyTextCopiedDisablesPasteAtTheNextRefresh)
{
    write(path("c.asm"), "MOV A,#1\r\n");
    scripted().clipboard = QStringLiteral("old");
    openFile(path("c.asm"));
    ASSERT_TRUE(frame().isCommandEnabled("paste1"));
    frame().setGroup(G::CutCopy, true);
    frame().copy1_Click();
    moveMouse(box()->viewport(), QPoint(3, 3));
    EXPECT_FALSE(frame().isCommandEnabled("paste1"));
    EXPECT_FALSE(frame().isCommandEnabled("paste2"));
}

TEST_F(ShellTest, ClosingTheEditorDisablesCutCopyAndTheCommandsOpenNoEditor)
{
    write(path("c.asm"), "MOV A,#1\r\n");
    openFile(path("c.asm"));
    box()->setSelStart(0);
    box()->setSelLength(3);
    frame().setGroup(G::CutCopy, true);
    ASSERT_TRUE(wm().unload(QString::fromLatin1(editForm::Name)));
    for (const char* n : {"cut1", "cut2", "copy1", "copy2"})
        EXPECT_FALSE(frame().isCommandEnabled(n)) << n;

    scripted().clipboard = QStringLiteral("keep");
    frame().cut1_Click();
    frame().copy1_Click();
    frame().paste1_Click();
    frame().selectall_Click();
    frame().ZT_Click();
    frame().save1_Click();
    frame().save2_Click();
    frame().saveas1_Click();
    frame().print1_Click();
    frame().print2_Click();
    EXPECT_EQ(editor(), nullptr);
    EXPECT_TRUE(scripted().saveRequests.isEmpty());
    EXPECT_FALSE(Module1::UndoRecording);
    EXPECT_EQ(scripted().clipboard, std::optional<QString>(QStringLiteral("keep")));
    EXPECT_EQ(scripted().fontRequests, 0);
    EXPECT_TRUE(noDocumentState());
}

TEST_F(ShellTest, FontCommandTakesOverNameSizeBoldAndItalicOnly)
{
    frame().new2_Click();
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSizeF(14.25);
    chosen.setBold(true);
    chosen.setItalic(true);
    chosen.setUnderline(true);
    chosen.setStrikeOut(true);
    scripted().fonts.push_back(chosen);
    frame().trigger(QStringLiteral("ZT"));

    ASSERT_EQ(scripted().fontInitials.size(), 1);
    const QFont& first = scripted().fontInitials.front();
    EXPECT_EQ(first.family(), QStringLiteral("宋体"));
    EXPECT_DOUBLE_EQ(first.pointSizeF(), 10.5);
    EXPECT_FALSE(first.bold());
    EXPECT_FALSE(first.italic());

    const QFont now = box()->font();
    EXPECT_EQ(now.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_DOUBLE_EQ(now.pointSizeF(), 14.25);
    EXPECT_TRUE(now.bold());
    EXPECT_TRUE(now.italic());
    EXPECT_FALSE(now.underline());
    EXPECT_FALSE(now.strikeOut());
    // A font is no edit.
    EXPECT_EQ(Module1::ChangeCount, 1);

    // The next dialog opens with the current font; Cancel keeps it.
    frame().ZT_Click();
    ASSERT_EQ(scripted().fontInitials.size(), 2);
    EXPECT_EQ(scripted().fontInitials[1].family(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(scripted().fontInitials[1].bold());
    EXPECT_TRUE(scripted().fontInitials[1].italic());
    EXPECT_DOUBLE_EQ(scripted().fontInitials[1].pointSizeF(), 14.25);
    EXPECT_EQ(box()->font().family(), QStringLiteral("DejaVu Sans"));

    // A reopened editor starts with the design font again.
    scripted().answers.push_back(platform::Answer::No);
    ASSERT_TRUE(wm().unload(QString::fromLatin1(editForm::Name)));
    frame().new2_Click();
    EXPECT_EQ(box()->font().family(), QStringLiteral("宋体"));
    EXPECT_DOUBLE_EQ(box()->font().pointSizeF(), 10.5);
    EXPECT_FALSE(box()->font().bold());
}

} // namespace
