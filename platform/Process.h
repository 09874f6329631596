#pragma once
// Starting outside programs. Always an argument vector, never a shell
// command line, and never a program found in the current folder.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// Full path of a program found on PATH (the current folder excluded), or
// empty.
QString findProgram(const QString& name);

// Starts without waiting. False when it could not be started.
bool startProgram(const QString& program, const QStringList& args);

// Starts and waits for the end. Returns the exit code, or -1 when it
// could not be started or crashed.
int runProgram(const QString& program, const QStringList& args, int timeoutMs = -1);

struct RunResult {
    int exitCode = -1;       // as runProgram gives it
    QByteArray errorOutput;  // what the program wrote to its error output
};
// As runProgram, keeping the program's error output for the report of a
// failure.
RunResult runProgramWithErrors(const QString& program, const QStringList& args);

// The folder of the running program, where its help files lie.
QString programFolder();
// Tests put the program's files elsewhere; empty restores the real folder.
void overrideProgramFolder(const QString& folder);

// Tests record the starts instead of running anything.
struct ProcessRecorder {
    virtual ~ProcessRecorder() = default;
    virtual bool start(const QString& program, const QStringList& args) = 0;
    virtual int run(const QString& program, const QStringList& args) = 0;
    virtual RunResult runWithErrors(const QString& program, const QStringList& args)
    {
        return {run(program, args), {}};
    }
};
void setProcessRecorder(ProcessRecorder* recorder);

} // namespace platform
