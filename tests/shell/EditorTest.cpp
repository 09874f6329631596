// The editor window: CR LF positions, change counting, caret display,
// paste refresh, the right-button menu and the window's own layout.

#include <QAction>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTextBlock>
#include <QTimer>
#include <functional>

#include "ShellFixture.h"
#include "platform/Screen.h"
#include "support/Rows.h"

using namespace shelltest;

namespace {

using rows::PrintTo;

// --- Positions in CR LF space ----------------------------------------------

struct SelRow {
    const char* name;
    const char* text;
    // Start and length are written through setSelStart and setSelLength in CR LF positions, where
    // each CR LF counts as two characters; the want fields are what the box reports back after it
    // adjusts them.
    int start;
    int length;
    int wantStart;    // SelStart read back
    int wantLength;   // SelLength read back
    const char* wantSelText;
};

class CrLfSelection : public ShellTest, public ::testing::WithParamInterface<SelRow> {};

// Start is set before length, so the rows give the length from the start the box has already
// settled on; the three read-backs are then checked against the row.
TEST_P(CrLfSelection, StartLengthAndTextCountLineEndsAsTwo)
{
    const SelRow& r = GetParam();
    RichTextBox b;
    b.setText(QString::fromUtf8(r.text));
    b.setSelStart(r.start);
    b.setSelLength(r.length);
    EXPECT_EQ(b.SelStart(), r.wantStart);
    EXPECT_EQ(b.SelLength(), r.wantLength);
    EXPECT_EQ(b.SelText(), QString::fromUtf8(r.wantSelText));
}

// In "ab\r\ncd", position 3 lies between CR and LF and reads back as 2, the line end. Start 50 is
// clamped to 6, the whole text (2+2+2), and the length becomes 0. A lone LF in "a\nb\r\nc" counts
// as one, so length 3 spans "a\nb". Each Chinese character is one position, so "中文" ends at 2.
INSTANTIATE_TEST_SUITE_P(
    Rows, CrLfSelection,
    ::testing::Values(
        SelRow{"SecondLineStart", "ab\r\ncd\r\n", 4, 2, 4, 2, "cd"},
        SelRow{"AcrossLineEnd", "ab\r\ncd\r\n", 1, 4, 1, 4, "b\r\nc"},
        SelRow{"JustTheLineEnd", "ab\r\ncd", 2, 2, 2, 2, "\r\n"},
        SelRow{"BetweenCrAndLfGoesToLineEnd", "ab\r\ncd", 3, 0, 2, 0, ""},
        SelRow{"BeyondTheEndIsClamped", "ab\r\ncd", 50, 3, 6, 0, ""},
        SelRow{"LoneLfStaysOneCharacter", "a\nb\r\nc", 0, 3, 0, 3, "a\nb"},
        SelRow{"Chinese", "中文\r\n注释", 2, 3, 2, 3, "\r\n注"}),
    [](const auto& i) { return std::string(i.param.name); });

// Text must return exactly the string that was set, and TextLength must equal its QString size: 18
// here, with each CR LF as two and the lone LF as one.
TEST_F(ShellTest, TextRoundTripsLineEndsAndCountsLength)
{
    RichTextBox b;
    const QString t = QStringLiteral("\tMOV\tA,#1\r\nx\ny\r\n\r\n");
    b.setText(t);
    EXPECT_EQ(b.Text(), t);
    EXPECT_EQ(b.TextLength(), t.size());
    EXPECT_EQ(b.document()->blockCount(), 4);
    // A lone CR is a line end and reads back as CR LF.
    b.setText(QStringLiteral("a\rb"));
    EXPECT_EQ(b.Text(), QStringLiteral("a\r\nb"));
}

// Lone LF and lone CR each become CR LF, while an existing CR LF stays one pair, so "b\r\nc" is
// not doubled.
TEST_F(ShellTest, OutsideLineEndsBecomeCrLf)
{
    EXPECT_EQ(richtext::normalizeLineEnds(QStringLiteral("a\nb\r\nc\rd\n")),
              QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
}

// The 4-character selection "b\r\nc" at 1 is replaced by the 7-character "X\r\nY\r\nZ". The caret
// lands at 1+7 = 8, just before "d", with an empty selection.
TEST_F(ShellTest, SelTextReplacesSelectionAndLeavesCaretAfterIt)
{
    RichTextBox b;
    b.setText(QStringLiteral("ab\r\ncd"));
    b.setSelStart(1);
    b.setSelLength(4);   // "b\r\nc"
    b.setSelText(QStringLiteral("X\r\nY\r\nZ"));
    EXPECT_EQ(b.Text(), QStringLiteral("aX\r\nY\r\nZd"));
    EXPECT_EQ(b.SelStart(), 8);
    EXPECT_EQ(b.SelLength(), 0);
}

// Both presses insert CR LF at the caret, which starts at 1, so it ends at 1+2+2 = 5.
TEST_F(ShellTest, EnterTypesCrLfAndShiftEnterToo)
{
    RichTextBox b;
    b.setText(QStringLiteral("ab"));
    b.setSelStart(1);
    QTest::keyClick(&b, Qt::Key_Return);
    QTest::keyClick(&b, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(b.Text(), QStringLiteral("a\r\n\r\nb"));
    EXPECT_EQ(b.SelStart(), 5);
}

// --- Change counting ----------------------------------------------------------

struct CountRow {
    const char* name;
    bool openFile;   // else New
    // act runs after the document is opened or created; changeCount and modified are the Module1
    // values expected once it returns.
    std::function<void(MDIForm1&)> act;
    int changeCount;
    bool modified;
};

class ChangeCounting : public ShellTest, public ::testing::WithParamInterface<CountRow> {};

// In these rows New starts ChangeCount at 1 and opening a file starts it at 2, and each text
// change adds one. SourceModified is true in exactly the rows whose count reaches 3: NewOneKey
// ends at 2 and is unmodified, NewTwoKeys ends at 3 and is modified.
TEST_P(ChangeCounting, CountAndModifiedFlag)
{
    const CountRow& r = GetParam();
    if (r.openFile) {
        write(path("a.asm"), "\tMOV\tA,#1\r\n\tEND\r\n\r\n");
        openFile(path("a.asm"));
    } else {
        frame().new2_Click();
    }
    ASSERT_NE(editor(), nullptr);
    r.act(frame());
    EXPECT_EQ(Module1::ChangeCount, r.changeCount);
    EXPECT_EQ(Module1::SourceModified, r.modified);
}

// Setting the same text from code still counts as a change. An empty SelText over an empty
// selection, caret moves and a font change do not. A save alone leaves the count at 2, and one key
// after it gives 3 and modified.
const CountRow countRows[] = {
    {"NewAlone", false, [](MDIForm1&) {}, 1, false},
    {"NewOneKey", false, [](MDIForm1&) { type("a"); }, 2, false},
    {"NewTwoKeys", false, [](MDIForm1&) { type("ab"); }, 3, true},
    {"OpenAlone", true, [](MDIForm1&) {}, 2, false},
    {"OpenOneKey", true, [](MDIForm1&) { type("x"); }, 3, true},
    {"OpenEnterIsOneChange", true,
     [](MDIForm1&) { QTest::keyClick(box(), Qt::Key_Return); }, 3, true},
    {"TypingOverSelectionIsOneChange", true,
     [](MDIForm1&) {
         box()->setSelStart(1);
         box()->setSelLength(3);
         type("Q");
     },
     3, true},
    {"DeleteKey", true, [](MDIForm1&) { QTest::keyClick(box(), Qt::Key_Delete); }, 3,
     true},
    {"CaretMovesAreNoChanges", true,
     [](MDIForm1&) {
         QTest::keyClick(box(), Qt::Key_Down);
         QTest::keyClick(box(), Qt::Key_End);
     },
     2, false},
    {"SameTextSetFromCodeCounts", true,
     [](MDIForm1&) { box()->setText(box()->Text()); }, 3, true},
    {"SelTextCounts", true, [](MDIForm1&) { box()->setSelText(QStringLiteral("z")); },
     3, true},
    {"EmptySelTextOverNothingIsNoChange", true,
     [](MDIForm1&) { box()->setSelText(QString()); }, 2, false},
    {"FontIsNoChange", true,
     [](MDIForm1&) { box()->setFont(QFont(QStringLiteral("DejaVu Sans"), 14)); }, 2,
     false},
    {"SaveThenNothing", true, [](MDIForm1& f) { f.save1_Click(); }, 2, false},
    {"SaveThenOneKey", true,
     [](MDIForm1& f) {
         f.save1_Click();
         type("k");
     },
     3, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, ChangeCounting, ::testing::ValuesIn(countRows),
                         [](const auto& i) { return std::string(i.param.name); });

// New pushes one empty snapshot, and "a", "b" and Return add three more. The last snapshot holds
// "ab\r\n", length 4 and caret 4, and both undo commands are enabled. With UndoRecording cleared,
// "c" still raises ChangeCount to 5 but pushes nothing.
TEST_F(ShellTest, EveryChangeRecordsOneSnapshotWhileRecording)
{
    frame().new2_Click();
    ASSERT_EQ(Module1::UndoStack.size(), 1);
    EXPECT_TRUE(Module1::UndoStack[0].Text.isEmpty());
    type("ab");
    QTest::keyClick(box(), Qt::Key_Return);
    ASSERT_EQ(Module1::UndoStack.size(), 4);
    const UndoElement& last = Module1::UndoStack.last();
    EXPECT_EQ(last.Text, QStringLiteral("ab\r\n"));
    EXPECT_EQ(last.TextLen, 4);
    EXPECT_EQ(last.SelStart, 4);
    EXPECT_TRUE(frame().isCommandEnabled("undo"));
    EXPECT_TRUE(frame().isCommandEnabled("undo2"));
    Module1::UndoRecording = false;
    type("c");
    EXPECT_EQ(Module1::UndoStack.size(), 4);
    EXPECT_EQ(Module1::ChangeCount, 5);
}

// --- Caret display ------------------------------------------------------------

struct CaretRow {
    const char* name;
    int anchor;   // CR LF positions
    int caret;
    // line and col are the 1-based values that GetCaretLineCol reports.
    int line;
    int col;
};

class CaretLineCol : public ShellTest, public ::testing::WithParamInterface<CaretRow> {};

// The selection is built on a raw QTextCursor, with CR LF positions converted by toWidget, so the
// anchor can lie after the caret as in RightToLeftAcrossLines.
TEST_P(CaretLineCol, LineOfSelectionEndColumnFromCaretLine)
{
    const CaretRow& r = GetParam();
    RichTextBox b;
    b.setText(QStringLiteral("ab\r\ncd\r\nef\r\n"));
    QTextCursor c = b.textCursor();
    c.setPosition(b.toWidget(r.anchor));
    c.setPosition(b.toWidget(r.caret), QTextCursor::KeepAnchor);
    b.setTextCursor(c);
    std::int32_t line = 0;
    std::int32_t col = 0;
    Module1::GetCaretLineCol(b, line, col);
    EXPECT_EQ(line, r.line);
    EXPECT_EQ(col, r.col);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CaretLineCol,
    ::testing::Values(CaretRow{"TextStart", 0, 0, 1, 1}, CaretRow{"EndOfFirstLine", 2, 2, 1, 3},
                      CaretRow{"ThirdLineStart", 8, 8, 3, 1},
                      CaretRow{"AfterLastLineEnd", 12, 12, 4, 1},
                      CaretRow{"LeftToRightAcrossLines", 1, 5, 2, 2},
                      // Caret on line 1 at "b", end of the selection on line 3
                      // after "e": counted from the caret's line start, with
                      // both line ends as two characters each.
                      CaretRow{"RightToLeftAcrossLines", 9, 1, 3, 10}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(ShellTest, CaretBoxesFollowKeysAndStartAtOneOne)
{
    frame().new2_Click();
    EXPECT_EQ(editor()->Text2->text(), QStringLiteral("1"));
    EXPECT_EQ(editor()->Text3->text(), QStringLiteral("1"));
    type("ab");
    QTest::keyClick(box(), Qt::Key_Return);
    type("xyz");
    EXPECT_EQ(editor()->Text2->text(), QStringLiteral("2"));
    EXPECT_EQ(editor()->Text3->text(), QStringLiteral("4"));
    // Moving the caret from code shows nothing until a key or the mouse.
    box()->setSelStart(0);
    EXPECT_EQ(editor()->Text2->text(), QStringLiteral("2"));
    moveMouse(box()->viewport(), QPoint(5, 5));
    EXPECT_EQ(editor()->Text2->text(), QStringLiteral("1"));
    EXPECT_EQ(editor()->Text3->text(), QStringLiteral("1"));
}

// --- Loading, paste refresh, menu --------------------------------------------

TEST_F(ShellTest, LoadingPlacesSizesAndSwitchesCommands)
{
    // The subwindow sits at the client origin and is 35% of the screen width in twips, at 15 twips
    // per pixel. For example, 1920 px is 28800 twips, and 0.35 × 28800 = 10080, / 15 = 672 px
    // wide.
    frame().show();
    frame().new2_Click();
    editForm* e = editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Caption(), QStringLiteral("源程序编辑"));
    ASSERT_NE(e->subWindow(), nullptr);
    EXPECT_EQ(e->subWindow()->windowTitle(), QStringLiteral("源程序编辑"));
    EXPECT_EQ(e->subWindow()->pos(), QPoint(0, 0));
    EXPECT_EQ(e->subWindow()->width(), qRound(0.35 * platform::screenWidthTwips()) / 15);
    EXPECT_TRUE(frame().isCommandEnabled("ZT"));
    EXPECT_TRUE(documentOpenState());
    EXPECT_EQ(Module1::ChangeCount, 1);
    EXPECT_TRUE(Module1::UndoRecording);
    EXPECT_EQ(box()->font().family(), QStringLiteral("宋体"));
    EXPECT_DOUBLE_EQ(box()->font().pointSizeF(), 10.5);
    EXPECT_EQ(box()->lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST_F(ShellTest, LoadingClosesTheWindowsThatMayNotStayBesideIt)
{
    // Of the nine windows loaded first, only assembler, syzcx and cazaozf are still loaded once
    // the editor opens, and editForm is added last to the loaded list.
    for (const char* n : {"zhform", "emluator", "zcForm", "asmform", "fasong", "frmAbout",
                          "assembler", "syzcx", "cazaozf"})
        wm().load(new FormBase(QString::fromLatin1(n)));
    frame().new2_Click();
    EXPECT_EQ(wm().loadedNames(),
              (QStringList{"assembler", "syzcx", "cazaozf", "editForm"}));
}

// Units are 15.1408/15 px each, so 400 px is about 396 units. The box gets 396-30 = 366 units, or
// 400-30.28 ≈ 370 px, and the line boxes sit below it. A height of 50 px is under 50 units, so the
// box fills the whole height.
TEST_F(ShellTest, ShrunkBelowFiftyUnitsTheBoxTakesTheWholeClientArea)
{
    frame().show();
    frame().new2_Click();
    editForm* e = editor();
    e->resize(300, 400);
    // 400 px is 396 units: the box leaves 30 units for the line boxes.
    EXPECT_EQ(box()->height(), qRound((400 / (15.1408 / 15) - 30) * (15.1408 / 15)));
    EXPECT_EQ(box()->width(), 300);
    EXPECT_GT(e->Text2->y(), box()->height());
    e->resize(300, 50);
    EXPECT_EQ(box()->height(), 50);
}

// paste1 and paste2 follow the scripted clipboard: an empty string or no clipboard at all disables
// them. A mouse move or a key re-reads it.
TEST_F(ShellTest, PasteCommandsFollowTheClipboard)
{
    scripted().clipboard = QString();
    frame().new2_Click();
    EXPECT_FALSE(frame().isCommandEnabled("paste1"));
    scripted().clipboard = QStringLiteral("mov");
    moveMouse(box()->viewport(), QPoint(10, 10));
    EXPECT_TRUE(frame().isCommandEnabled("paste1"));
    EXPECT_TRUE(frame().isCommandEnabled("paste2"));
    scripted().clipboard.reset();
    type("a");
    EXPECT_FALSE(frame().isCommandEnabled("paste2"));
}

TEST_F(ShellTest, LoadingWithTextOnTheClipboardEnablesPaste)
{
    scripted().clipboard = QStringLiteral("x");
    frame().new2_Click();
    EXPECT_TRUE(frame().isCommandEnabled("paste1"));
}

// The aboutToShow handler counts each showing and closes the menu on the next event-loop turn, so
// the test goes on either way. A right-button release with 3 characters selected pops the menu
// once and enables cut and copy. A left-button release with only a caret pops nothing and disables
// cut.
TEST_F(ShellTest, MouseReleaseSetsCutCopyAndRightButtonPopsTheEditMenu)
{
    frame().show();
    write(path("a.asm"), "\tMOV\tA,#1\r\n");
    openFile(path("a.asm"));
    QMenu* edit = frame().menu("edit");
    int shown = 0;
    QObject::connect(edit, &QMenu::aboutToShow, [&] {
        ++shown;
        QTimer::singleShot(0, edit, &QMenu::close);
    });
    box()->setSelStart(1);
    box()->setSelLength(3);
    QTest::mouseRelease(box()->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(frame().isCommandEnabled("cut1"));
    EXPECT_TRUE(frame().isCommandEnabled("copy2"));
    box()->setSelStart(0);
    QTest::mouseRelease(box()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(frame().isCommandEnabled("cut2"));
}

// Ctrl+V and Shift+Insert must each fire the frame's paste1 action, counted as 2. The text is
// taken after the pastes, so the last check covers only Ctrl+Shift+Z and Alt+Backspace.
TEST_F(ShellTest, ClipboardKeysGoToTheProgramsCommandsNotTheWidget)
{
    scripted().clipboard = QStringLiteral("PASTED");
    frame().new2_Click();
    type("ab");
    int pastes = 0;
    QObject::connect(frame().action("paste1"), &QAction::triggered, [&] { ++pastes; });
    QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(pastes, 2);
    // The program's paste may insert once per key; the widget adds nothing.
    EXPECT_LE(box()->Text().count(QStringLiteral("PASTED")), 2);
    // No widget-native undo or redo either.
    const QString before = box()->Text();
    QTest::keyClick(box(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(box(), Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(box()->Text(), before);
}

} // namespace
