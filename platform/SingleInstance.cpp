/*
 * Decides once per process whether another copy holds a per-user lock file, unless tests force the
 * answer, and sends program end through an optional test hook.
 */
#include "platform/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <cstdlib>
#include <memory>

namespace platform {
namespace {
InstanceCheck g_mode = InstanceCheck::Real;
void (*g_endHook)(int) = nullptr;
}

void overrideInstanceCheck(InstanceCheck mode)
{
    g_mode = mode;
}

bool previousInstanceRunning()
{
    if (g_mode == InstanceCheck::PretendAlone)
        return false;
    if (g_mode == InstanceCheck::PretendRunning)
        return true;
    // The lock object lives until the process ends, which keeps the file locked; later calls
    // return the cached answer without retrying.
    static std::unique_ptr<QLockFile> lock;
    static bool other = false;
    if (lock)
        return other;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    lock = std::make_unique<QLockFile>(dir + QStringLiteral("/ostrelin.lock"));
    lock->setStaleLockTime(0);
    // A wait of 0 makes tryLock return at once; failure means another process holds the lock.
    other = !lock->tryLock(0);
    return other;
}

void setEndProgramHook(void (*hook)(int))
{
    g_endHook = hook;
}

void endProgram(int code)
{
    if (g_endHook) {
        g_endHook(code);
        return;
    }
    std::exit(code);
}

} // namespace platform
