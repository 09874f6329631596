/*
 * Hosts the single assembly-source editor: a text box with caret line and column fields below it,
 * sized against the main window. Text box events drive state shared through Module1: ChangeCount
 * and SourceModified follow edits, and while UndoRecording is on each change pushes a snapshot
 * onto UndoStack and empties RedoStack. After that the main window's Undo, Redo, Paste and CutCopy
 * groups are recomputed. Static entry points put a document into the editor, closing an open one
 * through its close prompt first. Form_Load turns recording on and records the first snapshot;
 * Form_Unload turns it off and empties both stacks.
 */
#include "shell/editForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiSubWindow>
#include <QResizeEvent>

#include "common/Module1.h"
#include "common/SourceLayout.h"
#include "common/TextFile.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "shell/MDIForm1.h"
#include "shell/RichTextBox.h"
#include "shell/WindowManager.h"

using platform::twipsRect;

namespace {

// The window measures its client height in units of its own; the layout
// rule's numbers are in these units.
constexpr double VerticalUnitTwips = 15.1408;
// Converts vertical units to pixels as units × VerticalUnitTwips / TwipsPerPixel; at 15 twips per
// pixel one unit is about 1.009 pixels.
constexpr double PixelsPerVerticalUnit = VerticalUnitTwips / platform::TwipsPerPixel;

MDIForm1* mainForm()
{
    return MDIForm1::instance();
}

// The main window's outer height in twips, or 0 without a main window; callers clamp the result so
// the editor stays at least 1500 twips tall.
int mainHeightTwips()
{
    MDIForm1* m = mainForm();
    return m ? m->frameGeometry().height() * platform::TwipsPerPixel : 0;
}


} // namespace

QString editForm::untitledCaption()
{
    return QStringLiteral("源程序编辑");
}

// For a path "a.asm" this gives the untitled caption, four blanks, then "a.asm". Being longer, it
// never equals the untitled caption, which is what isUntitled relies on.
QString editForm::titledCaption(const QString& path)
{
    return untitledCaption() + QStringLiteral("    ") + path;
}

