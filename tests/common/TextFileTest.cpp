#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include "common/TextFile.h"
#include "support/Rows.h"

namespace {

using rows::PrintTo;

struct SplitCase {
    const char* text;
    QStringList lines;
};

void PrintTo(const SplitCase& r, std::ostream* os)
{
    *os << r.text;
}

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, CrLfAndLoneCrEndLines)
{
    EXPECT_EQ(textfile::splitLines(QString::fromLatin1(GetParam().text)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Rows, SplitLines,
                         ::testing::Values(SplitCase{"", {}}, SplitCase{"a", {"a"}},
                                           SplitCase{"a\r\n", {"a"}},
                                           SplitCase{"a\r\nb", {"a", "b"}},
                                           SplitCase{"a\rb\r", {"a", "b"}},
                                           SplitCase{"a\nb\r\n", {"a\nb"}},
                                           SplitCase{"\r\n\r\n", {"", ""}},
                                           SplitCase{"a\r\r\nb", {"a", "", "b"}}),
    rows::byPrint);

TEST(TextFile, RoundTripsGbk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    ASSERT_TRUE(textfile::writeLines(path, {QStringLiteral("汇编成功"), QStringLiteral("x")}));
    QByteArray bytes;
    ASSERT_TRUE(textfile::readBytes(path, bytes));
    EXPECT_EQ(bytes, QByteArray("\xBB\xE3\xB1\xE0\xB3\xC9\xB9\xA6\r\nx\r\n"));
    QStringList lines;
    ASSERT_TRUE(textfile::readLines(path, lines));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("汇编成功"), QStringLiteral("x")}));
}

TEST(TextFile, FailedWriteKeepsOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.txt"));
    ASSERT_TRUE(textfile::writeText(path, QStringLiteral("old\r\n")));
    // A path whose folder does not exist cannot be written; the old file
    // elsewhere is untouched, and nothing is created.
    const QString bad = dir.filePath(QStringLiteral("missing/sub/x.txt"));
    QString err;
    EXPECT_FALSE(textfile::writeText(bad, QStringLiteral("new"), &err));
    EXPECT_FALSE(QFile::exists(bad));
    QByteArray bytes;
    ASSERT_TRUE(textfile::readBytes(path, bytes));
    EXPECT_EQ(bytes, QByteArray("old\r\n"));
}

} // namespace
