// The entry of the tools dialog's file utilities: Start hands every mode
// it does not run itself to here.
#include "disassembler/zhform.h"

#include "platform/Dialogs.h"

#include <QLabel>

void zhform::RunFileTool()
{
    const QString mode = Label1->text();
    if (mode == HexToBin)
        ConvertHexToBin();
    else if (mode == BinToHex)
        ConvertBinToHex();
    else if (mode == Split)
        SplitFile();
    else if (mode == Merge)
        MergeFiles();
    else if (mode == Compare)
        CompareFiles();
}

void zhform::CheckMessage(const QString& text)
{
    platform::msgBox(text, QStringLiteral("信息"), platform::Icon::Exclamation,
                     platform::Buttons::YesNo);
}

void zhform::ResultMessage(const QString& text)
{
    platform::msgBox(text, QStringLiteral("信息"), platform::Icon::Exclamation,
                     platform::Buttons::Ok);
}
