// The simulate command: choose a code image and open the simulator on it.

#include "common/Module1.h"
#include "platform/Dialogs.h"
#include "shell/MDIForm1.h"
#include "simulator/EmulatorCore.h"
#include "simulator/emluator.h"

#include <QFileInfo>

void MDIForm1::emMCS51_Click()
{
    // The dialog asks for the target file to simulate; mustExist keeps it from returning a name
    // that does not exist.
    platform::FileRequest r;
    r.title = QStringLiteral("请选择待仿真的目标文件");
    r.filter = QStringLiteral("Text Files (*.bin)|*.bin");
    r.defaultExt = QStringLiteral("bin");
    r.mustExist = true;
    const std::optional<QString> chosen = platform::dialogs().openFile(r);
    if (!chosen)
        return;
    const QString path = *chosen;
    // Only names ending in bin or BIN go on. Other endings, Bin included, return without a
    // message.
    const QString tail = path.right(3);
    if (tail != QLatin1String("bin") && tail != QLatin1String("BIN"))
        return;
    // CurrentFile is set before the listing check, so it keeps this path even when the check below
    // stops.
    Module1::CurrentFile = path;
    const QString listing = sim::EmulatorCore::listingPath(path);
    if (!QFileInfo(listing).isFile()) {
        platform::msgBox(QStringLiteral("缺失") + listing + QStringLiteral("文件"), QStringLiteral("信息"));
        return;
    }
    emluator::Open();
}
