// Undo and redo over the editor's snapshots: the difference step for pure
// insertions and deletions, whole-text restoring after replacing edits,
// the command groups and the history's lifecycle.

#include <QLineEdit>
#include <QRandomGenerator>
#include <functional>

#include "ShellFixture.h"
#include "support/Rows.h"

using namespace shelltest;

namespace {

using rows::PrintTo;

// The helpers below drive the editor the way a user would, by triggering the main window's named
// commands or by setting the editor box's caret and selection.
MDIForm1& mainWindow()
{
    return *MDIForm1::instance();
}
void undo()
{
    mainWindow().trigger(QStringLiteral("undo"));
}
void redo()
{
    mainWindow().trigger(QStringLiteral("redo"));
}
void caret(int pos)
{
    box()->setSelStart(pos);
}
// The start is set before the length, so the length counts from the new start. For example,
// select(6, 5) covers the five characters from index 6.
void select(int start, int length)
{
    box()->setSelStart(start);
    box()->setSelLength(length);
}
void key(Qt::Key k)
{
    QTest::keyClick(box(), k);
}
void paste(const char* text)
{
    // Straight to the handler: the paste command follows the clipboard only
    // at the editor's next refresh.
    scripted().clipboard = QString::fromUtf8(text);
    mainWindow().paste1_Click();
}

// One scripted case: how the document is opened, the steps to run, and the text, selection and
// enabled state of undo and redo expected afterwards.
struct UndoRow {
    const char* name;
    const char* document;   // opened from a file; nullptr: a new document
    std::function<void()> ops;
    const char* text;
    int selStart;
    int selLength;
    // Each flag is checked against both commands of its pair, "undo"/"undo2" or "redo"/"redo2", so
    // the two must always agree.
    bool undoOn;
    bool redoOn;
};

// Gives gtest a way to print the row by its name alone, since the std::function member has no
// printer of its own.
void PrintTo(const UndoRow& r, std::ostream* os)
{
    *os << r.name;
}

class UndoRedo : public ShellTest, public ::testing::WithParamInterface<UndoRow> {};

// Opens the row's document, either from a file or as a new one, runs its steps, then checks the
// text, the selection, both command pairs, the recording flag and the newest snapshot.
TEST_P(UndoRedo, Script)
{
    const UndoRow& r = GetParam();
    if (r.document) {
        write(path("u.asm"), r.document);
        openFile(path("u.asm"));
    } else {
        frame().new2_Click();
    }
    ASSERT_NE(box(), nullptr);
    r.ops();
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->Text(), QString::fromUtf8(r.text));
    EXPECT_EQ(box()->SelStart(), r.selStart);
    EXPECT_EQ(box()->SelLength(), r.selLength);
    EXPECT_EQ(frame().isCommandEnabled("undo"), r.undoOn);
    EXPECT_EQ(frame().isCommandEnabled("undo2"), r.undoOn);
    EXPECT_EQ(frame().isCommandEnabled("redo"), r.redoOn);
    EXPECT_EQ(frame().isCommandEnabled("redo2"), r.redoOn);
    // Every script must end with recording switched back on, whatever mix of undo and redo it ran.
    EXPECT_TRUE(Module1::UndoRecording);
    // The editor always shows the newest snapshot of the history.
    ASSERT_FALSE(Module1::UndoStack.isEmpty());
    EXPECT_EQ(Module1::UndoStack.last().Text, box()->Text());
}

