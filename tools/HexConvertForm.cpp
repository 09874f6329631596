// The tools dialog's hex conversions: its checks, then the converter run
// with the settings last chosen in the dialog.
#include "disassembler/zhform.h"

#include "platform/Dialogs.h"
#include "platform/ScratchDir.h"
#include "tools/HexConvert.h"

#include <QLineEdit>

namespace {

void run(zhform& f, hexconvert::Job job)
{
    // When the dialog's path checks fail, nothing runs and no further message is shown here.
    if (!f.CheckConversionPaths())
        return;
    job.input = f.FirstFile;
    job.output = f.SecondFile;
    job.scratchDir = platform::scratchDir();
    // The overwrite question is a modal Yes/No box, and only Yes replaces the existing output.
    const hexconvert::Outcome outcome = hexconvert::convert(job, [] {
        return platform::msgBox(QStringLiteral("文件已存在！\r\n覆盖吗？"), QStringLiteral("信息"),
                                platform::Icon::Exclamation, platform::Buttons::YesNo) ==
               platform::Answer::Yes;
    });
    if (hexconvert::isCheck(outcome))
        zhform::CheckMessage(hexconvert::message(outcome));
    else
        zhform::ResultMessage(hexconvert::message(outcome));
}

} // namespace

void zhform::ConvertHexToBin()
{
    hexconvert::Job job;
    job.direction = hexconvert::Direction::HexToBin;
    // Format and fill are taken from the dialog's last choices; start stays empty for this
    // direction.
    job.format = HexFormat;
    job.fill = HexFill;
    run(*this, job);
}

void zhform::ConvertBinToHex()
{
    hexconvert::Job job;
    job.direction = hexconvert::Direction::BinToHex;
    // The start address goes to the script as typed, without being parsed here.
    job.start = Text3->text();
    run(*this, job);
}
