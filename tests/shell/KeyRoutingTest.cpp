// Editing keys: on their way to the editor's text they belong to the
// menu's commands (a disabled command's key does nothing there); every
// other box keeps its own editing keys, whatever the command's state, and
// Ctrl+A selects the whole text of every one-line box of every window.

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>

#include "EveryWindow.h"
#include "ShellFixture.h"
#include "asm/asmform.h"
#include "shell/cazaozf.h"

using namespace shelltest;

namespace {

// One key case: a fragment of the test name, the key pressed together with Ctrl, and the
// objectName of the menu command whose enabled state the case sets.
struct KeyRow {
    const char* name;
    Qt::Key key;
    const char* command;
};

enum class Target { Editor, FindDialogText, AssemblerPathBox };

// Shared by PrintTo for failure output and by caseName for test names; the final "?" is reached
// only by a value outside the three enumerators.
const char* targetName(Target t)
{
    switch (t) {
    case Target::Editor: return "Editor";
    case Target::FindDialogText: return "FindDialogText";
    case Target::AssemblerPathBox: return "AssemblerPathBox";
    }
    return "?";
}

void PrintTo(const KeyRow& r, std::ostream* os)
{
    *os << r.name;
}

void PrintTo(Target t, std::ostream* os)
{
    *os << targetName(t);
}

using Case = std::tuple<KeyRow, Target, bool>;

// Joins the three tuple parts, giving for example CtrlC_FindDialogText_CommandDisabled; the fixed
// row names keep each of the 30 names unique and made only of letters and underscores, as gtest
// requires.
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + targetName(std::get<1>(info.param)) +
           (std::get<2>(info.param) ? "_CommandEnabled" : "_CommandDisabled");
}

class Keys : public ShellTest, public ::testing::WithParamInterface<Case> {
protected:
    // Every case starts with the frame exposed and active, so the later key click reaches a
    // focused widget in an active window.
    void SetUp() override
    {
        ShellTest::SetUp();
        frame().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
        QApplication::setActiveWindow(&frame());
        ASSERT_TRUE(becomesActive(&frame()));
    }

    void openEditor()
    {
        write(path("k.asm"), "ABC DEF\r\n");
        openFile(path("k.asm"));
        ASSERT_NE(box(), nullptr);
        // One typed edit, so that there is a step to undo.
        box()->setSelStart(7);
        // The caret was put at 7, just after DEF, so typing Q gives ABC DEFQ followed by CRLF; the
        // cut, paste and undo expectations below all start from that text with ABC selected.
        type("Q");
        box()->setSelStart(0);
        box()->setSelLength(3);
        // The scripted clipboard holds XY, distinct from the system clipboard's PASTE used by the
        // line edits, so each expectation shows which clipboard a key touched.
        scripted().clipboard = QStringLiteral("XY");
    }

    // A line edit holding "hello world!" (the "!" typed), "hello" selected.
    void prepare(QLineEdit* e)
    {
        e->setFocus();
        e->setText(QStringLiteral("hello world"));
        e->end(false);
        // The ! goes in as a typed key so the line edit has an undo step; if the click inserted
        // nothing, insert() adds it, so either way Ctrl+Z is expected to leave hello world.
        QTest::keyClick(e, Qt::Key_Exclam, Qt::ShiftModifier, 0);
        if (e->text() != QStringLiteral("hello world!"))
            e->insert(QStringLiteral("!"));
        e->setSelection(0, 5);
        QApplication::clipboard()->setText(QStringLiteral("PASTE"));
    }
};