const UndoRow undoRows[] = {
    {"OpenedDocumentHasNothingToUndo", "MOV A\r\n", [] {}, "MOV A\r\n", 0, 0, false, false},
    {"TypedCharacterIsRemoved", "MOV A\r\n",
     [] {
         // Typing "x" at 3 gives "MOVx A". Undo restores the opened text with the caret back at 3.
         // Undo is then off because only the opened snapshot remains.
         caret(3);
         type("x");
         undo();
     },
     "MOV A\r\n", 3, 0, false, true},
    {"RedoReinsertsWithCaretAfter", "MOV A\r\n",
     [] {
         caret(3);
         type("x");
         undo();
         redo();
     },
     "MOVx A\r\n", 4, 0, true, false},
    {"DeletedWordComesBackSelected", "HELLO WORLD\r\n",
     [] {
         // Deleting "WORLD" (6, 5) and undoing restores those five characters and selects them
         // again.
         select(6, 5);
         key(Qt::Key_Delete);
         undo();
     },
     "HELLO WORLD\r\n", 6, 5, false, true},
    {"RedoOfDeletedWord", "HELLO WORLD\r\n",
     [] {
         select(6, 5);
         key(Qt::Key_Delete);
         undo();
         redo();
     },
     "HELLO \r\n", 6, 0, true, false},
    {"DeletedSingleCharacterLeavesCaretAfterIt", "ABC\r\n",
     [] {
         // Backspace at 2 removes "B". After undo the caret stands at 2, just after the restored
         // character, with nothing selected.
         caret(2);
         key(Qt::Key_Backspace);
         undo();
     },
     "ABC\r\n", 2, 0, false, true},
    {"EnterIsRemoved", "AB\r\n",
     [] {
         caret(1);
         key(Qt::Key_Return);
         undo();
     },
     "AB\r\n", 1, 0, false, true},
    {"RedoOfEnterLeavesCaretAfterLineEnd", "AB\r\n",
     [] {
         // Return at 1 inserts "\r\n", giving "A\r\nB\r\n". Redo places the caret at 1 + 2 = 3,
         // after the line end.
         caret(1);
         key(Qt::Key_Return);
         undo();
         redo();
     },
     "A\r\nB\r\n", 3, 0, true, false},
    {"DeletedLineEndComesBackCaretAfterIt", "A\r\nB\r\n",
     [] {
         caret(3);
         key(Qt::Key_Backspace);
         undo();
     },
     "A\r\nB\r\n", 3, 0, false, true},
    {"LineEndDeletedForwardComesBack", "A\r\nB\r\n",
     [] {
         // Delete at 1 removes the line end ahead of the caret. Undo still leaves the caret at 3,
         // after the restored "\r\n", and not at 1 where the key was pressed.
         caret(1);
         key(Qt::Key_Delete);
         undo();
     },
     "A\r\nB\r\n", 3, 0, false, true},
    {"CutWordComesBackSelected", "MOV A,#1\r\n",
     [] {
         select(4, 4);
         mainWindow().cut1_Click();
         undo();
     },
     "MOV A,#1\r\n", 4, 4, false, true},
    {"UndoStepsBackThroughEveryKey", "X\r\n",
     [] {
         // Each key makes its own snapshot. After "abc", two undos leave "Xa" with the caret at 2,
         // and both commands stay on.
         caret(1);
         type("abc");
         undo();
         undo();
     },
     "Xa\r\n", 2, 0, true, true},
    {"UndoAllThenRedoAll", "X\r\n",
     [] {
         caret(1);
         type("abc");
         undo();
         undo();
         undo();
         redo();
         redo();
         redo();
     },
     "Xabc\r\n", 4, 0, true, false},
    // Replacing edits: the older text comes back whole, caret at its own
    // recorded position.
    {"TypingOverOneCharacterIsUndone", "ABC\r\n",
     [] {
         // Typing D at 3 gives "ABCD", with the caret recorded at 4. Replacing "B" with "x" gives
         // "AxCD". Undo brings back "ABCD" whole with the caret at 4. Redo gives "AxCD" with the
         // caret at 2.
         caret(3);
         type("D");
         select(1, 1);
         type("x");
         undo();
     },
     "ABCD\r\n", 4, 0, true, true},
    {"TypingOverOneCharacterIsRedone", "ABC\r\n",
     [] {
         caret(3);
         type("D");
         select(1, 1);
         type("x");
         undo();
         redo();
     },
     "AxCD\r\n", 2, 0, true, false},
    {"LongerPasteOverWordIsUndone", "MOV A,#1\r\n",
     [] {
         // The ten digits replace "A,#1", four characters. Undo restores the opened text with its
         // recorded caret, 0. Redo puts the caret at 4 + 10 = 14.
         select(4, 4);
         paste("0123456789");
         undo();
     },
     "MOV A,#1\r\n", 0, 0, false, true},
    {"LongerPasteOverWordIsRedone", "MOV A,#1\r\n",
     [] {
         select(4, 4);
         paste("0123456789");
         undo();
         redo();
     },
     "MOV 0123456789\r\n", 14, 0, true, false},
    {"ShorterPasteOverLinesIsUndone", "LINE1\r\nLINE2\r\n",
     [] {
         // Index 14 is the end of "LINE1\r\nLINE2\r\n". After typing "Z", select(2, 8) covers
         // "NE1\r\nLIN", and "q" replaces it, giving "LIqE2\r\nZ". Undo returns the caret to 15,
         // after "Z". Redo puts it at 3.
         caret(14);
         type("Z");
         select(2, 8);
         paste("q");
         undo();
     },
     "LINE1\r\nLINE2\r\nZ", 15, 0, true, true},
    {"ShorterPasteOverLinesIsRedone", "LINE1\r\nLINE2\r\n",
     [] {
         caret(14);
         type("Z");
         select(2, 8);
         paste("q");
         undo();
         redo();
     },
     "LIqE2\r\nZ", 3, 0, true, false},
    // A change that left the caret at the start (a program setting the
    // whole text): the computed positions fall before the text.
    {"CaretBeforeInsertedTextIsClamped", "AB\r\n",
     [] {
         // setText replaces the whole text and leaves the caret at 0. Undo and redo both end with
         // the caret at 0.
         box()->setText(QStringLiteral("ABCDEF\r\n"));
         undo();
     },
     "AB\r\n", 0, 0, false, true},
    {"CaretBeforeInsertedTextRedo", "AB\r\n",
     [] {
         box()->setText(QStringLiteral("ABCDEF\r\n"));
         undo();
         redo();
     },
     "ABCDEF\r\n", 0, 0, true, false},
    {"FirstCharacterOfNewDocumentCannotBeUndone", nullptr, [] { type("a"); }, "a", 1, 0,
     false, false},
    {"SecondCharacterOfNewDocumentIsUndone", nullptr,
     [] {
         // In a new document the first typed character cannot be undone, but the second can. Undo
         // of "ab" leaves "a" with undo off.
         type("ab");
         undo();
     },
     "a", 1, 0, false, true},
    {"TypingAfterUndoEmptiesRedo", "X\r\n",
     [] {
         // Typing after an undo drops the redo branch. "Xab" becomes "Xa" after undo, then "Xac",
         // and redo turns off.
         caret(1);
         type("ab");
         undo();
         type("c");
     },
     "Xac\r\n", 3, 0, true, false},
    {"UndoDisabledIsNotRun", "X\r\n",
     [] {
         // The second undo arrives with undo disabled and changes neither the text nor the caret.
         caret(1);
         type("a");
         undo();
         undo();
     },
     "X\r\n", 1, 0, false, true},
    {"CancelledSaveOfNewDocumentKeepsUndoEmptiesRedo", nullptr,
     [] {
         type("abc");
         undo();
         // A null file answer cancels the save dialog. The history survives, so undo stays on, but
         // redo is emptied.
         scripted().files.push_back(std::nullopt);
         mainWindow().save1_Click();
     },
     "ab", 2, 0, true, false},
    {"SaveResetsHistory", "mov a,#1\r\n",
     [] {
         caret(1);
         type("x");
         // Saving rewrites the text, laying it out with tabs, in upper case and with an added END
         // line, and clears both stacks.
         mainWindow().save1_Click();
     },
     "\tMXOV\tA,#1\r\n\tEND\r\n\r\n", 0, 0, false, false},
    {"EditAfterSaveIsUndoneAgainstSavedText", "mov a,#1\r\n",
     [] {
         // The edit after saving is undone back to the rewritten, saved text, not back to the text
         // first opened.
         caret(1);
         type("x");
         undo();
         mainWindow().save1_Click();
         caret(4);
         type("q");
         undo();
     },
     "\tMOV\tA,#1\r\n\tEND\r\n\r\n", 4, 0, false, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, UndoRedo, ::testing::ValuesIn(undoRows),
                         [](const auto& i) { return std::string(i.param.name); });

// Opening gives two snapshots and typing gives three. Undo moves one snapshot to the redo stack (2
// and 1) and still counts as a change. Redo moves it back (3 and 0).
TEST_F(ShellTest, UndoAndRedoEditsCountAsChangesButRecordNothing)
{
    write(path("c.asm"), "AB\r\n");
    openFile(path("c.asm"));
    caret(2);
    type("x");
    const int count = Module1::ChangeCount;
    undo();
    EXPECT_GT(Module1::ChangeCount, count);
    EXPECT_TRUE(Module1::SourceModified);
    EXPECT_EQ(Module1::UndoStack.size(), 2);
    EXPECT_EQ(Module1::RedoStack.size(), 1);
    redo();
    EXPECT_EQ(Module1::UndoStack.size(), 3);
    EXPECT_TRUE(Module1::RedoStack.isEmpty());
}

// With recording off, the undo handler only switches recording back on. The text stays "ABx\r\n"
// and all three snapshots remain.
TEST_F(ShellTest, UndoWhileRecordingIsOffOnlySwitchesItOnAgain)
{
    write(path("c.asm"), "AB\r\n");
    openFile(path("c.asm"));
    caret(2);
    type("x");
    Module1::UndoRecording = false;
    frame().undo_Click();
    EXPECT_EQ(box()->Text(), QStringLiteral("ABx\r\n"));
    EXPECT_EQ(Module1::UndoStack.size(), 3);
    EXPECT_TRUE(Module1::UndoRecording);
}

// With no editor loaded, both handlers open nothing, leave recording on and turn all four commands
// off.
TEST_F(ShellTest, UndoAndRedoWithoutEditorOpenNothingAndSettleTheCommands)
{
    // At start the menu items are on and the buttons off.
    ASSERT_TRUE(frame().action("redo")->isEnabled());
    frame().redo_Click();
    frame().undo_Click();
    EXPECT_EQ(editor(), nullptr);
    EXPECT_TRUE(Module1::UndoRecording);
    for (const char* n : {"undo", "undo2", "redo", "redo2"})
        EXPECT_FALSE(frame().isCommandEnabled(n)) << n;
}

// The queued No answers the close prompt so the unload goes ahead. Both stacks are then empty, and
// the next file starts with two fresh snapshots.
TEST_F(ShellTest, ClosingTheEditorLeavesNoHistoryForTheNextDocument)
{
    write(path("a.asm"), "AAA\r\n");
    write(path("b.asm"), "BBB\r\n");
    openFile(path("a.asm"));
    type("xy");
    undo();
    ASSERT_TRUE(frame().isCommandEnabled("redo"));
    scripted().answers.push_back(platform::Answer::No);
    ASSERT_TRUE(wm().unload(QString::fromLatin1(editForm::Name)));
    EXPECT_TRUE(Module1::UndoStack.isEmpty());
    EXPECT_TRUE(Module1::RedoStack.isEmpty());
    openFile(path("b.asm"));
    ASSERT_EQ(Module1::UndoStack.size(), 2);
    EXPECT_EQ(Module1::UndoStack[1].Text, QStringLiteral("BBB\r\n"));
    EXPECT_FALSE(frame().isCommandEnabled("undo"));
    EXPECT_FALSE(frame().isCommandEnabled("redo"));
}

// A line edit in the window loaded by the replace command takes the focus. Undo leaves that focus
// where it is. Redo activates the main window and focuses the editor box.
TEST_F(ShellTest, RedoGivesTheEditorTheFocusUndoDoesNot)
{
    frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
    QApplication::setActiveWindow(&frame());
    write(path("f.asm"), "AB\r\n");
    openFile(path("f.asm"));
    caret(2);
    type("x");
    frame().replace2_Click();
    auto* other = wm().find(QStringLiteral("cazaozf"))->findChild<QLineEdit*>("Text1");
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(becomesActive(other->window()));
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());
    undo();
    EXPECT_TRUE(other->hasFocus());
    redo();
    ASSERT_TRUE(becomesActive(&frame()));
    EXPECT_TRUE(box()->hasFocus());
}

