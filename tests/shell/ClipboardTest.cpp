// Cut, Copy, Paste, Select All and the font command against the scripted
// clipboard and font dialog, and the font command with Qt's font dialog.

#include <QFontDialog>
#include <QFontInfo>
#include <QIntValidator>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QTimer>
#include <functional>
#include <optional>

#include "ShellFixture.h"
#include "platform/QtDialogs.h"
#include "support/Rows.h"

using namespace shelltest;

namespace {

using rows::PrintTo;

// The four edit commands a ClipRow can run; the switch in Clipboard.Command maps each one to
// exactly one click handler of the frame.
enum class Cmd { Copy, Cut, Paste, SelectAll };

// One clipboard scenario. The first six fields set the starting document, selection, CutCopy group
// and clipboard, and command picks what is run. The remaining fields give the expected text,
// selection, clipboard, cut/copy enabling and whether one edit was recorded.
struct ClipRow {
    const char* name;
    const char* document;    // nullptr: a new, empty document
    int selStart;
    int selLength;
    // Written into the CutCopy group before the command, so a row can start with cut/copy on or
    // off whatever its selection is.
    bool cutCopyBefore;      // as a mouse selection left it
    const char* clipboard;   // nullptr: no text (empty or other data)
    Cmd command;
    const char* text;
    // Selection start expected after the command; with wantLength it shows where the caret or
    // selection ends up.
    int wantStart;
    int wantLength;
    const char* wantClipboard;   // nullptr: still no text
    // Expected enabled state after the command, checked for all four cut/copy commands at once.
    bool cutCopyOn;
    bool edited;             // one change counted and one snapshot recorded
};

// Prints only the row name, so a failing case is reported by its scenario name rather than as a
// dump of the struct.
void PrintTo(const ClipRow& r, std::ostream* os)
{
    *os << r.name;
}

class Clipboard : public ShellTest, public ::testing::WithParamInterface<ClipRow> {};

TEST_P(Clipboard, Command)
{
    const ClipRow& r = GetParam();
    // A row with a document writes it to c.asm and opens it through the shell; a null document
    // uses new2 to give an empty untitled editor instead.
    if (r.document) {
        write(path("c.asm"), r.document);
        openFile(path("c.asm"));
    } else {
        frame().new2_Click();
    }
    // The selection is set after the document is loaded, so the offsets address the loaded text.
    box()->setSelStart(r.selStart);
    box()->setSelLength(r.selLength);
    frame().setGroup(G::CutCopy, r.cutCopyBefore);
    // A null clipboard resets the optional to mean no text at all, while "" stores empty text; the
    // rows tell these two cases apart.
    if (r.clipboard)
        scripted().clipboard = QString::fromUtf8(r.clipboard);
    else
        scripted().clipboard.reset();
    // Baselines are taken after setup, so the changes and snapshots made by opening are not
    // counted; only the command's own effect is compared.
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
    // A "" expectation requires empty text to be present, which differs from nullptr requiring no
    // value: CopyOfCollapsedSelection leaves "", while PasteWithNoText keeps nothing.
    if (r.wantClipboard)
        EXPECT_EQ(scripted().clipboard, std::optional<QString>(QString::fromUtf8(r.wantClipboard)));
    else
        EXPECT_FALSE(scripted().clipboard.has_value());
    // All four names are checked against one flag, so both the first and second cut/copy pair must
    // end up in the same state.
    for (const char* n : {"cut1", "cut2", "copy1", "copy2"})
        EXPECT_EQ(frame().isCommandEnabled(n), r.cutCopyOn) << n;
    // An edit must advance ChangeCount and the undo stack by exactly one each; a command that is
    // no edit must leave both unchanged.
    EXPECT_EQ(Module1::ChangeCount, changes + (r.edited ? 1 : 0));
    EXPECT_EQ(Module1::UndoStack.size(), snapshots + (r.edited ? 1 : 0));
}

// Worked numbers: offset 6 length 5 of "MOV A,#1\r\nNOP\r\n" is "#1\r\nN". Cutting 4..8 of "MOV
// A,#1\r\n" leaves "MOV \r\n" with the caret at 4. "R0" pasted over "A,#1" puts the caret at
// 4+2=6. "A\nB\n" pasted at 5 inserts six characters, so the caret is at 11. SelectAll selects all
// 15 characters.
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

// The row name becomes the test name, so names must be unique and valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Rows, Clipboard, ::testing::ValuesIn(clipRows),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ShellTest, CutEnablesPasteWhichInsertsTheTextAgain)
{
    write(path("c.asm"), "MOV A,#1\r\n");
    openFile(path("c.asm"));
    box()->setSelStart(4);
    box()->setSelLength(4);
    // Cutting "A,#1" both fills the clipboard and must enable both paste commands.
    frame().cut1_Click();
    ASSERT_TRUE(frame().isCommandEnabled("paste1"));
    ASSERT_TRUE(frame().isCommandEnabled("paste2"));
    // paste2 is triggered by its action name rather than by calling a handler, so the action's own
    // wiring is exercised; reinserting the four characters at 4 leaves the caret at 8.
    frame().trigger(QStringLiteral("paste2"));
    EXPECT_EQ(box()->Text(), QStringLiteral("MOV A,#1\r\n"));
    EXPECT_EQ(box()->SelStart(), 8);
}

TEST_F(ShellTest, EmptyTextCopiedDisablesPasteAtTheNextRefresh)
{
    write(path("c.asm"), "MOV A,#1\r\n");
    // Set before opening, so paste is already enabled once the editor is up, as the assertion
    // below requires.
    scripted().clipboard = QStringLiteral("old");
    openFile(path("c.asm"));
    ASSERT_TRUE(frame().isCommandEnabled("paste1"));
    frame().setGroup(G::CutCopy, true);
    // Copying the collapsed selection of the freshly opened file puts empty text on the clipboard.
    frame().copy1_Click();
    // The mouse move over the viewport is the next refresh the test name refers to; paste must be
    // off only after it.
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
    // unload returns whether the editor closed; no answer is queued, because the document is
    // unchanged and titled.
    ASSERT_TRUE(wm().unload(QString::fromLatin1(editForm::Name)));
    for (const char* n : {"cut1", "cut2", "copy1", "copy2"})
        EXPECT_FALSE(frame().isCommandEnabled(n)) << n;

    // A known clipboard value shows whether any of the handlers below touch the clipboard.
    scripted().clipboard = QStringLiteral("keep");
    frame().cut1_Click();
    frame().copy1_Click();
    frame().paste1_Click();
    frame().selectall_Click();
    // Every command below is clicked with no editor loaded. The checks that follow require all of
    // them to do nothing: no editor reopened, no save request, no undo recording, the clipboard
    // untouched and no font request.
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
    // The queued font also sets underline and strike-out, so that the checks can show these two
    // are not taken over.
    scripted().fonts.push_back(chosen);
    frame().trigger(QStringLiteral("ZT"));

    // fontInitials records the font each dialog was opened with; the first must be the editor's
    // starting font, 宋体 at 10.5 points.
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
    // A second initial must now exist and carry all four attributes taken over by the first
    // command, including the fractional size 14.25.
    ASSERT_EQ(scripted().fontInitials.size(), 2);
    EXPECT_EQ(scripted().fontInitials[1].family(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(scripted().fontInitials[1].bold());
    EXPECT_TRUE(scripted().fontInitials[1].italic());
    EXPECT_DOUBLE_EQ(scripted().fontInitials[1].pointSizeF(), 14.25);
    EXPECT_EQ(box()->font().family(), QStringLiteral("DejaVu Sans"));

    // A reopened editor starts with the design font again.
    scripted().answers.push_back(platform::Answer::No);
    // An untitled editor is asked about even when unchanged (see the ClosePrompt rows), so No is
    // queued to let it close without saving.
    ASSERT_TRUE(wm().unload(QString::fromLatin1(editForm::Name)));
    frame().new2_Click();
    // The new editor must not inherit the font picked in the closed one.
    EXPECT_EQ(box()->font().family(), QStringLiteral("宋体"));
    EXPECT_DOUBLE_EQ(box()->font().pointSizeF(), 10.5);
    EXPECT_FALSE(box()->font().bold());
}


// The font command with Qt's own font dialog, which is read and answered
// as soon as it is up; the other dialogs stay scripted.
class RealFontDialog : public ostrelin::test::ScriptedDialogs {
public:
    // What the user does in the dialog before 确定.
    std::function<void(QFontDialog*)> act;
    // Read from the real dialog as soon as the timer finds it, before act changes anything.
    QFont opened;   // the font the dialog showed when it came up
    // Set only once the timer has found the dialog; tests assert it, so a dialog that never came
    // up fails instead of passing on an untouched font.
    bool shown = false;

    // Starts a 10 ms polling timer, then calls the real dialog, which blocks in its modal loop.
    // The timer fires inside that loop, finds the active modal QFontDialog, records its font, runs
    // act and accepts it. The real dialog then returns the accepted font.
    std::optional<QFont> chooseFont(const QFont& initial) override
    {
        // The timer has no parent and is freed by its own deleteLater once it has found the
        // dialog. Using poll as the connection context ties the lambda's life to the timer.
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll] {
            auto* dlg = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            // Ticks that fire before the dialog is up find no modal font dialog and simply wait
            // for the next tick.
            if (!dlg)
                return;
            // The timer is stopped first, so no later tick can run act or accept a second time.
            poll->stop();
            poll->deleteLater();
            shown = true;
            opened = dlg->currentFont();
            if (act)
                act(dlg);
            // Accepting stands for 确定, so whatever act left selected is what chooseFont returns.
            dlg->accept();
        });
        poll->start();
        return platform::QtDialogs().chooseFont(initial);
    }
};

// A click on item in the dialog's list that shows it.
void clickItem(QFontDialog* dlg, const QString& item)
{
    // Each list view of the dialog is searched in turn for a row whose text is item.
    for (QListView* v : dlg->findChildren<QListView*>()) {
        const auto* m = qobject_cast<const QStringListModel*>(v->model());
        // A view whose model is not a QStringListModel counts as not holding the item.
        const int row = m ? int(m->stringList().indexOf(item)) : -1;
        if (row < 0)
            continue;
        const QModelIndex i = m->index(row, 0);
        // Scrolling first puts the item inside the viewport, so the centre of its visual rect is a
        // point that can actually be clicked.
        v->scrollTo(i);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
        // Lets the dialog finish what the click started.
        QCoreApplication::processEvents();
        // Only the first list that holds item is clicked, even if another list shows the same
        // text.
        return;
    }
    // A non-fatal failure: the test goes on and accepts the dialog unchanged.
    ADD_FAILURE() << "no list shows " << item.toStdString();
}

struct FontRow {
    const char* name;
    const char* family;   // nullptr: the editor's own font
    // Point size, fractional, such as 10.5.
    double size;
    bool bold;
    bool italic;
    // Expected styleName of the dialog's current font; FontPicked's starting rows leave it "".
    const char* style;    // the style the dialog shows
};

void PrintTo(const FontRow& r, std::ostream* os)
{
    *os << r.name;
}

class FontDialog : public ShellTest {
protected:
    // The base setup runs first. Then the translation is installed and the real dialogs replace
    // the scripted ones, and only after that is a new untitled editor opened, which gives box().
    void SetUp() override
    {
        ShellTest::SetUp();
        platform::installChineseTranslation();
        platform::setDialogs(&real);
        frame().new2_Click();
    }
    void TearDown() override
    {
        // The scripted dialogs are restored before the base teardown, so anything shown while
        // closing goes to them rather than to Qt's dialog.
        platform::setDialogs(&scripted());
        ShellTest::TearDown();
    }
    // A null family keeps the font the editor opened with; otherwise the box gets the row's
    // family, size, bold and italic.
    void setBoxFont(const FontRow& r)
    {
        if (!r.family)
            return;
        QFont f(QString::fromUtf8(r.family));
        f.setPointSizeF(r.size);
        f.setBold(r.bold);
        f.setItalic(r.italic);
        box()->setFont(f);
    }
    // Lives as long as the fixture; it is registered in SetUp and unregistered in TearDown.
    RealFontDialog real;
};

class FontUnchanged : public FontDialog, public ::testing::WithParamInterface<FontRow> {};

// The dialog opens on the box's font (the installed stand-in of a family
// that is not installed, the family's own name of its style, the size to
// the nearest whole point), and 确定 without a change keeps the font.
TEST_P(FontUnchanged, DialogShowsTheFontAndOkKeepsIt)
{
    const FontRow& r = GetParam();
    setBoxFont(r);
    const QFont before = box()->font();
    frame().ZT_Click();
    ASSERT_TRUE(real.shown);
    EXPECT_EQ(real.opened.family(), QFontInfo(QFont(before.family())).family());
    EXPECT_EQ(real.opened.styleName(), QString::fromUtf8(r.style));
    // The dialog shows whole points: 10.5 goes through qRound and is expected as 11.
    EXPECT_EQ(real.opened.pointSize(), qRound(before.pointSizeF()));

    const QFont after = box()->font();
    EXPECT_EQ(after.family(), before.family());
    EXPECT_EQ(after.weight(), before.weight());
    EXPECT_EQ(after.italic(), before.italic());
    EXPECT_DOUBLE_EQ(after.pointSizeF(), before.pointSizeF());
}

// rows::byName turns each row's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Shell, FontUnchanged,
    ::testing::Values(FontRow{"EditorsOwnFont", nullptr, 10.5, false, false, "Regular"},
                      FontRow{"Bold", "宋体", 10.5, true, false, "Bold"},
                      FontRow{"ItalicWithoutAnItalicFace", "宋体", 10.5, false, true, "Regular"},
                      FontRow{"TwentyPoints", "宋体", 20, false, false, "Regular"},
                      FontRow{"InstalledFamily", "DejaVu Sans", 10.5, false, false, "Book"},
                      FontRow{"InstalledBoldItalic", "DejaVu Sans Mono", 12, true, true, "Bold Oblique"}),
    rows::byName);

