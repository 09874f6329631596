/*
 * Returns the ScratchDir setting, or a fixed per-platform folder when it is empty, always ending
 * in a separator.
 */
#include "platform/ScratchDir.h"

#include "platform/Settings.h"

#include <QDir>

namespace platform {

QString scratchDir()
{
    QString dir = settingText(QString::fromLatin1(keys::ScratchDir));
    if (dir.isEmpty()) {
#ifdef Q_OS_WIN
        dir = QStringLiteral("c:\\ls51\\");
#else
        dir = QDir::homePath() + QStringLiteral("/ls51/");
#endif
    }
    // Either separator counts, so nothing is doubled.
    if (!dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\')))
        dir += QDir::separator();
    return dir;
}

} // namespace platform
