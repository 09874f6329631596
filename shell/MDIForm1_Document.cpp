// Document commands: New, Open, Save, Save As.

#include "shell/MDIForm1.h"

#include "common/Module1.h"
#include "common/SourceLayout.h"
#include "common/TextFile.h"
#include "platform/Dialogs.h"
#include "shell/RichTextBox.h"
#include "shell/WindowManager.h"
#include "shell/editForm.h"

namespace {

bool endsWithEither(const QString& name, const char* lower, const char* upper)
{
    return name.endsWith(QLatin1String(lower)) || name.endsWith(QLatin1String(upper));
}

} // namespace

sourcelayout::Rewrite MDIForm1::FormatSourceFile(const QString& path, QString* error)
{
    return sourcelayout::FormatSourceFile(path, error);
}

void MDIForm1::new1_Click()
{
    new2_Click();
}

void MDIForm1::new2_Click()
{
    editForm::NewDocument();
}

void MDIForm1::open1_Click()
{
    open2_Click();
}

void MDIForm1::open2_Click()
{
    platform::FileRequest r;
    r.title = QStringLiteral("打开");
    r.filter = QStringLiteral("Text Files (*.asm)|*.asm");
    r.defaultExt = QStringLiteral("asm");
    r.mustExist = true;
    r.proposedName = DocumentPath;
    const std::optional<QString> file = platform::dialogs().openFile(r);
    if (!file)
        return;
    // Mixed case ("x.Asm") is refused as well.
    if (!endsWithEither(*file, "asm", "ASM"))
        return;
    QStringList lines;
    if (!textfile::readLines(*file, lines))
        return;
    editForm::OpenDocument(*file, textfile::joinCrLf(lines));
}

void MDIForm1::save1_Click()
{
    SaveSource();
}

void MDIForm1::save2_Click()
{
    SaveSource();
}

void MDIForm1::SaveSource()
{
    // Nothing to save; touching the editor would open an empty one.
    editForm* e = wm().ifLoaded<editForm>();
    if (!e)
        return;
    Module1::UndoRecording = false;
    if (e->isUntitled()) {
        saveas1_Click();
        // Save As reopened the editor when it saved; otherwise the old one
        // keeps its undo history.
        if (editForm* now = wm().ifLoaded<editForm>())
            now->ResetUndoAfterSave(false);
        Module1::UndoRecording = true;
        return;
    }
    const QString path = DocumentPath;
    QString saved;
    if (!editForm::SaveDocument(path, e->RichTextBox1->Text(), saved)) {
        Module1::UndoRecording = true;
        return;
    }
    Module1::SourceModified = false;
    e->setCaption(editForm::titledCaption(path));
    e->RichTextBox1->setText(saved);
    setDocumentOpenState();
    Module1::SourceModified = false;
    Module1::ChangeCount = 2;
    e->ResetUndoAfterSave(true);
    Module1::UndoRecording = true;
}

void MDIForm1::saveas1_Click()
{
    editForm* e = wm().ifLoaded<editForm>();
    if (!e)
        return;
    platform::FileRequest r;
    r.title = QStringLiteral("另存为");
    r.filter = QStringLiteral("Text Files (*.asm)|*.asm|All Files (*.*)|*.*");
    r.defaultExt = QStringLiteral("asm");
    r.overwritePrompt = true;
    r.proposedName = DocumentPath;
    const std::optional<QString> file = platform::dialogs().saveFile(r);
    if (!file)
        return;
    const QString path = *file;
    // Everything that can fail runs before the editor changes, so a failed
    // save leaves the document as it was.
    QString saved;
    if (!editForm::SaveDocument(path, e->RichTextBox1->Text(), saved))
        return;
    e->setCaption(editForm::titledCaption(path));
    Module1::SourceModified = false;
    DocumentPath = path;
    // Titled and unmodified: the close asks nothing.
    wm().unload(QString::fromLatin1(editForm::Name));
    if (editForm* again = editForm::OpenDocument(path, saved))
        again->Show();
    Module1::SourceModified = false;
}