// What the user picks is taken over, and only that.
struct PickRow {
    const char* name;
    FontRow start;
    // What the user does in the dialog; the fields after it give the font the box must hold
    // afterwards.
    std::function<void(QFontDialog*)> act;
    const char* family;
    int weight;
    bool italic;
    double size;
    // The style the dialog shows at 确定, recorded by the wrapper set in the test.
    const char* styleShown;   // nullptr: not checked
};

void PrintTo(const PickRow& r, std::ostream* os)
{
    *os << r.name;
}

class FontPicked : public FontDialog, public ::testing::WithParamInterface<PickRow> {};

TEST_P(FontPicked, TakesOverWhatWasPickedOnly)
{
    const PickRow& r = GetParam();
    setBoxFont(r.start);
    QString shownAtOk;
    // Wraps the row's action and then records the style name the dialog shows just before the
    // timer accepts it.
    real.act = [&](QFontDialog* dlg) {
        r.act(dlg);
        shownAtOk = dlg->currentFont().styleName();
    };
    frame().ZT_Click();
    ASSERT_TRUE(real.shown);
    const QFont after = box()->font();
    EXPECT_EQ(after.family(), QString::fromUtf8(r.family));
    EXPECT_EQ(after.weight(), r.weight);
    EXPECT_EQ(after.italic(), r.italic);
    EXPECT_DOUBLE_EQ(after.pointSizeF(), r.size);
    if (r.styleShown)
        EXPECT_EQ(shownAtOk, QString::fromUtf8(r.styleShown));
}

