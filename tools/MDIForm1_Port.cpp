// The menu command MCS48 to MCS51: the tools dialog in its porting mode.
#include "disassembler/zhform.h"
#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

void MDIForm1::yz48_Click()
{
    // The first touch loads the dialog, which closes the conflicting windows.
    zhform* f = wm().form<zhform>();
    f->setWindowTitle(zhform::Porting);
    f->Label1->setText(zhform::Porting);
    f->Frame1->setTitle(QStringLiteral("请选择待移植的文件"));
    f->Frame2->setTitle(QStringLiteral("移植后的文件另存为"));
    f->ShowOnlyFrames({1, 2, 6});
    f->HideFileDetails();
    f->Text1->clear();
    f->Text2->clear();
    f->Command3->setEnabled(false);
    f->Command3->setVisible(true);
    f->Select(f->Option3, 0);
    // Both stay so, in every mode, until the dialog is loaded anew.
    f->Option3[0]->setText(QStringLiteral("MCS48 TO MCS51"));
    f->Option3[1]->setVisible(false);
    f->ShowDialog();
}
