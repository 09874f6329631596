// Printing the source and the viewer's text, and the printer setup.

#include "shell/MDIForm1.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <optional>

#include "common/Module1.h"
#include "platform/Dialogs.h"
#include "shell/Printing.h"
#include "shell/RichTextBox.h"
#include "shell/WindowManager.h"
#include "shell/assembler.h"
#include "shell/editForm.h"

namespace {

const QString Info = QStringLiteral("信息");

// The document's name with ".pdf", in its folder; empty for a document
// without a name.
QString pdfBeside(const QString& document)
{
    if (document.isEmpty())
        return {};
    const QFileInfo fi(document);
    return fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".pdf"));
}

// The PDF file the user names; an existing file only when the user agrees
// to replace it (No goes back to the dialog).
std::optional<QString> choosePdf(const QString& document)
{
    platform::FileRequest r;
    r.title = QStringLiteral("打印到 PDF 文件");
    r.filter = QStringLiteral("PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*");
    r.defaultExt = QStringLiteral("pdf");
    r.proposedName = pdfBeside(document);
    for (;;) {
        const std::optional<QString> path = platform::dialogs().saveFile(r);
        if (!path || path->isEmpty())
            return std::nullopt;
        if (!QFileInfo::exists(*path))
            return path;
        if (platform::msgBox(QStringLiteral("文件已存在！\r\n覆盖吗？"), Info, platform::Icon::Exclamation,
                             platform::Buttons::YesNo)
            == platform::Answer::Yes)
            return path;
        r.proposedName = *path;
    }
}

// A failure is reported; the printer stays usable for the next setup
// and print. Without a printer the text goes to a PDF file the user names.
void printBox(const RichTextBox* box, const QString& document)
{
    if (printing::hasPrinter()) {
        if (!printing::print(box->Text(), box->font()))
            platform::msgBox(QStringLiteral("打印失败"), Info, platform::Icon::Information);
        return;
    }
    const std::optional<QString> pdf = choosePdf(document);
    if (!pdf)
        return;
    if (!printing::printPdf(box->Text(), box->font(), *pdf)) {
        platform::msgBox(QStringLiteral("打印失败，无法写入文件：\r\n\r\n") + *pdf, Info,
                         platform::Icon::Exclamation);
        return;
    }
    platform::msgBox(QStringLiteral("已打印到 PDF 文件：\r\n\r\n") + *pdf, Info, platform::Icon::Information);
}

} // namespace

void MDIForm1::print1_Click()
{
    // Without an open editor there is no source to print; touching it
    // would open an empty one.
    if (editForm* e = wm().ifLoaded<editForm>())
        printBox(e->RichTextBox1, DocumentPath);
}

void MDIForm1::print2_Click()
{
    if (editForm* e = wm().ifLoaded<editForm>())
        printBox(e->RichTextBox1, DocumentPath);
}

void MDIForm1::print3_Click()
{
    // The command is enabled only while the viewer is open.
    if (assembler* v = wm().ifLoaded<assembler>())
        printBox(v->RichTextBox1, Module1::ViewFile);
}

void MDIForm1::pset1_Click()
{
    platform::dialogs().printSetup(printing::printer());
}
