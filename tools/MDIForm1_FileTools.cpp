// The menu commands that put the tools dialog into one of its file-utility
// modes. They only set up the dialog; Start runs the tool.
#include "disassembler/zhform.h"
#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <array>
#include <initializer_list>

namespace {

// What a mode does with one of the file groups' detail controls.
enum class Detail { Keep, Show, Hide };

// Label5(0)-(3), Text7, Text8, Text9, in that order.
using Details = std::array<Detail, 7>;

constexpr Detail K = Detail::Keep;
constexpr Detail S = Detail::Show;
constexpr Detail H = Detail::Hide;

constexpr Details AllHidden{H, H, H, H, H, H, H};

struct Launch {
    const QString& mode;
    const char* caption;
    const char* frame1;
    const char* frame2;    // nullptr: unchanged
    const char* command2;  // nullptr: unchanged
    std::initializer_list<int> frames;
    Details details;
    bool emptyText2;
    bool emptyText4;
};

const char* const ConvertCaption = "文件格式转换";
const char* const ConvertInput = "请选择待转换的文件";
const char* const ConvertOutput = "转换后的文件另存为";
const char* const Browse = "浏  览";

void launch(const Launch& l)
{
    // The first touch loads the dialog, which closes the conflicting windows.
    zhform* f = wm().form<zhform>();
    f->setWindowTitle(QString::fromUtf8(l.caption));
    f->Label1->setText(l.mode);
    f->Frame1->setTitle(QString::fromUtf8(l.frame1));
    if (l.frame2)
        f->Frame2->setTitle(QString::fromUtf8(l.frame2));
    if (l.command2)
        f->Command2->setText(QString::fromUtf8(l.command2));
    f->ShowOnlyFrames(l.frames);

    const std::array<QWidget*, 7> details{f->Label5[0], f->Label5[1], f->Label5[2], f->Label5[3],
                                          f->Text7,     f->Text8,     f->Text9};
    for (size_t i = 0; i < details.size(); ++i) {
        if (l.details[i] != Detail::Keep)
            details[i]->setVisible(l.details[i] == Detail::Show);
    }

    f->Text1->clear();
    if (l.emptyText2)
        f->Text2->clear();
    if (l.emptyText4)
        f->Text4->clear();
    f->Command3->setEnabled(false);
    f->Command3->setVisible(true);

    if (l.mode == zhform::Split) {
        // Refilling the list is no change of the size: the last split
        // result in Label4 stays.
        const QSignalBlocker quiet(f->Combo3);
        f->Combo3->clear();
        f->Combo3->addItems({QStringLiteral("1KB"), QStringLiteral("2KB"), QStringLiteral("4KB"),
                             QStringLiteral("8KB")});
        f->Combo3->setCurrentIndex(f->Combo3->findText(QStringLiteral("4KB")));
    }
    f->ShowDialog();
}

void convert(const QString& mode, std::initializer_list<int> frames)
{
    launch({mode, ConvertCaption, ConvertInput, ConvertOutput, nullptr, frames, AllHidden, true,
            false});
}

} // namespace

void MDIForm1::htb_Click()
{
    convert(zhform::HexToBin, {1, 2, 3, 4});
}

void MDIForm1::bth_Click()
{
    convert(zhform::BinToHex, {1, 2, 5});
}

void MDIForm1::bto_Click()
{
    convert(zhform::BinToObj, {1, 2});
}

void MDIForm1::otb_Click()
{
    convert(zhform::ObjToBin, {1, 2});
}

void MDIForm1::dmcf_Click()
{
    launch({zhform::Split, ConvertCaption, "请选择待拆分的文件", nullptr, nullptr, {1, 8},
            {S, S, K, K, S, K, K}, false, false});
}

void MDIForm1::dmhb_Click()
{
    launch({zhform::Merge, ConvertCaption, "请选择待合并的第一个文件", "请选择待合并的第二个文件",
            Browse, {1, 2, 9, 13}, {S, S, K, S, S, S, K}, true, true});
}

void MDIForm1::wjbj_Click()
{
    launch({zhform::Compare, "文件比较", "请选择待比较的第一个文件", "请选择待比较的第二个文件",
            Browse, {1, 2}, {S, H, H, S, S, S, H}, true, false});
}
