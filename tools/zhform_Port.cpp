// The porting run of the tools dialog: Start stays disabled until the
// summary box is answered; on Yes the output goes to the editor and the
// dialog closes.
#include "disassembler/zhform.h"

#include "common/TextFile.h"
#include "platform/Dialogs.h"
#include "shell/WindowManager.h"
#include "shell/editForm.h"
#include "tools/PortingRun.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

platform::Answer portBox(QStringView text, platform::Buttons buttons)
{
    return platform::msgBox(text.toString(), porting::portmsg::Title.toString(),
                            platform::Icon::Exclamation, buttons);
}

} // namespace

void zhform::Port48To51()
{
    Command3->setEnabled(false);
    porting::PortRun run(Text1->text(), Text2->text());
    const auto fail = [this] {
        portBox(porting::portmsg::Failed, platform::Buttons::YesNo);
        Command3->setEnabled(true);
    };

    switch (run.portAndWriteOutput()) {
    case porting::PortRun::Outcome::ReportClash:
        portBox(porting::portmsg::ReportClash, platform::Buttons::Ok);
        Command3->setEnabled(true);
        return;
    case porting::PortRun::Outcome::Failed:
        fail();
        return;
    case porting::PortRun::Outcome::Ported:
        break;
    }
    const platform::Answer answer = portBox(run.question(), platform::Buttons::YesNo);
    if (!run.writeReport()) {
        fail();
        return;
    }
    Command3->setEnabled(true);
    if (answer != platform::Answer::Yes)
        return;

    // Opening the editor unloads this dialog (destroyed later): nothing of
    // it is touched after a successful hand-off.
    const QString output = run.outputPath();
    if (editForm::OpenGeneratedFile(output)) {
        wm().unload(QString::fromLatin1(Name));
        return;
    }
    // Not handed over: an unreadable output fails the run; an editor kept
    // through its close prompt leaves the dialog as after No.
    QByteArray probe;
    if (!textfile::readBytes(output, probe))
        fail();
}
