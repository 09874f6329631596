// The Compile menu's assembler commands and the toolbar's assembler button.
#include "asm/asmform.h"
#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"

#include <QLineEdit>
#include <QRadioButton>
#include <exception>

namespace {

void openAssembler(const MDIForm1& frame, int cpu)
{
    try {
        // Loading the dialog closes the editor through its prompt first, so a
        // save answered there is in the document path read below.
        asmform* f = wm().form<asmform>();
        f->Text1->setText(frame.DocumentPath);
        f->Option3[size_t(cpu)]->setChecked(true);
        f->ShowDialog();
    } catch (const std::exception&) {
        // A launcher ends quietly.
    }
}

} // namespace

void MDIForm1::assembler51_Click()
{
    openAssembler(*this, 0);
}

void MDIForm1::assembler2_Click()
{
    openAssembler(*this, 0);
}

void MDIForm1::assembler48_Click()
{
    openAssembler(*this, 1);
}
