// The find dialogs: search by string and by instruction over the editor's
// text, the shared search position, replacement and the dialogs' own state.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QWindow>
#include <vector>

#include "ShellFixture.h"
#include "platform/Screen.h"
#include "shell/cazaozf.h"
#include "shell/cazaozl.h"
#include "support/Rows.h"

using namespace shelltest;

namespace {

using rows::PrintTo;

// Shared helpers: documents are written to disk and opened as files, the dialogs come from the
// frame's replace commands, and misses counts the 未找到！ messages the scripted platform recorded.
class Find : public ShellTest {
protected:
    void openDocument(const char* text)
    {
        write(path("f.asm"), text);
        openFile(path("f.asm"));
        ASSERT_NE(box(), nullptr);
    }
    // Through the opening commands, as the menu runs them.
    cazaozf* byString()
    {
        // replace2 opens the by-string dialog and replace1 the by-instruction one; ifLoaded gives
        // null if the window did not load.
        frame().replace2_Click();
        return wm().ifLoaded<cazaozf>();
    }
    cazaozl* byInstruction()
    {
        frame().replace1_Click();
        return wm().ifLoaded<cazaozl>();
    }
    // Both dialog types convert to FindDialog, and the cast gives the two branches of the
    // conditional one pointer type.
    FindDialog* dialog(char which) { return which == 'f' ? (FindDialog*)byString() : byInstruction(); }
    int misses() const
    {
        return int(scripted().messageTexts().count(QStringLiteral("未找到！")));
    }
};

struct SearchRow {
    const char* name;
    const char* document;   // saved first by the instruction dialog
    char dialog;            // 'f' by string, 'l' by instruction
    const char* typed;
    bool matchCase;
    const char* presses;    // F: 查    找, N: 查找下一个
    std::vector<int> positions;   // FindPos after each press
    // Number of 未找到！ messages expected over all presses.
    int misses;
};

void PrintTo(const SearchRow& r, std::ostream* os)
{
    *os << r.name;
}

class Search : public Find, public ::testing::WithParamInterface<SearchRow> {};

// F clicks Command1 (find) and N clicks Command2 (find next), and FindPos is checked after each
// press. FindPos is 1-based and 0 after a miss, so a hit selects from FindPos-1 for the pattern's
// length. For the instruction dialog the pattern is its InstructionPattern rather than the typed
// text.
TEST_P(Search, Presses)
{
    const SearchRow& r = GetParam();
    openDocument(r.document);
    FindDialog* d = dialog(r.dialog);
    ASSERT_NE(d, nullptr);
    d->Text1->setText(QString::fromUtf8(r.typed));
    d->Check1->setChecked(r.matchCase);
    const QString presses = QString::fromLatin1(r.presses);
    ASSERT_EQ(size_t(presses.size()), r.positions.size());
    for (qsizetype i = 0; i < presses.size(); ++i) {
        (presses[i] == u'F' ? d->Command1 : d->Command2)->click();
        EXPECT_EQ(Module1::FindPos, r.positions[size_t(i)]) << "press " << i;
    }
    EXPECT_EQ(misses(), r.misses);
    // Find next and replace are enabled exactly when the last press was a hit.
    const bool hit = Module1::FindPos > 0;
    EXPECT_EQ(d->Command2->isEnabled(), hit);
    EXPECT_EQ(d->Command3->isEnabled(), hit);
    if (hit) {
        const QString pattern = r.dialog == 'f' ? d->Text1->text()
                                                : static_cast<cazaozl*>(d)->InstructionPattern;
        EXPECT_EQ(box()->SelStart(), Module1::FindPos - 1);
        EXPECT_EQ(box()->SelLength(), pattern.size());
        EXPECT_EQ(box()->SelText().compare(pattern, r.matchCase ? Qt::CaseSensitive
                                                                : Qt::CaseInsensitive),
                  0);
    }
}

// The instruction dialog saves first: "loop: nop / sjmp loop" becomes
// LOOP: TAB NOP CR LF TAB SJMP TAB LOOP CR LF TAB END CR LF CR LF.
const SearchRow searchRows[] = {
    {"OverlappingHitsThenMissThenFromTheTop", "AAA\r\n", 'f', "AA", false, "FNNNF",
     {1, 2, 0, 0, 1}, 1},
    {"StringIgnoresCaseUnchecked", "MOV A,#0\r\n", 'f', "mov", false, "F", {1}, 0},
    {"StringMatchesCaseChecked", "MOV A,#0\r\n", 'f', "mov", true, "F", {0}, 1},
    {"StringKeepsItsBlanks", "A  B\r\nA B\r\n", 'f', "A B", false, "F", {7}, 0},
    {"StringOfBlanksOnly", "AB  C\r\n", 'f', "  ", false, "FN", {3, 0}, 1},
    {"StringAcrossLineEnd", "AB\r\nCD\r\n", 'f', "B\r\nC", false, "F", {2}, 0},
    {"InstructionHowEverSpaced", "mov a,#0\r\n", 'l', "  mov   a,  #0 ", false, "F", {1}, 0},
    {"LowerInstructionMissesWhenCaseMatters", "mov a,#0\r\n", 'l', "mov a,#0", true, "F", {0},
     1},
    {"UpperInstructionHitsWhenCaseMatters", "mov a,#0\r\n", 'l', "MOV A,#0", true, "F", {1}, 0},
    {"LabelNeedsItsColon", "loop: nop\r\nsjmp loop\r\n", 'l', "loop:", false, "FN", {1, 0}, 1},
    {"InstructionOnSecondLine", "loop: nop\r\nsjmp loop\r\n", 'l', "sjmp  loop", false, "F",
     {12}, 0},
    {"BlanksOnlySearchTheTab", "loop: nop\r\nsjmp loop\r\n", 'l', "   ", false, "FNN",
     {6, 12, 17}, 0},
    {"TwoColonsInsideTwoLabels", "a:\tb:\tnop\r\n", 'l', "A:B:", false, "F", {2}, 0},
    {"SemicolonWithoutBlankNeverMatches", "mov a,#1;x\r\n", 'l', "MOV A,#1;X", false, "F", {0},
     1},
    {"SemicolonAfterBlankMatches", "mov a,#1;x\r\n", 'l', "MOV A,#1 ;X", false, "F", {1}, 0},
    {"ColonInCommentIsALabelColon", "mov a,#1 ;x:y\r\n", 'l', "MOV A,#1 ;X:Y", false, "F", {0},
     1},
};

INSTANTIATE_TEST_SUITE_P(Rows, Search, ::testing::ValuesIn(searchRows),
                         [](const auto& i) { return std::string(i.param.name); });

// The miss message has no title and only an OK button. No answer was scripted, so the scripted
// platform answered it and counted it in unscripted.
TEST_F(Find, MissShowsAnOkBoxWithoutTitle)
{
    openDocument("NOP\r\n");
    cazaozf* f = byString();
    f->Text1->setText(QStringLiteral("XYZ"));
    f->Command1->click();
    ASSERT_EQ(scripted().messages.size(), 1);
    const platform::MessageRequest& m = scripted().messages.front();
    EXPECT_EQ(m.text, QStringLiteral("未找到！"));
    EXPECT_TRUE(m.title.isEmpty());
    EXPECT_EQ(m.buttons, platform::Buttons::Ok);
    EXPECT_EQ(scripted().unscripted, 1);   // answered with its only button
}

// FindPos is shared by both dialogs. After the instruction hit at 1, the string search starts one
// on and finds MOV at 2, after the TAB. Each line "\tMOV\tA,#1\r\n" is 11 characters, so the next
// instruction hit is 12 and the next MOV is 13, selected from 12.
TEST_F(Find, FindNextContinuesAfterTheLastHitOfEitherDialog)
{
    // Saved as three lines TAB MOV TAB A,#1 (11 characters each).
    openDocument("mov a,#1\r\nmov a,#1\r\nmov a,#1\r\n");
    cazaozl* l = byInstruction();
    l->Text1->setText(QStringLiteral("mov a,#1"));
    l->Command1->click();
    EXPECT_EQ(Module1::FindPos, 1);
    cazaozf* f = byString();
    f->Text1->setText(QStringLiteral("MOV"));
    f->Command1->click();
    EXPECT_EQ(Module1::FindPos, 2);
    l->Command2->click();
    EXPECT_EQ(Module1::FindPos, 12);
    f->Command2->click();
    EXPECT_EQ(Module1::FindPos, 13);
    EXPECT_EQ(box()->SelStart(), 12);
    EXPECT_EQ(box()->SelText(), QStringLiteral("MOV"));
}

// 9000 lines of "NOP\r\n" are 45000 characters, so the first TARGET starts at 45000 (FindPos
// 45001) and the second at 45000+8 = 45008 (FindPos 45009). A third find next misses once.
TEST_F(Find, HitsBeyondPosition40000)
{
    QByteArray doc;
    for (int i = 0; i < 9000; ++i)
        doc += "NOP\r\n";   // 45000 characters
    doc += "TARGET\r\nTARGET\r\n";
    openDocument(doc.constData());
    cazaozf* f = byString();
    f->Text1->setText(QStringLiteral("target"));
    f->Command1->click();
    EXPECT_EQ(Module1::FindPos, 45001);
    EXPECT_EQ(box()->SelStart(), 45000);
    EXPECT_EQ(box()->SelText(), QStringLiteral("TARGET"));
    f->Command2->click();
    EXPECT_EQ(Module1::FindPos, 45009);
    EXPECT_EQ(box()->SelStart(), 45008);
    f->Command2->click();
    EXPECT_EQ(Module1::FindPos, 0);
    EXPECT_EQ(misses(), 1);
}

// Instruction find next reuses the saved InstructionPattern and ignores the new "nop", so it finds
// the second MOV line at 0-based 11+6 = 17. String find next reads the current text, so NOP is
// searched after FindPos 6 and found at 13.
TEST_F(Find, NextUsesTheLastPatternByInstructionButTheCurrentTextByString)
{
    openDocument("mov a,#1\r\nnop\r\nmov a,#1\r\nnop\r\n");
    cazaozl* l = byInstruction();
    l->Text1->setText(QStringLiteral("mov a,#1"));
    l->Command1->click();
    ASSERT_EQ(Module1::FindPos, 1);
    l->Text1->setText(QStringLiteral("nop"));
    l->Command2->click();
    EXPECT_EQ(Module1::FindPos, 18);
    EXPECT_EQ(l->InstructionPattern, QStringLiteral("\tmov\ta,#1"));

    cazaozf* f = byString();
    f->Text1->setText(QStringLiteral("A,#1"));
    f->Command1->click();
    ASSERT_EQ(Module1::FindPos, 6);
    f->Text1->setText(QStringLiteral("NOP"));
    f->Command2->click();
    EXPECT_EQ(Module1::FindPos, 13);
}

// After a hit at 3, clearing Text1 disables find, but find next stays enabled and matches the
// empty text one place on: FindPos 4, with an empty selection at 3.
TEST_F(Find, ClearedTextAfterAHitMatchesEmptyOneCharacterOn)
{
    openDocument("ABCDEF\r\n");
    cazaozf* f = byString();
    f->Text1->setText(QStringLiteral("CD"));
    f->Command1->click();
    ASSERT_EQ(Module1::FindPos, 3);
    f->Text1->clear();
    EXPECT_FALSE(f->Command1->isEnabled());
    EXPECT_TRUE(f->Command2->isEnabled());
    f->Command2->click();
    EXPECT_EQ(Module1::FindPos, 4);
    EXPECT_EQ(box()->SelStart(), 3);
    EXPECT_EQ(box()->SelLength(), 0);
}

// Replace writes Text2 over the selection exactly as typed, adds one undo snapshot and leaves
// FindPos and the buttons as they were. The second press has no selection and inserts at the
// caret. Find for MOV then hits 1, and find next finds the second copy after the 8-character "MOV
// A,#2", at FindPos 9.
TEST_F(Find, ReplaceSetsTheSelectionVerbatimAndKeepsPositionAndButtons)
{
    openDocument("mov a,#1\r\nnop\r\n");
    cazaozl* l = byInstruction();
    l->Text1->setText(QStringLiteral("mov a,#1"));
    l->Text2->setText(QStringLiteral("MOV A,#2"));
    l->Command1->click();
    ASSERT_EQ(Module1::FindPos, 1);
    const qsizetype snapshots = Module1::UndoStack.size();
    l->Command3->click();
    EXPECT_EQ(box()->Text(), QStringLiteral("MOV A,#2\r\n\tNOP\r\n\tEND\r\n\r\n"));
    EXPECT_EQ(Module1::FindPos, 1);
    EXPECT_TRUE(l->Command2->isEnabled());
    EXPECT_TRUE(l->Command3->isEnabled());
    EXPECT_EQ(Module1::UndoStack.size(), snapshots + 1);
    // A second press inserts the text again at the caret.
    l->Command3->click();
    EXPECT_EQ(box()->Text(), QStringLiteral("MOV A,#2MOV A,#2\r\n\tNOP\r\n\tEND\r\n\r\n"));
    // The search goes on from the old hit, inside the replaced text.
    l->Text1->setText(QStringLiteral("unused"));
    frame().replace2_Click();
    cazaozf* f = wm().ifLoaded<cazaozf>();
    f->Text1->setText(QStringLiteral("MOV"));
    f->Command1->click();
    f->Command2->click();
    EXPECT_EQ(Module1::FindPos, 9);
}

// Opening the string dialog leaves the typed x unsaved, in both the box and f.asm. Opening the
// instruction dialog saves first, rewriting the text in upper case with tabs, END and a blank
// line, both in the box and on disk.
TEST_F(Find, InstructionCommandSavesFirstStringCommandDoesNot)
{
    openDocument("nop\r\n");
    box()->setSelStart(0);
    type("x");
    frame().replace2_Click();
    EXPECT_EQ(box()->Text(), QStringLiteral("xnop\r\n"));
    EXPECT_EQ(bytes(path("f.asm")), QByteArray("nop\r\n"));
    frame().replace1_Click();
    EXPECT_EQ(box()->Text(), QStringLiteral("\tXNOP\r\n\tEND\r\n\r\n"));
    EXPECT_EQ(bytes(path("f.asm")), QByteArray("\tXNOP\r\n\tEND\r\n\r\n"));
    EXPECT_NE(wm().ifLoaded<cazaozl>(), nullptr);
}

struct ControlRow {
    const char* name;
    const char* caption;
    int left, top, width, height;
    bool enabled;
};

// Geometry is given in twips and converted with platform::twips; the instruction dialog is 90 by
// 15 twips larger. Blank-only text enables find, but find next stays off until a hit.
TEST_F(Find, BothDialogsHaveTheSameControls)
{
    const ControlRow rows[] = {
        {"Label1", "查  找", 240, 360, 735, 255, true},
        {"Text1", "", 960, 240, 2505, 390, true},
        {"Label2", "替换为", 240, 960, 735, 255, true},
        {"Text2", "", 960, 840, 2535, 390, true},
        {"Check1", "大、小写匹配", 480, 1560, 1575, 255, true},
        {"Command1", "查    找", 3840, 240, 1215, 255, false},
        {"Command2", "查找下一个", 3840, 720, 1215, 255, false},
        {"Command3", "替    换", 3840, 1200, 1215, 255, false},
        {"Command4", "取    消", 3840, 1680, 1215, 255, true},
    };
    openDocument("NOP\r\n");
    const struct {
        FindDialog* d;
        const char* caption;
        int w, h;
    } dialogs[] = {{byString(), "按字符查找", 5280, 2160},
                   {byInstruction(), "按指令查找", 5370, 2175}};
    using platform::twips;
    for (const auto& dl : dialogs) {
        ASSERT_NE(dl.d, nullptr);
        SCOPED_TRACE(dl.caption);
        EXPECT_EQ(dl.d->windowTitle(), QString::fromUtf8(dl.caption));
        EXPECT_EQ(dl.d->size(), QSize(twips(dl.w), twips(dl.h)));
        // A tool window of the frame, placed within the frame's client area.
        EXPECT_EQ(dl.d->subWindow(), nullptr);
        EXPECT_TRUE(dl.d->isWindow());
        EXPECT_EQ(dl.d->parentWidget(), &frame());
        EXPECT_EQ(dl.d->windowType(), Qt::Tool);
        // The offset is measured from the MDI client area's origin, not the frame's.
        EXPECT_EQ(dl.d->pos() - wm().clientAreaOrigin(), QPoint(twips(4500), twips(2000)));
        EXPECT_FALSE(dl.d->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(dl.d->windowFlags() & Qt::WindowMaximizeButtonHint);
        for (const ControlRow& r : rows) {
            auto* w = dl.d->findChild<QWidget*>(QString::fromLatin1(r.name));
            ASSERT_NE(w, nullptr) << r.name;
            EXPECT_EQ(w->geometry(), QRect(twips(r.left), twips(r.top), twips(r.width),
                                           twips(r.height)))
                << r.name;
            EXPECT_EQ(w->isEnabled(), r.enabled) << r.name;
            QString caption;
            if (auto* l = qobject_cast<QLabel*>(w))
                caption = l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                caption = b->text();
            else if (auto* e = qobject_cast<QLineEdit*>(w))
                caption = e->text();
            EXPECT_EQ(caption, QString::fromUtf8(r.caption)) << r.name;
        }
        EXPECT_FALSE(dl.d->Check1->isChecked());
        EXPECT_EQ(dl.d->Label1->font().pointSizeF(), 10.5);
        dl.d->Text1->setText(QStringLiteral("   "));
        EXPECT_TRUE(dl.d->Command1->isEnabled());
        EXPECT_FALSE(dl.d->Command2->isEnabled());
        dl.d->Text1->clear();
        EXPECT_FALSE(dl.d->Command1->isEnabled());
    }
}

// A hit for "A,#1" after TAB MOV TAB gives FindPos 5. Showing the open dialog again returns the
// same window with its fields. Command4 unloads it, the next one starts empty with no pattern, and
// the shared FindPos stays 5.
TEST_F(Find, ReopenedDialogStartsEmptyAndFindPosStays)
{
    openDocument("mov a,#1\r\n");
    cazaozl* l = byInstruction();
    l->Text1->setText(QStringLiteral("A,#1"));
    l->Text2->setText(QStringLiteral("b"));
    l->Check1->setChecked(true);
    l->Command1->click();
    ASSERT_EQ(Module1::FindPos, 5);
    // Showing the open dialog again keeps its fields.
    ASSERT_EQ(byInstruction(), l);
    EXPECT_EQ(l->Text1->text(), QStringLiteral("A,#1"));
    EXPECT_TRUE(l->Command2->isEnabled());

    l->Command4->click();
    EXPECT_EQ(wm().ifLoaded<cazaozl>(), nullptr);
    EXPECT_EQ(Module1::FindPos, 5);
    cazaozl* again = byInstruction();
    EXPECT_TRUE(again->Text1->text().isEmpty());
    EXPECT_TRUE(again->Text2->text().isEmpty());
    EXPECT_FALSE(again->Check1->isChecked());
    EXPECT_TRUE(again->InstructionPattern.isEmpty());
    EXPECT_FALSE(again->Command2->isEnabled());
    EXPECT_FALSE(again->Command3->isEnabled());
    EXPECT_EQ(Module1::FindPos, 5);
}

// With the editor unloaded and the string dialog still open, find next, replace and find change
// nothing: FindPos stays 1 and no message appears. The instruction command then neither opens its
// dialog nor asks for a save.
TEST_F(Find, WithoutAnOpenEditorNothingIsSearchedReplacedOrOpened)
{
    openDocument("AAA\r\n");
    cazaozf* f = byString();
    f->Text1->setText(QStringLiteral("A"));
    f->Text2->setText(QStringLiteral("B"));
    f->Command1->click();
    ASSERT_EQ(Module1::FindPos, 1);
    ASSERT_TRUE(wm().unload(QString::fromLatin1(editForm::Name)));
    ASSERT_NE(wm().ifLoaded<cazaozf>(), nullptr);
    f->Command2->click();
    f->Command3->click();
    f->Command1->click();
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(Module1::FindPos, 1);
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_TRUE(noDocumentState());

    frame().replace1_Click();
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(wm().ifLoaded<cazaozl>(), nullptr);
    EXPECT_TRUE(scripted().saveRequests.isEmpty());
}

struct HitRow {
    const char* name;
    // 'f' or 'l', as dialog() takes it.
    char dialog;
};

void PrintTo(const HitRow& r, std::ostream* os)
{
    *os << r.name;
}

class Hit : public Find, public ::testing::WithParamInterface<HitRow> {};

// After a hit the focus is in the editor's text, and the dialog, a window
// of its own owned by the frame, stays shown above the editor it overlaps.
TEST_P(Hit, SelectsInTheEditorGivesItTheFocusAndTheDialogStaysAbove)
{
    frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
    QApplication::setActiveWindow(&frame());
    openDocument("NOP\r\nRET\r\n");
    FindDialog* f = dialog(GetParam().dialog);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(becomesActive(f));
    f->Text1->setFocus();
    f->Text1->setText(QStringLiteral("RET"));
    f->Command1->click();
    EXPECT_TRUE(box()->SelText().endsWith(QStringLiteral("RET")));
    ASSERT_TRUE(becomesActive(&frame()));
    EXPECT_TRUE(box()->hasFocus());

    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->isWindow());
    EXPECT_EQ(f->windowType(), Qt::Tool);
    ASSERT_NE(f->windowHandle(), nullptr);
    // The dialog's native window has the frame's window as its transient parent.
    EXPECT_EQ(f->windowHandle()->transientParent(), frame().windowHandle());
    const QRect editorOnScreen(box()->mapToGlobal(QPoint(0, 0)), box()->size());
    EXPECT_TRUE(f->frameGeometry().intersects(editorOnScreen));
    // Find next is there to be pressed.
    EXPECT_TRUE(f->Command2->isEnabled());
    f->Command2->click();
    EXPECT_TRUE(f->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Find, Hit,
                         ::testing::Values(HitRow{"ByString", 'f'}, HitRow{"ByInstruction", 'l'}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