editForm::editForm() : FormBase(QString::fromLatin1(Name))
{
    setWindowTitle(untitledCaption());

    // The sizes set here apply only until Form_Load and Form_Resize set the real geometry.
    RichTextBox1 = new RichTextBox(this);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    RichTextBox1->setGeometry(twipsRect(0, 0, 4335, 6375));
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    f.setBold(false);
    f.setItalic(false);
    RichTextBox1->setFont(f);

    Label2 = new QLabel(QStringLiteral("行"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(1680, 6480, 255, 255));
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(twipsRect(2040, 6435, 735, 300));
    Label3 = new QLabel(QStringLiteral("列"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(twipsRect(3000, 6480, 255, 255));
    Text3 = new QLineEdit(this);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setGeometry(twipsRect(3360, 6435, 735, 300));
    resize(platform::twips(4380), platform::twips(6810));

    // Commands the text box raises by name are passed to the main window's trigger; they are
    // dropped when there is no main window.
    RichTextBox1->setProgramCommands([](const QString& command) {
        if (MDIForm1* m = mainForm())
            m->trigger(command);
    });
    connect(RichTextBox1, &RichTextBox::Change, this, &editForm::RichTextBox1_Change);
    connect(RichTextBox1, &RichTextBox::GotFocus, this, &editForm::RichTextBox1_GotFocus);
    connect(RichTextBox1, &RichTextBox::KeyUp, this, &editForm::RichTextBox1_KeyUp);
    connect(RichTextBox1, &RichTextBox::MouseMove, this, &editForm::RichTextBox1_MouseMove);
    connect(RichTextBox1, &RichTextBox::MouseUp, this, &editForm::RichTextBox1_MouseUp);
    connect(RichTextBox1, &RichTextBox::SelChange, this, &editForm::RichTextBox1_SelChange);
}

QString editForm::Caption() const
{
    return windowTitle();
}

// The MDI frame shows its own title, so both are set to keep them the same.
void editForm::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    if (subWindow())
        subWindow()->setWindowTitle(caption);
}

// Titled and untitled are told apart only by the caption, so a document counts as titled once
// OpenDocument has set its path caption.
bool editForm::isUntitled() const
{
    return Caption() == untitledCaption();
}

// ---------------------------------------------------------------------------
// Loading, layout and closing

void editForm::Form_Load()
{
    // Closes the windows the window manager lists for closing when the editor loads.
    wm().unloadEach(WindowManager::closesOnLoad(QString::fromLatin1(Name)));
    Module1::ChangeCount = 0;
    ShowCaretPosition();
    // Width is 35% of the screen. Height is the main window's height minus 1500 twips, but never
    // below 1500: a 9000-twip main window gives 7500, a 2000-twip one gives 1500.
    const int width = qRound(0.35 * platform::screenWidthTwips());
    const int height = std::max(mainHeightTwips() - 1500, 1500);
    setTwipsGeometry(0, 0, width, height);
    // Zeroed again just before the initial change step, so that step leaves the count at 1.
    Module1::ChangeCount = 0;
    Module1::SourceModified = false;
    if (MDIForm1* m = mainForm()) {
        platform::Dialogs& d = platform::dialogs();
        if (d.clipboardHasText() && !d.clipboardText().isEmpty())
            m->setGroup(MDIForm1::Group::Paste, true);
    }
    // Recording must be on before the initial change step, or the first snapshot would not be
    // stored.
    Module1::UndoRecording = true;
    // The initial change step: count 1 and the first undo snapshot.
    RichTextBox1_Change();
    RichTextBox1_SelChange();
    Show();
    RichTextBox1->takeFocus();
    // Handles the pending show and focus events before returning.
    QCoreApplication::processEvents();
    if (MDIForm1* m = mainForm())
        m->setCommandEnabled(QStringLiteral("ZT"), true);
}

void editForm::resizeEvent(QResizeEvent* event)
{
    FormBase::resizeEvent(event);
    // The base class handles the event first; then the children are laid out for the new size.
    Form_Resize();
}

void editForm::Form_Resize()
{
    const int w = width();
    // For example, a client height of 400 units puts the box at 370 units, the line and column
    // labels at 378 units and their fields at 375 units.
    const double clientHeight = height() / PixelsPerVerticalUnit;
    if (clientHeight > 50) {
        RichTextBox1->setGeometry(0, 0, w, qRound((clientHeight - 30) * PixelsPerVerticalUnit));
        // The height is read back from the box, so the labels follow the rounded pixel height that
        // was actually set.
        const double boxHeight = RichTextBox1->height() / PixelsPerVerticalUnit;
        const int labelTop = qRound((boxHeight + 8) * PixelsPerVerticalUnit);
        const int boxTop = qRound((boxHeight + 5) * PixelsPerVerticalUnit);
        Label2->move(Label2->x(), labelTop);
        Label3->move(Label3->x(), labelTop);
        Text2->move(Text2->x(), boxTop);
        Text3->move(Text3->x(), boxTop);
    } else {
        // With 50 units or less the box takes the whole window, and the labels and fields keep
        // their old positions.
        RichTextBox1->setGeometry(0, 0, w, height());
    }
}

bool editForm::Form_QueryUnload()
{
    // The line and column fields are cleared even when the user then cancels.
    Text3->clear();
    Text2->clear();
    MDIForm1* m = mainForm();
    const QString documentPath = m ? m->DocumentPath : QString();
    const auto ask = [](const QString& text) {
        return platform::msgBox(text, QString(), platform::Icon::Question,
                                platform::Buttons::YesNoCancel);
    };
    // An untitled document always gets the prompt. Yes asks for a file name and suggests
    // DocumentPath; No closes without saving.
    if (isUntitled()) {
        const platform::Answer a = ask(QStringLiteral("源程序未保存，现在保存吗？"));
        if (a == platform::Answer::Cancel)
            return false;
        if (a == platform::Answer::Yes) {
            platform::FileRequest r;
            r.filter = QStringLiteral("Text Files (*.asm)|*.asm");
            r.defaultExt = QStringLiteral("asm");
            r.overwritePrompt = true;
            r.proposedName = documentPath;
            const std::optional<QString> file = platform::dialogs().saveFile(r);
            // No file chosen: the text stays in the open editor.
            if (!file)
                return false;
            // WriteDocument has already shown its message, so the window just stays open.
            if (!WriteDocument(*file, RichTextBox1->Text()))
                return false;
            // The file just saved becomes the document's path, so the Compile
            // commands offer it rather than an older document.
            if (m)
                m->DocumentPath = *file;
        }
        return true;
    }
    if (!Module1::SourceModified)
        return true;
    const platform::Answer a = ask(QStringLiteral("源程序已修改，重新保存吗？"));
    if (a == platform::Answer::Cancel)
        return false;
    // A titled document is written to DocumentPath as typed, not in the canonical layout. An empty
    // path or a failed write keeps the window open.
    if (a == platform::Answer::Yes)
        return WriteDocument(documentPath, RichTextBox1->Text());
    return true;
}

void editForm::Form_Unload()
{
    if (MDIForm1* m = mainForm()) {
        // The window manager is asked for no-document state here; the editor's own stacks are
        // emptied below.
        m->setNoDocumentState();
        // Cut and Copy would act on an editor that is gone.
        m->setGroup(MDIForm1::Group::CutCopy, false);
    }
    // Recording is turned off before the stacks are emptied, so no later change event can record
    // into the emptied history.
    Module1::UndoRecording = false;
    ClearUndoHistory();
}

// ---------------------------------------------------------------------------
// Events of the text box

void editForm::RichTextBox1_Change()
{
    RefreshPaste();
    ++Module1::ChangeCount;
    // Neither the first nor the second counted change marks the source modified; the initial step
    // in Form_Load is the first. The third and later changes do.
    if (Module1::ChangeCount > 2)
        Module1::SourceModified = true;
    // Snapshots are only taken between Form_Load and Form_Unload, while recording is on.
    if (Module1::UndoRecording)
        RecordUndoSnapshot();
}

void editForm::RichTextBox1_GotFocus()
{
    RefreshPaste();
}

void editForm::RichTextBox1_KeyUp()
{
    ShowCaretPosition();
    RefreshPaste();
}

void editForm::RichTextBox1_MouseMove()
{
    ShowCaretPosition();
    RefreshPaste();
}

void editForm::RichTextBox1_MouseUp(Qt::MouseButton button, const QPoint& globalPos)
{
    MDIForm1* m = mainForm();
    // Cut and Copy are on only while at least one character is selected.
    if (m)
        m->setGroup(MDIForm1::Group::CutCopy, RichTextBox1->SelLength() >= 1);
    if (button == Qt::RightButton && m) {
        // A right click opens the main window's "edit" menu at the pointer. The menu runs modally,
        // and RefreshPaste runs after it closes.
        if (QMenu* edit = m->menu(QStringLiteral("edit")))
            edit->exec(globalPos);
    }
    RefreshPaste();
}

void editForm::RichTextBox1_SelChange()
{
    if (Module1::UndoRecording)
        RefreshPaste();
}

void editForm::ShowCaretPosition()
{
    std::int32_t line = 1;
    std::int32_t col = 1;
    // Line and column start at 1 and are passed by reference to GetCaretLineCol.
    Module1::GetCaretLineCol(*RichTextBox1, line, col);
    Text2->setText(QString::number(line));
    Text3->setText(QString::number(col));
}

void editForm::RefreshPaste()
{
    MDIForm1* m = mainForm();
    if (!m)
        return;
    platform::Dialogs& d = platform::dialogs();
    // This sets the Paste group both ways, so it also turns Paste off when the clipboard is empty
    // or holds no text.
    m->setGroup(MDIForm1::Group::Paste, d.clipboardHasText() && !d.clipboardText().isEmpty());
}

// ---------------------------------------------------------------------------
// Documents into the editor

editForm* editForm::NewDocument()
{
    // Unlike OpenDocument, this does not close an editor that is already open first.
    auto* e = wm().form<editForm>();
    e->Show();
    if (MDIForm1* m = mainForm())
        m->setDocumentOpenState();
    return e;
}

editForm* editForm::OpenDocument(const QString& path, const QString& text)
{
    // An editor kept open through a Cancel gets its prompt again; a fresh
    // window also restarts the change count and the undo history.
    if (wm().isLoaded(QString::fromLatin1(Name)) && !wm().unload(QString::fromLatin1(Name)))
        return nullptr;
    auto* e = wm().form<editForm>();
    e->Show();
    e->setCaption(titledCaption(path));
    e->RichTextBox1->setText(text);
    if (MDIForm1* m = mainForm()) {
        // Setting DocumentPath here is what makes the close prompt and the save commands write to
        // this file.
        m->DocumentPath = path;
        m->setDocumentOpenState();
    }
    return e;
}

editForm* editForm::OpenGeneratedFile(const QString& path, bool* unreadable)
{
    QStringList lines;
    const bool read = textfile::readLines(path, lines);
    // unreadable tells a failed read apart from a hand-over the user cancelled, since both return
    // nullptr.
    if (unreadable)
        *unreadable = !read;
    if (!read)
        return nullptr;
    // The lines are joined with CR LF into the editor text.
    return OpenDocument(path, textfile::joinCrLf(lines));
}

namespace {

// The editor's text in GBK; false, after telling the user, when GBK cannot
// hold something typed.
bool encodeTyped(const QString& path, const QString& all, QByteArray& bytes)
{
    // encodeGbkLossless fails when the text holds a character that GBK cannot represent; nothing
    // is written then.
    if (textfile::encodeGbkLossless(all, bytes))
        return true;
    platform::msgBox(QStringLiteral("源程序中有不能按GBK编码保存的字符，文件未保存：") +
                         QDir::toNativeSeparators(path),
                     QString(), platform::Icon::Exclamation);
    return false;
}

} // namespace

bool editForm::WriteDocument(const QString& path, const QString& text)
{
    QByteArray bytes;
    // One CR LF is added before encoding. An encoding refusal shows its own message and skips the
    // write.
    if (!encodeTyped(path, text + QLatin1String("\r\n"), bytes))
        return false;
    // An empty path is treated as a failed write and gets the save-failure message.
    if (path.isEmpty() || !textfile::writeBytes(path, bytes)) {
        ReportSaveFailure(path);
        return false;
    }
    return true;
}

bool editForm::SaveDocument(const QString& path, const QString& text, QString& saved)
{
    const QString all = text + QLatin1String("\r\n");
    QByteArray typed;
    // The typed text is encoded only to check it; those bytes are discarded, and the file receives
    // the laid-out text instead.
    if (!encodeTyped(path, all, typed))
        return false;
    // Written as typed and then rewritten in place, the file would hold
    // the typed text after a failed rewrite; one write of the laid-out text
    // leaves either the old file or the new one.
    saved = sourcelayout::formatSourceText(all);
    switch (path.isEmpty() ? sourcelayout::Rewrite::Failed
                           : sourcelayout::writeSourceText(path, saved)) {
    case sourcelayout::Rewrite::Done: return true;
    case sourcelayout::Rewrite::Failed: break;
    }
    ReportSaveFailure(path);
    return false;
}

void editForm::ReportSaveFailure(const QString& path)
{
    platform::msgBox(QStringLiteral("文件保存失败：") + QDir::toNativeSeparators(path), QString(),
                     platform::Icon::Exclamation);
}

// ---------------------------------------------------------------------------
// Undo history

void editForm::RecordUndoSnapshot()
{
    // A new edit makes the redo history invalid, so redo is emptied before the snapshot is pushed.
    Module1::RedoStack.clear();
    UndoElement s;
    s.SelStart = RichTextBox1->SelStart();
    s.TextLen = RichTextBox1->TextLength();
    s.Text = RichTextBox1->Text();
    Module1::UndoStack.append(std::move(s));
    RecomputeUndoGroups();
}

void editForm::ClearUndoHistory()
{
    Module1::UndoStack.clear();
    Module1::RedoStack.clear();
    RecomputeUndoGroups();
}

void editForm::ResetUndoAfterSave(bool reloaded)
{
    if (reloaded) {
        // Only the first snapshot, taken at load, is kept. A stack of 5 becomes 1 plus the
        // reloaded text, which makes 2, so Undo stays off. An empty stack just gets the new
        // snapshot.
        while (Module1::UndoStack.size() > 1)
            Module1::UndoStack.removeLast();
        UndoElement s;
        s.SelStart = RichTextBox1->SelStart();
        s.TextLen = RichTextBox1->TextLength();
        s.Text = RichTextBox1->Text();
        Module1::UndoStack.append(std::move(s));
    }
    // Without a reload the undo stack is left as it is; only redo is emptied.
    Module1::RedoStack.clear();
    RecomputeUndoGroups();
}

void editForm::RecomputeUndoGroups()
{
    MDIForm1* m = mainForm();
    if (!m)
        return;
    // The load snapshot and the first edit give 2 snapshots, so Undo turns on only with 3 or more,
    // meaning a second snapshot after load.
    m->setGroup(MDIForm1::Group::Undo, Module1::UndoStack.size() > 2);
    m->setGroup(MDIForm1::Group::Redo, !Module1::RedoStack.isEmpty());
}
