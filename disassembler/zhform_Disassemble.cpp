// The two disassemblers as Start runs them: the run on the dialog's image,
// its one message, and the hand-over of the result to the editor.
#include "disassembler/zhform.h"

#include "common/Module1.h"
#include "disassembler/Disassembler48.h"
#include "disassembler/Disassembler51.h"
#include "platform/Dialogs.h"
#include "shell/WindowManager.h"
#include "shell/editForm.h"

namespace {

const QString Title = QStringLiteral("反汇编信息");

} // namespace

void zhform::Disassemble51()
{
    runDisassembler(dasm::disassembleFile51, QStringLiteral("反汇编失败！"));
}

void zhform::Disassemble48()
{
    runDisassembler(dasm::disassembleFile48, QStringLiteral("存在有非MCS48操作码，反汇编失败！"));
}

void zhform::runDisassembler(DisassembleFile run, const QString& failure)
{
    const QString output = SecondFile;
    if (!run(Disasm, Module1::CurrentFile, output)) {
        platform::msgBox(failure, Title, platform::Icon::Exclamation, platform::Buttons::Ok);
        return;
    }
    if (platform::msgBox(QStringLiteral("反汇编完成！\r\n打开汇编语言程序吗？"), Title,
                         platform::Icon::Exclamation, platform::Buttons::YesNo)
        != platform::Answer::Yes)
        return;
    // The editor's loading unloads this dialog: nothing of it is touched
    // after the hand-over. A user who keeps the editor (Cancel at its
    // prompt) keeps the dialog too.
    bool unreadable = false;
    if (!editForm::OpenGeneratedFile(output, &unreadable)) {
        if (unreadable)
            platform::msgBox(failure, Title, platform::Icon::Exclamation, platform::Buttons::Ok);
        return;
    }
    if (wm().isLoaded(QString::fromLatin1(Name)))
        wm().unload(QString::fromLatin1(Name));
}
