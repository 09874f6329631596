#include "shell/cazaozf.h"

#include <QLineEdit>

#include "common/Module1.h"

cazaozf::cazaozf() : FindDialog(Name, QStringLiteral("按字符查找"), 5280, 2160) {}

void cazaozf::Command1_Click()
{
    if (!editorOpen())
        return;
    Module1::FindPos = 0;
    SearchFrom(Text1->text());
}

void cazaozf::Command2_Click()
{
    // Reads Text1 anew, so an edited text is searched from the last hit.
    SearchFrom(Text1->text());
}
