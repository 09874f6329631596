// The tools dialog's split, merge and compare modes: their branches of the
// tool runner and the handlers of the split size box, the merged-output
// picker and the merge address box.
#include "disassembler/zhform.h"

#include "platform/Dialogs.h"
#include "tools/Compare.h"
#include "tools/Merge.h"
#include "tools/Split.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace imagetools;

namespace {

void refuse(const QString& text)
{
    platform::msgBox(text, QString(), platform::Icon::Information);
}

// The character a key event types, as the key filter sees it: Backspace
// is 8 and Ctrl with a letter its control code (Ctrl+V pastes as 22);
// keys that type nothing, Delete, the focus keys and select-all, which
// every one-line box keeps, give -1.
int typedCode(const QKeyEvent* key)
{
    if (key->matches(QKeySequence::SelectAll))
        return -1;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return -1;
    case Qt::Key_Backspace: return 8;
    default: break;
    }
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
        return key->key() - Qt::Key_A + 1;
    const QString text = key->text();
    return text.isEmpty() ? -1 : text.at(0).unicode();
}

class Text9Keys : public QObject {
public:
    explicit Text9Keys(zhform* form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        int keyAscii = typedCode(static_cast<QKeyEvent*>(event));
        if (keyAscii < 0)
            return false;
        m_form->Text9_KeyPress(keyAscii);
        return keyAscii == 0;
    }

private:
    zhform* m_form;
};

// The path box checks a tool makes before it reads: empty, then no file.
bool checkPath(const QString& path, const char* empty, const char* missing)
{
    if (path.isEmpty()) {
        zhform::CheckMessage(QString::fromUtf8(empty));
        return false;
    }
    if (!zhform::OrdinaryFileExists(path)) {
        zhform::CheckMessage(QString::fromUtf8(missing));
        return false;
    }
    return true;
}

// Merge and compare: both input paths checked in turn, each kept once it
// passes.
bool checkInputs(zhform* f, const char* const (&texts)[4])
{
    if (!checkPath(f->Text1->text(), texts[0], texts[1]))
        return false;
    f->FirstFile = f->Text1->text();
    if (!checkPath(f->Text2->text(), texts[2], texts[3]))
        return false;
    f->SecondFile = f->Text2->text();
    return true;
}

} // namespace

void zhform::filterText9Keys()
{
    Text9->installEventFilter(new Text9Keys(this));
}

std::int32_t zhform::hex_d(const QString& text)
{
    return imagetools::hex_d(text);
}

// --- Split ---------------------------------------------------------------------

void zhform::SplitFile()
{
    if (!checkPath(Text1->text(), "请选择待拆分的文件！", "待拆分的文件不存在！"))
        return;
    FirstFile = Text1->text();
    const SplitParts parts = splitPartNames(FirstFile);
    SecondFile = parts.first;
    const QString sizeText = Combo3->currentText();
    const SplitResult result = split(FirstFile, splitSize(sizeText), parts);
    switch (result.outcome) {
    case SplitOutcome::Done: Label4->setText(splitDoneText(parts)); break;
    case SplitOutcome::TooShort: ResultMessage(splitTooShortText(sizeText)); break;
    case SplitOutcome::Failed: ResultMessage(failureText(result.failure)); break;
    }
}

void zhform::Combo3_Change()
{
    Label4->clear();
}

void zhform::Combo3_Click()
{
    Label4->clear();
}

// --- Merge ---------------------------------------------------------------------

void zhform::MergeFiles()
{
    if (!checkInputs(this, {"请选择待合并的第一个文件！", "待合并的第一个文件不存在！",
                            "请选择待合并的第二个文件！", "待合并的第二个文件不存在！"}))
        return;
    const QString output = Text4->text();
    if (output.isEmpty()) {
        CheckMessage(QStringLiteral("请选择合并后的文件存放地址！"));
        return;
    }
    // A typed output naming an input would destroy it.
    if (sameFile(output, FirstFile) || sameFile(output, SecondFile)) {
        refuse(mergeSameNameText());
        return;
    }
    std::optional<std::int32_t> address;
    if (MergeByAddress) {
        // Pasted text passes the key filter: the same rules here.
        const QString text = Text9->text();
        if (const AddressError error = checkAddress(text); error != AddressError::None) {
            refuse(addressErrorText(error));
            return;
        }
        address = hex_d(text);
    }
    const MergeResult result = merge(FirstFile, SecondFile, output, address, MergeFill);
    switch (result.outcome) {
    case MergeOutcome::Done: ResultMessage(mergeDoneText()); break;
    case MergeOutcome::Overlap: ResultMessage(mergeOverlapText()); break;
    case MergeOutcome::Failed: ResultMessage(failureText(result.failure)); break;
    }
}

void zhform::Command4_Click()
{
    if (Label1->text() != Merge)
        return;
    platform::FileRequest r;
    r.title = QStringLiteral("合并后的文件另存为");
    r.filter = QStringLiteral("Text Files (*.bin)|*.bin|All Files (*.*)|*.*");
    r.defaultExt = QStringLiteral("bin");
    r.overwritePrompt = true;
    const std::optional<QString> path = platform::dialogs().saveFile(r);
    if (!path || path->isEmpty())
        return;
    if (sameFile(*path, Text2->text()) || sameFile(*path, Text1->text())) {
        refuse(mergeSameNameText());
        return;
    }
    Text4->setText(*path);
    ApplyStartRule(StartRule::RM);
}

void zhform::Text9_KeyPress(int& keyAscii)
{
    constexpr int Backspace = 8;
    if (Text9->text().size() == 4 && keyAscii != Backspace) {
        keyAscii = 0;
        refuse(addressErrorText(AddressError::TooLong));
        return;
    }
    const bool hex = (keyAscii >= '0' && keyAscii <= '9') || (keyAscii >= 'A' && keyAscii <= 'F');
    if (hex || keyAscii == Backspace)
        return;
    keyAscii = 0;
    refuse(addressErrorText(AddressError::NotHex));
}

void zhform::Text9_Change()
{
    ApplyStartRule(StartRule::RM);
}

// --- Compare -------------------------------------------------------------------

void zhform::CompareFiles()
{
    if (!checkInputs(this, {"请选择待比较的第一个文件！", "待比较的第一个文件不存在！",
                            "请选择待比较的第二个文件！", "待比较的第二个文件不存在！"}))
        return;
    const CompareResult result = compareFiles(FirstFile, SecondFile);
    ResultMessage(result.outcome == CompareOutcome::Failed ? failureText(result.failure)
                                                           : compareText(result));
}