TEST_P(Keys, GoWhereTheyBelong)
{
    const auto& [row, target, enabled] = GetParam();
    QLineEdit* edit = nullptr;
    QWidget* focus = nullptr;
    switch (target) {
    case Target::Editor:
        openEditor();
        focus = box();
        box()->takeFocus();
        break;
    case Target::FindDialogText: {
        openEditor();
        // The find dialog is opened over a loaded editor, so the end of the test can check that
        // the key did nothing to the editor behind it.
        cazaozf* f = wm().form<cazaozf>();
        f->Display();
        ASSERT_TRUE(becomesActive(f));
        edit = f->Text1;
        break;
    }
    case Target::AssemblerPathBox:
        frame().assembler51_Click();
        ASSERT_NE(wm().ifLoaded<asmform>(), nullptr);
        edit = wm().ifLoaded<asmform>()->Text1;
        break;
    }
    if (edit) {
        prepare(edit);
        focus = edit;
    }
    // The command's state is set only after the target is prepared; for the two line edits the
    // outcome must not depend on it.
    frame().setCommandEnabled(QString::fromLatin1(row.command), enabled);
    // Focus moves through queued events, so this waits up to 2000 ms for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return focus->hasFocus(); }, 2000));
    // Empty when no editor is open, as in the assembler path case.
    const QString editorBefore = box() ? box()->Text() : QString();

    QTest::keyClick(QApplication::focusWidget(), row.key, Qt::ControlModifier);

    if (target == Target::Editor) {
        const QString text = box()->Text();
        // A disabled command leaves the editor exactly as prepared: same text, ABC still selected
        // at 0 with length 3, and XY still on the scripted clipboard.
        if (!enabled) {
            EXPECT_EQ(text, editorBefore);
            EXPECT_EQ(box()->SelStart(), 0);
            EXPECT_EQ(box()->SelLength(), 3);
            EXPECT_EQ(scripted().clipboard, std::optional<QString>(QStringLiteral("XY")));
            return;
        }
        switch (row.key) {
        case Qt::Key_A: EXPECT_EQ(box()->SelLength(), box()->TextLength()); break;
        case Qt::Key_C:
            EXPECT_EQ(scripted().clipboard, std::optional<QString>(QStringLiteral("ABC")));
            EXPECT_EQ(text, editorBefore);
            break;
        // Cut removes the selected ABC, leaving the space and DEFQ; paste puts XY in its place;
        // undo takes back the typed Q.
        case Qt::Key_X:
            EXPECT_EQ(scripted().clipboard, std::optional<QString>(QStringLiteral("ABC")));
            EXPECT_EQ(text, QStringLiteral(" DEFQ\r\n"));
            break;
        case Qt::Key_V: EXPECT_EQ(text, QStringLiteral("XY DEFQ\r\n")); break;
        case Qt::Key_Z: EXPECT_EQ(text, QStringLiteral("ABC DEF\r\n")); break;
        default: FAIL();
        }
        return;
    }

    // The box's own editing, and the command did not run.
    switch (row.key) {
    // Traced from hello world! with hello selected: select-all selects all twelve characters, copy
    // and cut put hello on the system clipboard, cut leaves the space and world!, paste puts PASTE
    // in place of hello, undo removes the !.
    case Qt::Key_A: EXPECT_EQ(edit->selectedText(), QStringLiteral("hello world!")); break;
    case Qt::Key_C:
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello"));
        EXPECT_EQ(edit->text(), QStringLiteral("hello world!"));
        break;
    case Qt::Key_X:
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello"));
        EXPECT_EQ(edit->text(), QStringLiteral(" world!"));
        break;
    case Qt::Key_V: EXPECT_EQ(edit->text(), QStringLiteral("PASTE world!")); break;
    case Qt::Key_Z: EXPECT_EQ(edit->text(), QStringLiteral("hello world")); break;
    default: FAIL();
    }
    // With an editor behind the find dialog, its text, selection and scripted clipboard must be
    // untouched whether the command was enabled or not.
    if (box()) {
        EXPECT_EQ(box()->Text(), editorBefore);
        EXPECT_EQ(box()->SelLength(), 3);
        EXPECT_EQ(scripted().clipboard, std::optional<QString>(QStringLiteral("XY")));
    }
}

// Five keys times three targets times two command states gives 30 cases.
INSTANTIATE_TEST_SUITE_P(
    Shell, Keys,
    ::testing::Combine(::testing::Values(KeyRow{"CtrlA", Qt::Key_A, "selectall"},
                                         KeyRow{"CtrlC", Qt::Key_C, "copy1"},
                                         KeyRow{"CtrlX", Qt::Key_X, "cut1"},
                                         KeyRow{"CtrlV", Qt::Key_V, "paste1"},
                                         KeyRow{"CtrlZ", Qt::Key_Z, "undo"}),
                       ::testing::Values(Target::Editor, Target::FindDialogText,
                                         Target::AssemblerPathBox),
                       ::testing::Bool()),
    caseName);

// --- Ctrl+A in every one-line box ------------------------------------------

class SelectAll : public EveryWindow, public ::testing::WithParamInterface<WindowRow> {
protected:
    // The boxes a user can type into, those of drop-down lists included.
    static QList<QLineEdit*> boxes()
    {
        // Walks every loaded form; findChildren also returns the line edit inside an editable
        // combo box, and isVisibleTo judges visibility within the form even when the form itself
        // is not on screen.
        QList<QLineEdit*> out;
        for (const QString& n : wm().loadedNames()) {
            FormBase* f = wm().find(n);
            for (QLineEdit* e : f->findChildren<QLineEdit*>()) {
                if (e->isVisibleTo(f) && e->isEnabled())
                    out.append(e);
            }
        }
        return out;
    }
};

TEST_P(SelectAll, SelectsTheWholeTextOfEveryOneLineBox)
{
    GetParam().open(*this);
    QApplication::processEvents();
    const QList<QLineEdit*> all = boxes();
    for (QLineEdit* e : all) {
        QWidget* form = e;
        // Climbs to the form owning the box, for its name in failure messages; every box from
        // boxes() lies inside a FormBase, so the climb ends.
        while (!qobject_cast<FormBase*>(form))
            form = form->parentWidget();
        // A box without an objectName, such as a combo box's inner edit, is named after its
        // parent.
        const QString box = e->objectName().isEmpty() ? e->parentWidget()->objectName() : e->objectName();
        const std::string name = (form->objectName() + QLatin1Char('/') + box).toStdString();
        // Text 12 with the cursor between the digits and nothing selected: after Ctrl+A all of 12
        // must be selected, and an unchanged text shows no letter a was typed.
        e->setText(QStringLiteral("12"));
        e->setCursorPosition(1);
        e->activateWindow();
        e->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return e->hasFocus(); }, 2000)) << name;
        // Cleared so any message box the key press raises is charged to this box.
        scripted().messages.clear();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(e->selectedText(), e->text()) << name;
        EXPECT_EQ(e->text(), QStringLiteral("12")) << name;
        // gtest evaluates the streamed text only when the expectation fails, so front() is read
        // only when a message exists.
        EXPECT_TRUE(scripted().messages.isEmpty())
            << name << ": " << scripted().messages.front().text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, SelectAll, ::testing::ValuesIn(everyWindow()), windowRowName);

} // namespace
