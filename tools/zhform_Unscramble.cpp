// The tools dialog's unscrambling mode: its option boxes, its two pickers
// and its run, which reads the line boxes once and hands the image over to
// the unscrambling core.
#include "disassembler/zhform.h"

#include "platform/Dialogs.h"
#include "tools/Unscramble.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace imagetools;

namespace {

// Ticked: the boxes can be edited, keeping their texts. Cleared: each box
// back to its own line, not editable.
template <size_t N>
void setLinesJumpered(const std::array<QComboBox*, N>& boxes, bool jumpered)
{
    for (size_t i = 0; i < N; ++i) {
        if (!jumpered)
            boxes[i]->setEditText(QString::number(i));
        boxes[i]->setEnabled(jumpered);
    }
}

// The bus line each box names now; -1 for a text that names none.
template <size_t N>
std::array<int, N> linesOf(const std::array<QComboBox*, N>& boxes, int highest)
{
    std::array<int, N> lines{};
    for (size_t i = 0; i < N; ++i)
        lines[i] = lineNumber(boxes[i]->currentText(), highest).value_or(-1);
    return lines;
}

} // namespace

void zhform::Check1_Click(int index)
{
    if (index == 1)
        setLinesJumpered(Combo1, Check1[1]->isChecked());
    else if (index == 0)
        setLinesJumpered(Combo2, Check1[0]->isChecked());
}

namespace {

// One of the mode's pickers: the chosen path goes into its variable and
// its box; only the pickers set the run button.
void pick(zhform* f, const platform::FileRequest& r, QString& path, QLineEdit* box)
{
    const std::optional<QString> chosen =
        r.mustExist ? platform::dialogs().openFile(r) : platform::dialogs().saveFile(r);
    if (!chosen || chosen->isEmpty())
        return;
    path = *chosen;
    box->setText(*chosen);
    f->Command5->setEnabled(!f->Text5->text().isEmpty() && !f->Text6->text().isEmpty());
}

} // namespace

void zhform::Command6_Click()
{
    platform::FileRequest r;
    r.title = QStringLiteral("请选择待还原的文件");
    r.filter = QStringLiteral("Text Files (*.bin)|*.bin|All Files (*.*)|*.*");
    r.defaultExt = QStringLiteral("bin");
    r.mustExist = true;
    pick(this, r, FirstFile, Text5);
}

void zhform::Command7_Click()
{
    platform::FileRequest r;
    r.title = QStringLiteral("还原后的文件另存为");
    r.filter = QStringLiteral("Text Files (*.bin)|*.bin");
    r.defaultExt = QStringLiteral("bin");
    r.overwritePrompt = true;
    pick(this, r, SecondFile, Text6);
}

void zhform::Command5_Click()
{
    FirstFile = Text5->text();
    SecondFile = Text6->text();
    UnscrambleBoxes boxes;
    for (size_t i = 0; i < Combo1.size(); ++i)
        boxes.address[i] = Combo1[i]->currentText();
    for (size_t i = 0; i < Combo2.size(); ++i)
        boxes.data[i] = Combo2[i]->currentText();
    boxes.addressTicked = Check1[1]->isChecked();
    boxes.dataTicked = Check1[0]->isChecked();
    boxes.input = FirstFile;
    boxes.output = SecondFile;

    LineAssignment lines;
    if (const UnscrambleCheck check = checkBoxes(boxes, lines); check != UnscrambleCheck::Ok) {
        platform::msgBox(checkText(check), QString(), platform::Icon::Information);
        return;
    }
    const UnscrambleResult result = unscrambleFile(FirstFile, SecondFile, lines);
    switch (result.outcome) {
    case UnscrambleOutcome::Done: ResultMessage(unscrambleDoneText()); break;
    case UnscrambleOutcome::TooLong:
        platform::msgBox(checkText(UnscrambleCheck::TooLong), QString(),
                         platform::Icon::Information);
        break;
    case UnscrambleOutcome::Failed: ResultMessage(failureText(result.failure)); break;
    }
}

std::int32_t zhform::bhdz(std::int32_t address) const
{
    return busAddress(address, linesOf(Combo1, 15));
}

int zhform::bhsj(int value) const
{
    return busByte(value, linesOf(Combo2, 7));
}