// Random edits, undos and redos: the editor never shows a text that the
// history does not hold, and undo walks back exactly through the texts the
// editor had.
TEST_F(ShellTest, RandomEditsUndoAndRedoOnlyEverShowRecordedTexts)
{
    write(path("r.asm"), "\tMOV\tA,#1\r\nLOOP:\tDJNZ\tR7,LOOP\r\n\tEND\r\n");
    openFile(path("r.asm"));
    // The seed is fixed, so a failing step repeats on every run.
    QRandomGenerator rng(20240611);
    // This list mirrors the undo stack after opening: an empty first entry followed by the opened
    // text. Undo never goes below index 1.
    QStringList history{QString(), box()->Text()};
    int at = 1;   // index of the shown text in history
    const QStringList pieces{"a", "Z", "\r\n", "MOV", "中", "x\r\ny", ";C"};
    for (int step = 0; step < 400; ++step) {
        const int n = box()->TextLength();
        const int what = rng.bounded(10);
        if (what < 3) {
            undo();
            if (at > 1)
                --at;
        } else if (what < 5) {
            redo();
            if (at + 1 < history.size())
                ++at;
        } else {
            // The start lies in 0..n and the length in 0..min(n - start, 6). For example, n = 10
            // with start 8 allows lengths 0 to 2.
            const int start = rng.bounded(n + 1);
            const int len = rng.bounded(std::min(n - start, 6) + 1);
            select(start, len);
            const QString before = box()->Text();
            // Values 5–6 type "a" or "Z", 7 deletes forward or back, and 8–9 paste any piece,
            // including a line break or a wide character.
            if (what < 7)
                type(pieces.at(rng.bounded(2)));
            else if (what < 8)
                key(rng.bounded(2) ? Qt::Key_Delete : Qt::Key_Backspace);
            else
                paste(pieces.at(rng.bounded(pieces.size())).toUtf8().constData());
            // Only a step that changed the text makes a snapshot. That step cuts off the redo
            // branch above the current index before appending.
            if (box()->Text() != before) {
                history.resize(at + 1);
                history.append(box()->Text());
                ++at;
            }
        }
        ASSERT_EQ(box()->Text(), history.at(at)) << "step " << step;
        // The undo stack holds exactly the texts up to the one shown.
        ASSERT_EQ(Module1::UndoStack.size(), at + 1) << "step " << step;
        ASSERT_TRUE(Module1::UndoRecording);
    }
}

} // namespace
