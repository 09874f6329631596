// Printing the source and the viewer's text, and the printer setup.

#include "shell/MDIForm1.h"

#include <QPrinter>

#include "platform/Dialogs.h"
#include "shell/Printing.h"
#include "shell/RichTextBox.h"
#include "shell/WindowManager.h"
#include "shell/assembler.h"
#include "shell/editForm.h"

namespace {

// A failure is reported; the printer stays usable for the next setup
// and print.
void printBox(const RichTextBox* box)
{
    if (!printing::print(box->Text(), box->font()))
        platform::msgBox(QStringLiteral("打印失败"), QStringLiteral("信息"), platform::Icon::Information);
}

} // namespace

void MDIForm1::print1_Click()
{
    // Without an open editor there is no source to print; touching it
    // would open an empty one.
    if (editForm* e = wm().ifLoaded<editForm>())
        printBox(e->RichTextBox1);
}

void MDIForm1::print2_Click()
{
    if (editForm* e = wm().ifLoaded<editForm>())
        printBox(e->RichTextBox1);
}

void MDIForm1::print3_Click()
{
    // The command is enabled only while the viewer is open.
    if (assembler* v = wm().ifLoaded<assembler>())
        printBox(v->RichTextBox1);
}

void MDIForm1::pset1_Click()
{
    platform::dialogs().printSetup(printing::printer());
}
