// The Compile menu's two disassembler commands: the tools dialog in its
// disassembly mode, with the CPU option of the command.
#include "disassembler/zhform.h"
#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

void openDisassembler(int cpu)
{
    // The first touch loads the dialog, which closes the conflicting windows.
    zhform* f = wm().form<zhform>();
    f->setWindowTitle(zhform::Disassembly);
    f->Label1->setText(zhform::Disassembly);
    f->Frame1->setTitle(QStringLiteral("请选择待反汇编的文件"));
    f->Frame2->setTitle(QStringLiteral("反汇编后的文件另存为"));
    f->ShowOnlyFrames({1, 2, 6});
    f->HideFileDetails();
    f->Text1->clear();
    f->Text2->clear();
    f->Select(f->Option3, cpu);
    f->ShowDialog();
}

} // namespace

void MDIForm1::dasm51_Click()
{
    openDisassembler(0);
}

void MDIForm1::dasm48_Click()
{
    openDisassembler(1);
}