// Starting fonts shared by the rows; their style is "" because only FontUnchanged checks it.
const FontRow Plain{"Plain", nullptr, 10.5, false, false, ""};
const FontRow BoldSong{"BoldSong", "宋体", 10.5, true, false, ""};
const FontRow ItalicSong{"ItalicSong", "宋体", 10.5, false, true, ""};

// Types size into every line edit that carries a QIntValidator, after selecting its text so that
// the old value is replaced.
void typeSize(QFontDialog* dlg, const char* size)
{
    for (QLineEdit* e : dlg->findChildren<QLineEdit*>()) {
        if (qobject_cast<const QIntValidator*>(e->validator())) {
            e->selectAll();
            QTest::keyClicks(e, QString::fromLatin1(size));
        }
    }
}

// WholeSizeShownClicked starts at 10.5, which the dialog shows as 11; clicking 11 must give 11.
// ShownStyleClickedDropsASlant starts italic 宋体, which shows Regular, and clicking Regular must
// clear italic.
INSTANTIATE_TEST_SUITE_P(
    Shell, FontPicked,
    ::testing::Values(
        PickRow{"SizeTypedKeepsStyleAndName", Plain, [](QFontDialog* d) { typeSize(d, "14"); }, "宋体",
                QFont::Normal, false, 14, "Regular"},
        PickRow{"SizeClickedKeepsBold", BoldSong, [](QFontDialog* d) { clickItem(d, QStringLiteral("16")); },
                "宋体", QFont::Bold, false, 16, "Bold"},
        PickRow{"WholeSizeShownClickedIsTaken", Plain, [](QFontDialog* d) { clickItem(d, QStringLiteral("11")); },
                "宋体", QFont::Normal, false, 11, nullptr},
        PickRow{"StyleClicked", Plain, [](QFontDialog* d) { clickItem(d, QStringLiteral("Bold")); }, "宋体",
                QFont::Bold, false, 10.5, "Bold"},
        PickRow{"ShownStyleClickedDropsASlantWithoutAFace", ItalicSong,
                [](QFontDialog* d) { clickItem(d, QStringLiteral("Regular")); }, "宋体", QFont::Normal, false,
                10.5, "Regular"},
        PickRow{"FamilyKeepsRegular", Plain, [](QFontDialog* d) { clickItem(d, QStringLiteral("DejaVu Sans")); },
                "DejaVu Sans", QFont::Normal, false, 10.5, "Book"},
        PickRow{"FamilyKeepsBoldAndSlant", FontRow{"BoldItalic", "宋体", 10.5, true, true, ""},
                [](QFontDialog* d) { clickItem(d, QStringLiteral("DejaVu Sans Mono")); }, "DejaVu Sans Mono",
                QFont::Bold, true, 10.5, "Bold Oblique"}),
    rows::byName);

} // namespace
