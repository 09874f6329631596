// The menu command "bin 代码还原": the tools dialog in its unscrambling
// mode, every line box back on its own line, the ticks kept.
#include "disassembler/zhform.h"
#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

template <size_t N>
void resetLines(const std::array<QComboBox*, N>& boxes)
{
    QStringList numbers;
    for (size_t i = 0; i < N; ++i)
        numbers << QString::number(i);
    for (size_t i = 0; i < N; ++i) {
        boxes[i]->clear();
        boxes[i]->addItems(numbers);
        boxes[i]->setEditText(numbers[qsizetype(i)]);
    }
}

} // namespace

void MDIForm1::binzh_Click()
{
    // The first touch loads the dialog, which closes the conflicting windows.
    zhform* f = wm().form<zhform>();
    f->setWindowTitle(zhform::Unscramble);
    f->Frame10->setTitle(QStringLiteral("请选择待还原的文件"));
    f->Frame11->setTitle(QStringLiteral("还原后的文件另存为"));
    f->Label1->setText(zhform::Unscramble);
    f->HideFileDetails();
    // Frame2 stays visible under Frame11; Frame7 covers Start.
    f->ShowOnlyFrames({2, 7, 10, 11});
    f->Text5->clear();
    f->Text6->clear();
    f->Command5->setEnabled(false);
    resetLines(f->Combo1);
    resetLines(f->Combo2);
    f->ShowDialog();
}
