/*
 * Finds and runs outside programs, resolving a bare name only through the absolute entries of
 * PATH. While a ProcessRecorder is installed, startProgram, runProgram and runProgramWithErrors
 * pass it the unresolved name and arguments instead of running anything. programFolder returns the
 * folder from overrideProgramFolder when one is set.
 */
#include "platform/Process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace platform {
namespace {
ProcessRecorder* g_recorder = nullptr;
QString g_programFolder;
} // namespace

void setProcessRecorder(ProcessRecorder* recorder)
{
    g_recorder = recorder;
}

QString findProgram(const QString& name)
{
    // An absolute name is never searched for: it is kept only when it names an executable file.
    if (const QFileInfo fi(name); fi.isAbsolute())
        return fi.isFile() && fi.isExecutable() ? name : QString();
    // Search PATH only; relative PATH entries could point into the current
    // folder, so drop them.
    QStringList dirs;
    const QString path = qEnvironmentVariable("PATH");
    for (const QString& d : path.split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(d))
            dirs << d;
    }
    return QStandardPaths::findExecutable(name, dirs);
}

bool startProgram(const QString& program, const QStringList& args)
{
    if (g_recorder)
        return g_recorder->start(program, args);
    const QString exe = findProgram(program);
    if (exe.isEmpty())
        return false;
    // The child starts in the home folder, not in this program's current folder.
    return QProcess::startDetached(exe, args, QDir::homePath());
}

namespace {

// exitCode stays -1 when the program is not found, fails to start, runs past timeoutMs (it is then
// killed) or crashes. errorOutput is read only when the program finished in time; -1 waits without
// limit.
RunResult runAndWait(const QString& program, const QStringList& args, int timeoutMs)
{
    RunResult r;
    const QString exe = findProgram(program);
    if (exe.isEmpty())
        return r;
    QProcess p;
    p.setProgram(exe);
    p.setArguments(args);
    p.start();
    if (!p.waitForStarted())
        return r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Reaps the killed process before the QProcess goes out of scope.
        p.waitForFinished();
        return r;
    }
    r.errorOutput = p.readAllStandardError();
    if (p.exitStatus() == QProcess::NormalExit)
        r.exitCode = p.exitCode();
    return r;
}

} // namespace

int runProgram(const QString& program, const QStringList& args, int timeoutMs)
{
    if (g_recorder)
        return g_recorder->run(program, args);
    return runAndWait(program, args, timeoutMs).exitCode;
}

RunResult runProgramWithErrors(const QString& program, const QStringList& args)
{
    if (g_recorder)
        return g_recorder->runWithErrors(program, args);
    return runAndWait(program, args, -1);
}

QString programFolder()
{
    return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

void overrideProgramFolder(const QString& folder)
{
    g_programFolder = folder;
}

} // namespace platform
