/*
 * Checks the textfile helpers from four angles: how text is split into lines, how GBK bytes decode
 * and encode, how the streaming LineReader compares with the whole-file reader, and how writes are
 * made atomic. Splitting counts CR LF, a lone CR and a lone LF each as one line end. The reader
 * must give the same lines whether it reads a file or bytes in memory, and decoding then encoding
 * must give back every byte. A write that fails through a missing folder, a simulated full disk or
 * a kernel file-size limit must leave the old file as it was and add no file. commitAll must
 * replace no file when any one of its files failed.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "support/QtPrint.h"

#include "common/TextFile.h"
#include "support/Rows.h"

namespace {

using rows::PrintTo;

// One row: input bytes read as Latin-1, and the lines splitLines must return for them.
struct SplitCase {
    const char* text;
    QStringList lines;
};

// gtest calls this PrintTo to print a row, so a failing row shows its raw input text.
void PrintTo(const SplitCase& r, std::ostream* os)
{
    *os << r.text;
}

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, CrLfLoneCrAndLoneLfEndLines)
{
    // fromLatin1 maps each byte to one character, so CR and LF reach splitLines unchanged.
    EXPECT_EQ(textfile::splitLines(QString::fromLatin1(GetParam().text)), GetParam().lines);
}

// A final line end adds no empty line, so "a\n" gives {"a"} and "" gives none. "\n\n" gives two
// empty lines, and "a\n\rb" gives "a", "", "b", because LF followed by CR is two ends. In
// "a\r\r\nb" the first CR ends "a" and the CR LF ends an empty line.
INSTANTIATE_TEST_SUITE_P(Rows, SplitLines,
                         ::testing::Values(SplitCase{"", {}}, SplitCase{"a", {"a"}},
                                           SplitCase{"a\r\n", {"a"}},
                                           SplitCase{"a\r\nb", {"a", "b"}},
                                           SplitCase{"a\rb\r", {"a", "b"}},
                                           SplitCase{"a\nb\r\n", {"a", "b"}},
                                           SplitCase{"a\nb\n", {"a", "b"}},
                                           SplitCase{"\n\n", {"", ""}},
                                           SplitCase{"a\n\rb", {"a", "", "b"}},
                                           SplitCase{"\r\n\r\n", {"", ""}},
                                           SplitCase{"a\r\r\nb", {"a", "", "b"}}),
    rows::byPrint);

// Turns a UTF-8 literal into GBK bytes so the rows can hold Chinese text as the files store it.
QByteArray gbk(const char* utf8)
{
    return textfile::encodeGbk(QString::fromUtf8(utf8));
}

// Texts where the streaming reader could part from the whole-file reader:
// line ends and GBK characters across its 64 KB blocks, lead bytes that no
// trail byte follows, bytes that are not GBK.
struct ReadCase {
    const char* name;
    QByteArray bytes;
};

// With 65535 filler bytes, the next byte is the last byte of the first 64 KB block. In
// CrEndsBlockLfStartsNext the CR sits at index 65535 and its LF at 65536, and in LeadByteEndsBlock
// the lead byte 0xB0 ends the block and its CR opens the next one.
const QByteArray filler(65535, 'A');

const ReadCase readCases[] = {
    {"Empty", ""},
    {"OneLineNoEnd", "one"},
    {"EveryLineEnd", "a\r\nb\rc\nd\n\r\n"},
    {"OnlyLineEnds", "\r\r\n\r\n\n"},
    {"CrEndsBlockLfStartsNext", filler + "\r\nnext\r\n"},
    {"LfEndsBlock", filler + "\nnext"},
    {"CharacterAcrossBlocks", QByteArray(65534, 'B') + gbk("中") + "\rtail"},
    {"LeadByteEndsBlock", QByteArray(65535, 'B') + "\xB0\rtail"},
    {"TwoBlocks", filler + filler + "\r\n"},
    {"ChineseLines", gbk("开始：\t传送\tA,#1\t；注释\r\n结束\n")},
    {"Byte80", "\x80\r\n"},
    {"LeadByteBeforeCr", "; \xB0\r\nMOV A,#1\r\n"},
    {"LeadByteBeforeLf", "; \xB0\nMOV A,#1\n"},
    {"LeadByteAtEnd", "MOV A,#1\r\n; \xB0"},
    {"Utf8Euro", "; \xE2\x82\xAC\r\n"},
    {"BadTrailByte", "; \xA1\x7F\r\n"},
};

class LineReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LineReading, StreamAndWholeFileReadTheSameLinesAndKeepEveryByte)
{
    const ReadCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.asm"));
    ASSERT_TRUE(textfile::writeBytes(path, c.bytes));
    QStringList whole;
    ASSERT_TRUE(textfile::readLines(path, whole));
    // Decoding then encoding must return the input exactly, even for a lone lead byte, byte 0x80
    // or a bad trail byte.
    EXPECT_EQ(textfile::encodeGbk(textfile::decodeGbk(c.bytes)), c.bytes);

    // The reader runs once from the file and once from the same bytes in memory, and both runs are
    // compared with readLines.
    for (const bool fromFile : {true, false}) {
        textfile::LineReader reader;
        if (fromFile)
            ASSERT_TRUE(reader.open(path));
        else
            reader.openBytes(c.bytes);
        QStringList got;
        QString line;
        while (!reader.atEnd()) {
            ASSERT_TRUE(reader.next(line));
            got << line;
        }
        // Past the end, next returns false while failed() stays false, so reaching the end is not
        // an error.
        EXPECT_FALSE(reader.next(line));
        EXPECT_FALSE(reader.failed());
        EXPECT_EQ(got, whole) << (fromFile ? "file" : "bytes");
    }
    // Written back line by line, the bytes of every line are the same.
    QByteArray again;
    // Each line is encoded back to GBK and ended with LF.
    for (const QString& l : whole)
        again += textfile::encodeGbk(l) + '\n';
    QByteArray lf = c.bytes;
    // CR LF is replaced before lone CR; in the other order each CR LF would become two LFs. For
    // example, "a\r\nb\rc" becomes "a\nb\nc", and then the final LF is added.
    lf.replace("\r\n", "\n").replace('\r', '\n');
    if (!lf.isEmpty() && !lf.endsWith('\n'))
        lf += '\n';
    // Equal bytes mean that no line lost, gained or changed a byte through decoding.
    EXPECT_EQ(again, lf);
}

INSTANTIATE_TEST_SUITE_P(Texts, LineReading, ::testing::ValuesIn(readCases), rows::byName);

TEST(LineReading, LeadByteWithoutTrailIsItsRawByteCharacter)
{
    // A lead byte that has no trail byte, whether a CR, an LF or the end of input follows it,
    // decodes to rawByteChar(0xB0), and the line end after it still ends the line.
    const QString kept = QStringLiteral("; ") + textfile::rawByteChar(0xB0);
    for (const char* bytes : {"; \xB0\r\nX", "; \xB0\nX", "; \xB0"}) {
        // value(0) yields an empty string when no line came out, so the comparison fails instead
        // of crashing.
        EXPECT_EQ(textfile::splitLines(textfile::decodeGbk(QByteArray(bytes))).value(0), kept)
            << bytes;
        textfile::LineReader reader;
        const QByteArray b(bytes);
        reader.openBytes(b);
        QString line;
        ASSERT_TRUE(reader.next(line));
        EXPECT_EQ(line, kept) << bytes;
    }
}

TEST(TextFile, RoundTripsGbk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    // writeLines stores the text in GBK and ends every line with CR LF, the last line included.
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
    // The error text is requested here, but only the result and the absence of the file are
    // checked.
    EXPECT_FALSE(textfile::writeText(bad, QStringLiteral("new"), &err));
    EXPECT_FALSE(QFile::exists(bad));
    QByteArray bytes;
    ASSERT_TRUE(textfile::readBytes(path, bytes));
    EXPECT_EQ(bytes, QByteArray("old\r\n"));
}

// What a folder holds: names and bytes.
QMap<QString, QByteArray> contents(const QString& folder)
{
    QMap<QString, QByteArray> all;
    const QDir d(folder);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also make
    // the maps differ.
    for (const QString& name : d.entryList(QDir::Files | QDir::Hidden)) {
        QFile f(d.filePath(name));
        // A file that cannot be opened is left out of the map.
        if (f.open(QIODevice::ReadOnly))
            all.insert(name, f.readAll());
    }
    return all;
}

// Scoped limit on simulated free disk space. The destructor passes -1 so the limit ends even when
// an ASSERT leaves the scope early.
struct DiskRoom {
    explicit DiskRoom(qint64 bytes) { textfile::simulateDiskRoom(bytes); }
    ~DiskRoom() { textfile::simulateDiskRoom(-1); }
};

// Wherever the disk fills up, the old file stays whole and no temporary
// file is left; with room enough the new file is whole.
TEST(AtomicFile, FullDiskAtEveryByteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.asm"));
    ASSERT_TRUE(textfile::writeBytes(path, "old\r\n"));
    const auto before = contents(dir.path());
    QByteArray bytes;
    for (int i = 0; i < 40; ++i)
        bytes += "\tMOV\tA,#" + QByteArray::number(i) + "\r\n";
    // Every cut point from 0 to size - 1 bytes must fail and leave the folder byte for byte as it
    // was. With room equal to the size, the write succeeds and t.asm is the only file.
    for (qint64 room = 0; room < bytes.size(); ++room) {
        DiskRoom full(room);
        QString error;
        ASSERT_FALSE(textfile::writeBytes(path, bytes, &error)) << room;
        EXPECT_FALSE(error.isEmpty());
        ASSERT_EQ(contents(dir.path()), before) << room;
    }
    DiskRoom enough(bytes.size());
    ASSERT_TRUE(textfile::writeBytes(path, bytes));
    EXPECT_EQ(contents(dir.path()).value(QStringLiteral("t.asm")), bytes);
    EXPECT_EQ(contents(dir.path()).size(), 1);
}

// The same with a write the kernel itself refuses (a file-size limit): a
// short write buffered until the final flush must not pass as success.
TEST(AtomicFile, RefusedWriteOfTheSystemKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.asm"));
    ASSERT_TRUE(textfile::writeBytes(path, "old\r\n"));
    const auto before = contents(dir.path());
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that going past the limit makes the write fail instead of ending the
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    bool small = true, large = true;
    {
        rlimit limit = saved;
        // With a 5-byte limit, both the 10-byte and the 100000-byte write go past it.
        limit.rlim_cur = 5;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        small = textfile::writeBytes(path, QByteArray(10, 'x'));
        large = textfile::writeBytes(path, QByteArray(100000, 'x'));
        // The old limit is restored before any EXPECT runs, so later writes are not cut short.
        setrlimit(RLIMIT_FSIZE, &saved);
    }
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(small);
    EXPECT_FALSE(large);
    EXPECT_EQ(contents(dir.path()), before);
}

TEST(AtomicFile, CommitAllReplacesNoneWhenOneFailed)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    const QString b = dir.filePath(QStringLiteral("b.txt"));
    ASSERT_TRUE(textfile::writeBytes(a, "old a"));
    const auto before = contents(dir.path());
    {
        // a.txt exists and b.txt does not, so success would both replace a file and create one.
        textfile::AtomicFile fa(a), fb(b);
        ASSERT_TRUE(fa.open());
        ASSERT_TRUE(fb.open());
        ASSERT_TRUE(fa.write("new a"));
        // With 2 bytes of room, the 5-byte "new b" cannot be written, while "new a" was already
        // written before the limit.
        DiskRoom full(2);
        EXPECT_FALSE(fb.write("new b"));
        QString error;
        EXPECT_FALSE(textfile::commitAll({&fa, &fb}, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // Neither commit happened, and the temporary files were gone once fa and fb went out of scope.
    EXPECT_EQ(contents(dir.path()), before);
    {
        textfile::AtomicFile fa(a), fb(b);
        ASSERT_TRUE(fa.open() && fb.open());
        ASSERT_TRUE(fa.write("new a") && fb.write("new b"));
        // With room enough, commitAll replaces a.txt and creates b.txt.
        EXPECT_TRUE(textfile::commitAll({&fa, &fb}));
    }
    EXPECT_EQ(contents(dir.path()).value(QStringLiteral("a.txt")), QByteArray("new a"));
    EXPECT_EQ(contents(dir.path()).value(QStringLiteral("b.txt")), QByteArray("new b"));
}

} // namespace
