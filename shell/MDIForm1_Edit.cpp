// Edit menu and toolbar: undo and redo, the clipboard, select all, the
// font, and the two find dialogs.

#include "shell/MDIForm1.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/Module1.h"
#include "common/SnapshotDiff.h"
#include "platform/Dialogs.h"
#include "shell/RichTextBox.h"
#include "shell/WindowManager.h"
#include "shell/cazaozf.h"
#include "shell/cazaozl.h"
#include "shell/editForm.h"

namespace {

// The open editor's text box, or nullptr. The commands never load the
// editor: an empty editor without a document would be left behind.
RichTextBox* openBox()
{
    editForm* e = wm().ifLoaded<editForm>();
    return e ? e->RichTextBox1 : nullptr;
}

bool isLineEnd(const QString& s)
{
    return s == QLatin1String("\r\n");
}

// Inserts s at pos and marks it: a longer text stays selected, a single
// character or a line end leaves the caret after it.
void insertAndMark(RichTextBox* box, int pos, const QString& s)
{
    box->setSelStart(pos);
    box->setSelText(s);
    box->setSelStart(pos);
    if (s.size() > 1 && !isLineEnd(s))
        box->setSelLength(int(s.size()));
    else
        box->setSelStart(pos + int(s.size()));
}

void deleteRange(RichTextBox* box, int start, int length)
{
    box->setSelStart(start);
    box->setSelLength(length);
    box->setSelText(QString());
}

// The difference step only knows lengths and one caret; after an edit that
// replaced text (typing or pasting over a selection) it cannot give back
// what was replaced. Then the snapshot's text is put back whole.
void ensureText(RichTextBox* box, const UndoElement& want)
{
    if (box->Text() == want.Text)
        return;
    box->setText(want.Text);
    box->setSelStart(want.SelStart);
}

int clampTo(int pos, int length)
{
    return std::clamp(pos, 0, length);
}

void undoStep(RichTextBox* box)
{
    const UndoElement c = Module1::UndoStack.last();
    const UndoElement p = Module1::UndoStack.at(Module1::UndoStack.size() - 2);
    const int length = box->TextLength();
    if (p.TextLen < c.TextLen) {
        const int d = c.TextLen - p.TextLen;
        deleteRange(box, clampTo(c.SelStart - d, length), d);
    } else {
        const int d = p.TextLen - c.TextLen;
        const QString s = Module1::SnapshotDiff(p.Text, c.Text, d + c.SelStart + 1);
        insertAndMark(box, clampTo(c.SelStart, length), s);
    }
    ensureText(box, p);
    Module1::RedoStack.append(c);
    Module1::UndoStack.removeLast();
}

void redoStep(RichTextBox* box)
{
    const UndoElement e = Module1::RedoStack.last();
    const int n = box->TextLength();
    if (e.TextLen < n) {
        deleteRange(box, clampTo(e.SelStart, n), n - e.TextLen);
    } else {
        const QString s = Module1::SnapshotDiff(box->Text(), e.Text, e.SelStart + 1);
        insertAndMark(box, clampTo(e.SelStart - int(s.size()), n), s);
    }
    ensureText(box, e);
    Module1::UndoStack.append(e);
    Module1::RedoStack.removeLast();
}

// Cut and Copy are on exactly while the editor has a selection.
void refreshCutCopy(MDIForm1* m, RichTextBox* box)
{
    m->setGroup(MDIForm1::Group::CutCopy, box->SelLength() >= 1);
}

// Copy and Cut: the clipboard's old data (also non-text) is replaced by
// the selection; Cut then deletes it.
void putSelectionOnClipboard(MDIForm1* main, RichTextBox* box, bool cut)
{
    platform::Dialogs& d = platform::dialogs();
    d.clearClipboard();
    d.setClipboardText(box->SelText());
    if (cut)
        box->setSelText(QString());
    refreshCutCopy(main, box);
    box->takeFocus();
}

} // namespace

// ---------------------------------------------------------------------------
// Undo and redo

void MDIForm1::undo_Click()
{
    RichTextBox* box = openBox();
    if (box && Module1::UndoStack.size() >= 2 && Module1::UndoRecording) {
        Module1::UndoRecording = false;
        undoStep(box);
    }
    editForm::RecomputeUndoGroups();
    Module1::UndoRecording = true;
}

void MDIForm1::redo_Click()
{
    RichTextBox* box = openBox();
    if (box && !Module1::RedoStack.isEmpty() && Module1::UndoRecording) {
        Module1::UndoRecording = false;
        redoStep(box);
    }
    editForm::RecomputeUndoGroups();
    Module1::UndoRecording = true;
    if (box)
        box->takeFocus();
}

// ---------------------------------------------------------------------------
// Clipboard and select all

void MDIForm1::copy1_Click()
{
    if (RichTextBox* box = openBox())
        putSelectionOnClipboard(this, box, false);
}

void MDIForm1::cut1_Click()
{
    if (RichTextBox* box = openBox())
        putSelectionOnClipboard(this, box, true);
}

void MDIForm1::paste1_Click()
{
    RichTextBox* box = openBox();
    if (!box)
        return;
    platform::Dialogs& d = platform::dialogs();
    // Nothing to paste leaves the selection alone rather than deleting it.
    if (!d.clipboardHasText())
        return;
    const QString text = d.clipboardText();
    if (text.isEmpty())
        return;
    // Another program's text may end its lines with LF alone.
    box->setSelText(richtext::normalizeLineEnds(text));
    box->takeFocus();
}

void MDIForm1::selectall_Click()
{
    RichTextBox* box = openBox();
    if (!box)
        return;
    box->setSelStart(0);
    box->setSelLength(box->TextLength());
    refreshCutCopy(this, box);
}

// ---------------------------------------------------------------------------
// Font

void MDIForm1::ZT_Click()
{
    RichTextBox* box = openBox();
    if (!box)
        return;
    const QFont current = box->font();
    QFont initial(current.family());
    if (current.pointSizeF() > 0)
        initial.setPointSizeF(std::round(current.pointSizeF() * 10000.0) / 10000.0);
    initial.setItalic(current.italic());
    initial.setBold(current.bold());
    const std::optional<QFont> chosen = platform::dialogs().chooseFont(initial);
    if (!chosen)
        return;
    // Only weight, slant, name and size are taken over; underline,
    // strike-through and colour are not.
    QFont f = current;
    f.setBold(chosen->bold());
    f.setItalic(chosen->italic());
    f.setFamily(chosen->family());
    if (chosen->pointSizeF() > 0)
        f.setPointSizeF(chosen->pointSizeF());
    box->setFont(f);
}

// ---------------------------------------------------------------------------
// Find dialogs

void MDIForm1::replace2_Click()
{
    wm().form<cazaozf>()->Display();
}

void MDIForm1::replace1_Click()
{
    // The search runs over the canonical layout of the saved text. Saving
    // without an open editor would open an empty one.
    if (!wm().ifLoaded<editForm>())
        return;
    SaveSource();
    wm().form<cazaozl>()->Display();
}
