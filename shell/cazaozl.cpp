#include "shell/cazaozl.h"

#include <QLineEdit>

#include "common/Module1.h"
#include "common/SourceLayout.h"

cazaozl::cazaozl() : FindDialog(Name, QStringLiteral("按指令查找"), 5370, 2175) {}

void cazaozl::Command1_Click()
{
    if (!editorOpen())
        return;
    InstructionPattern = sourcelayout::InstructionPattern(Text1->text());
    Module1::FindPos = 0;
    SearchFrom(InstructionPattern);
}

void cazaozl::Command2_Click()
{
    // The pattern of the last search, even when Text1 changed since.
    SearchFrom(InstructionPattern);
}
