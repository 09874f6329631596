// The list and error-report commands of the View menu.

#include "shell/MDIForm1.h"

#include "platform/Dialogs.h"
#include "shell/assembler.h"

namespace {

// Shows the chosen file in the viewer when its name ends as accepted
// (case-exact: "x.Lst" is refused). Every failure ends quietly.
void viewFile(const QString& filter, const QString& ext, const QStringList& endings,
              const QString& caption)
{
    platform::FileRequest r;
    r.filter = filter;
    r.defaultExt = ext;
    r.mustExist = true;
    const std::optional<QString> file = platform::dialogs().openFile(r);
    if (!file)
        return;
    bool accepted = false;
    for (const QString& e : endings)
        accepted = accepted || file->endsWith(e);
    if (!accepted)
        return;
    assembler::ShowFile(*file, caption, true);
}

} // namespace

void MDIForm1::lst_Click()
{
    viewFile(QStringLiteral("Text Files (*.lst)|*.lst|Text Files (*.lt)|*.lt"), QStringLiteral("lst"),
             {QStringLiteral("lst"), QStringLiteral("LST"), QStringLiteral("lt"), QStringLiteral("LT")},
             QStringLiteral("列表文件"));
}

void MDIForm1::ccxx_Click()
{
    viewFile(QStringLiteral("Text Files (*.err)|*.err"), QStringLiteral("err"),
             {QStringLiteral("err"), QStringLiteral("ERR")}, QStringLiteral("编译信息"));
}
