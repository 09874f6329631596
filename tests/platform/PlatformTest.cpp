/*
 * Tests the platform helpers. Dialog filters written as "description|pattern" pairs must become
 * Qt's ";;"-joined filters. Programs must run from an argument vector and never be found in the
 * current folder, and the error output must come back with the exit code. The scratch folder must
 * follow its setting. Tests that change PATH, the current folder or setting overrides set them
 * back at their end.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Dialogs.h"
#include "platform/Process.h"
#include "platform/ScratchDir.h"
#include "platform/Settings.h"
#include "support/QtPrint.h"
#include "support/Rows.h"

namespace {

using rows::PrintTo;

// vb is the "|"-separated input, qt the expected Qt filter string.
struct FilterRow {
    const char* vb;
    const char* qt;
};

void PrintTo(const FilterRow& r, std::ostream* os)
{
    *os << r.vb;
}

class Filter : public ::testing::TestWithParam<FilterRow> {};

TEST_P(Filter, ConvertsToQtForm)
{
    EXPECT_EQ(platform::qtFilter(QString::fromLatin1(GetParam().vb)),
              QString::fromLatin1(GetParam().qt));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Filter,
    ::testing::Values(
        FilterRow{"Text Files (*.asm)|*.asm", "Text Files (*.asm)"},
        FilterRow{"Text Files (*.asm)|*.asm|All Files (*.*)|*.*",
                  "Text Files (*.asm);;All Files (*.*)"},
        FilterRow{"Text Files (*.bin)|*.bin", "Text Files (*.bin)"},
        // A description that does not match its pattern shows the pattern.
        FilterRow{"Hex (*.hex)|*.hex;*.ihx", "Hex (*.hex *.ihx)"}, FilterRow{"", ""}),
    rows::byPrint);

// A runnable script in a temporary folder that is made current must not be found by findProgram or
// started by runProgram, which returns -1 instead.
TEST(Process, NeverResolvesFromTheCurrentFolder)
{
    QTemporaryDir dir;
    const QString fake = dir.filePath(QStringLiteral("ostrelin-probe-tool"));
    QFile f(fake);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    // The owner-execute bit makes the script runnable, so only the lookup rule can stop it from
    // starting.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString oldCwd = QDir::currentPath();
    const QByteArray oldPath = qgetenv("PATH");
    QDir::setCurrent(dir.path());
    // Even a PATH that names the current folder relatively finds nothing.
    qputenv("PATH", QByteArray(".:") + oldPath);
    EXPECT_TRUE(platform::findProgram(QStringLiteral("ostrelin-probe-tool")).isEmpty());
    EXPECT_EQ(platform::runProgram(QStringLiteral("ostrelin-probe-tool"), {}), -1);
    qputenv("PATH", oldPath);
    QDir::setCurrent(oldCwd);
}

// The target name holds a space and "; touch x". It must arrive as one argument, so touch creates
// a file with exactly that name and no file named x.
TEST(Process, RunsWithAnArgumentVector)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a b; touch x"));
    // The whole text is one argument: nothing after ";" runs.
    EXPECT_EQ(platform::runProgram(QStringLiteral("touch"), {target}), 0);
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));
}

// The stdout line must not show up in errorOutput, and both stderr lines must come back in order;
// a program that cannot be found gives exit code -1.
TEST(Process, KeepsTheErrorOutputWithTheExitCode)
{
    const QString script = QStringLiteral("echo out; echo first >&2; echo second >&2; exit 3");
    const platform::RunResult r =
        platform::runProgramWithErrors(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.errorOutput, QByteArray("first\nsecond\n"));
    EXPECT_EQ(platform::runProgramWithErrors(QStringLiteral("ostrelin-probe-tool"), {}).exitCode, -1);
}

TEST(ScratchDir, DefaultsToHomeFolderAndFollowsTheSetting)
{
    platform::clearSettingOverrides();
    // With no override the folder is "ls51" under the home folder, with a trailing slash; a set
    // value gains the slash too, so "/tmp/scratch" becomes "/tmp/scratch/".
    EXPECT_EQ(platform::scratchDir(), QDir::homePath() + QStringLiteral("/ls51/"));
    platform::overrideSetting(QString::fromLatin1(platform::keys::ScratchDir),
                              QStringLiteral("/tmp/scratch"));
    EXPECT_EQ(platform::scratchDir(), QStringLiteral("/tmp/scratch/"));
    platform::clearSettingOverrides();
    // It is never created.
    EXPECT_EQ(QDir(platform::scratchDir()).exists(), QDir(QDir::homePath() + "/ls51").exists());
}

} // namespace
