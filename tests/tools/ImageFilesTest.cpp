// Split, merge and compare of code images, and the file helpers they share.

#include "tools/Compare.h"
#include "tools/Merge.h"
#include "tools/Split.h"

#include "common/SameFile.h"
#include "common/TextFile.h"
#include "support/QtPrint.h"
#include "ToolFiles.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>
#include "support/Rows.h"

using namespace imagetools;

namespace {

using rows::PrintTo;

// --- Split ---------------------------------------------------------------------

struct SizeRow {
    const char* text;
    qint64 size;
};

// Prints only the row's text, so a failing row is reported by the size text rather than as the raw
// bytes of the struct.
void PrintTo(const SizeRow& r, std::ostream* os)
{
    *os << r.text;
}

class SplitSizes : public ::testing::TestWithParam<SizeRow> {};

TEST_P(SplitSizes, Row)
{
    // In these rows only the exact upper-case texts 1KB, 2KB, 4KB and 8KB give a size. 3KB, lower
    // case, a leading blank, an empty text and a bare byte count all give 0.
    EXPECT_EQ(splitSize(QString::fromUtf8(GetParam().text)), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(Rows, SplitSizes,
                         ::testing::Values(SizeRow{"1KB", 1024}, SizeRow{"2KB", 2048},
                                           SizeRow{"4KB", 4096}, SizeRow{"8KB", 8192},
                                           SizeRow{"3KB", 0}, SizeRow{"", 0}, SizeRow{"4kb", 0},
                                           SizeRow{" 4KB", 0}, SizeRow{"4096", 0}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so rows
                             // are named by index; the empty text is named Empty instead.
                             std::string n = info.param.text;
                             return n.empty() ? std::string("Empty")
                                              : "T" + std::to_string(info.index);
                         });

struct NameRow {
    const char* name;
    const char* input;
    const char* first;
    const char* second;
};

class SplitNames : public ::testing::TestWithParam<NameRow> {};

TEST_P(SplitNames, Row)
{
    // In every row the final name part loses everything from its first dot and gets _1.bin and
    // _2.bin, and its folder is kept. A dot in a folder name (d.x/rom) and backslash folders are
    // left alone, and an upper-case .BIN comes back as lower-case .bin.
    const SplitParts parts = splitPartNames(QString::fromUtf8(GetParam().input));
    EXPECT_EQ(parts.first, QString::fromUtf8(GetParam().first));
    EXPECT_EQ(parts.second, QString::fromUtf8(GetParam().second));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SplitNames,
    ::testing::Values(
        NameRow{"DotAndThree", "/d/x.bin", "/d/x_1.bin", "/d/x_2.bin"},
        NameRow{"NoExtension", "/data/rom", "/data/rom_1.bin", "/data/rom_2.bin"},
        NameRow{"DotInFolderOnly", "d.x/rom", "d.x/rom_1.bin", "d.x/rom_2.bin"},
        NameRow{"ShortExtension", "x.ab", "x_1.bin", "x_2.bin"},
        NameRow{"OneLetter", "a", "a_1.bin", "a_2.bin"},
        NameRow{"LastFourStartWithDot", "x.a.b", "x_1.bin", "x_2.bin"},
        NameRow{"LongExtension", "/d/rom.image", "/d/rom_1.bin", "/d/rom_2.bin"},
        NameRow{"BackslashFolder", "c:\\d.x\\rom", "c:\\d.x\\rom_1.bin", "c:\\d.x\\rom_2.bin"},
        NameRow{"ChineseName", "/d/程序.BIN", "/d/程序_1.bin", "/d/程序_2.bin"}),
    [](const auto& info) { return std::string(info.param.name); });

using Split = ToolFiles;

TEST_F(Split, CutsAtTheSize)
{
    // 5000 bytes cut at 4096 give a 4096-byte first part and a 904-byte second part; the last
    // check shows the input is left unchanged.
    const QByteArray data = pattern(5000);
    const QString in = file("rom.bin", data);
    const SplitParts parts = splitPartNames(in);
    EXPECT_EQ(split(in, 4096, parts).outcome, SplitOutcome::Done);
    EXPECT_TRUE(bytes(parts.first) == data.left(4096));
    EXPECT_TRUE(bytes(parts.second) == data.mid(4096));
    EXPECT_TRUE(bytes(in) == data);
}

TEST_F(Split, ExactlyTheSizeLeavesAnEmptySecondPart)
{
    // An input of exactly the size still counts as long enough: the split is done and the second
    // part is expected to hold no bytes.
    const QByteArray data = pattern(4096);
    const QString in = file("rom.bin", data);
    const SplitParts parts = splitPartNames(in);
    EXPECT_EQ(split(in, 4096, parts).outcome, SplitOutcome::Done);
    EXPECT_TRUE(bytes(parts.first) == data);
    EXPECT_EQ(bytes(parts.second), QByteArray());
}

TEST_F(Split, SizeZeroPutsEverythingInTheSecondPart)
{
    // splitSize("3KB") is 0 per the size rows, so all 300 bytes go to the second part and the
    // first holds none.
    const QByteArray data = pattern(300);
    const QString in = file("rom.bin", data);
    const SplitParts parts = splitPartNames(in);
    EXPECT_EQ(split(in, splitSize("3KB"), parts).outcome, SplitOutcome::Done);
    EXPECT_EQ(bytes(parts.first), QByteArray());
    EXPECT_TRUE(bytes(parts.second) == data);
}

TEST_F(Split, ShorterInputTouchesNoPart)
{
    // An empty input and a 1000-byte one are both under 1024. Each pass reuses the same names, and
    // file() rewrites rom.bin and the older rom_2.bin.
    for (qsizetype length : {0, 1000}) {
        const QString in = file("rom.bin", pattern(length));
        const SplitParts parts = splitPartNames(in);
        file("rom_2.bin", "older");
        // TooShort is decided before any part is opened: rom_1.bin is never created and the older
        // rom_2.bin keeps its five bytes.
        EXPECT_EQ(split(in, 1024, parts).outcome, SplitOutcome::TooShort) << length;
        EXPECT_FALSE(QFile::exists(parts.first)) << length;
        EXPECT_EQ(bytes(parts.second), "older") << length;
    }
}

TEST_F(Split, LongerOlderPartsGetTheirNewLengths)
{
    // The older 9000-byte parts must be truncated, not overwritten in place: 1500 bytes at 1024
    // leave exactly 1024 and 476 bytes, with no tail of the older contents.
    const QString in = file("rom.bin", pattern(1500));
    const SplitParts parts = splitPartNames(in);
    file("rom_1.bin", pattern(9000, 2));
    file("rom_2.bin", pattern(9000, 3));
    EXPECT_EQ(split(in, 1024, parts).outcome, SplitOutcome::Done);
    EXPECT_EQ(bytes(parts.first).size(), 1024);
    EXPECT_EQ(bytes(parts.second).size(), 476);
}

TEST_F(Split, FailuresNameTheFile)
{
    // An input that does not exist gives the read-failure text with the input path appended.
    const SplitResult unreadable = split(path("none.bin"), 1024, splitPartNames(path("none.bin")));
    EXPECT_EQ(failureText(unreadable.failure), "无法读取文件：" + path("none.bin"));

    const QString in = file("rom.bin", pattern(2000));
    // The first part lies in a folder that does not exist, so writing it fails; the second part
    // must then never be created.
    const SplitParts parts{path("no-folder/a.bin"), path("b.bin")};
    const SplitResult unwritable = split(in, 1024, parts);
    EXPECT_EQ(unwritable.outcome, SplitOutcome::Failed);
    EXPECT_EQ(failureText(unwritable.failure), "无法写入文件：" + parts.first);
    EXPECT_FALSE(QFile::exists(parts.second));
}

// A disk that fills after `room` bytes, or a folder where a part goes:
// either both parts are new or both keep their older bytes.
struct SplitFaultRow {
    const char* name;
    qint64 room;           // -1: no limit
    const char* folderAt;  // part name that is a folder, or ""
    const char* failed;    // part named in the failure, or "" for success
};

class SplitFault : public ToolFiles, public ::testing::WithParamInterface<SplitFaultRow> {
protected:
    // The simulated room is reset here as well, because a failing ASSERT returns from the test
    // body before the body's own reset runs.
    void TearDown() override { textfile::simulateDiskRoom(-1); }
};

TEST_P(SplitFault, LeavesBothPartsOldOrBothNew)
{
    const SplitFaultRow& r = GetParam();
    // 1030 bytes split at 1024 make a 1024-byte first part and a 6-byte second one. The room
    // values in the rows therefore fall before, inside, at the end of and past the first part.
    const QByteArray data = pattern(1030);
    const QString in = file("rom.bin", data);
    const SplitParts parts = splitPartNames(in);
    file("rom_1.bin", "older first");
    file("rom_2.bin", "older second");
    // A row with folderAt replaces that older part file with a folder of the same name.
    if (*r.folderAt) {
        ASSERT_TRUE(QFile::remove(path(r.folderAt)));
        ASSERT_TRUE(QDir().mkdir(path(r.folderAt)));
    }
    // Room counts across both parts of one split. 1024 fits the first part exactly and fails on
    // the second, and 1029 fails one byte short of the total 1030.
    textfile::simulateDiskRoom(r.room);
    const SplitResult result = split(in, 1024, parts);
    // The limit is lifted at once, so nothing after the split runs under it.
    textfile::simulateDiskRoom(-1);

    // A part as it is now, or as it was before the split.
    const auto now = [](const QString& part) {
        // A folder cannot be read as bytes, so it becomes the marker <folder>, which before()
        // gives for the same part.
        return QFileInfo(part).isDir() ? QByteArray("<folder>") : bytes(part);
    };
    const auto before = [&](const char* name, const char* older) {
        // The expected state of a part after a failure: the marker for the row's folder part,
        // otherwise the older text written above.
        return QByteArray(qstrcmp(r.folderAt, name) == 0 ? "<folder>" : older);
    };
    // An empty failed name means the split must succeed and both parts must hold the new bytes.
    if (!*r.failed) {
        EXPECT_EQ(result.outcome, SplitOutcome::Done);
        EXPECT_TRUE(now(parts.first) == data.left(1024));
        EXPECT_TRUE(now(parts.second) == data.mid(1024));
    } else {
        EXPECT_EQ(result.outcome, SplitOutcome::Failed);
        EXPECT_EQ(failureText(result.failure), "无法写入文件：" + path(r.failed));
        // On failure neither part may change. This holds even when the first part was fully
        // written before the second failed, as in FullAfterTheFirstPart and
        // FullOneByteBeforeTheEnd.
        EXPECT_EQ(now(parts.first), before("rom_1.bin", "older first"));
        EXPECT_EQ(now(parts.second), before("rom_2.bin", "older second"));
    }
    // No temporary file is left beside the parts.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"rom.bin", "rom_1.bin", "rom_2.bin"}));
}

// Room -1 lifts the limit, so the folder rows fail only because a folder stands at a part's name.
INSTANTIATE_TEST_SUITE_P(
    Rows, SplitFault,
    ::testing::Values(SplitFaultRow{"FullAtOnce", 0, "", "rom_1.bin"},
                      SplitFaultRow{"FullInsideTheFirstPart", 1000, "", "rom_1.bin"},
                      SplitFaultRow{"FullAfterTheFirstPart", 1024, "", "rom_2.bin"},
                      SplitFaultRow{"FullOneByteBeforeTheEnd", 1029, "", "rom_2.bin"},
                      SplitFaultRow{"JustRoomEnough", 1030, "", ""},
                      SplitFaultRow{"FirstPartIsAFolder", -1, "rom_1.bin", "rom_1.bin"},
                      SplitFaultRow{"SecondPartIsAFolder", -1, "rom_2.bin", "rom_2.bin"}),
    rows::byName);

// A part that is the input under another name (a link) would replace the
// image being split: the split stops before writing anything.
TEST_F(ToolFiles, SplitPartLinkedToTheInputKeepsTheInput)
{
    // Each pass links rom_2.bin to the input: a symbolic link first (QFile::link), then a hard
    // link (POSIX link).
    const QByteArray data = pattern(1030);
    const QString in = file("rom.bin", data);
    const SplitParts parts = splitPartNames(in);
    for (const bool hard : {false, true}) {
        // The previous pass left a link at rom_2.bin, and neither way of linking replaces an
        // existing name.
        QFile::remove(parts.second);
        ASSERT_TRUE(hard ? ::link(QFile::encodeName(in).constData(), QFile::encodeName(parts.second).constData()) == 0
                         : QFile::link(in, parts.second));
        // The failure names the linked second part and happens before any write: the input keeps
        // its bytes and rom_1.bin is never created.
        const SplitResult result = split(in, 1024, parts);
        EXPECT_EQ(result.outcome, SplitOutcome::Failed) << hard;
        EXPECT_EQ(failureText(result.failure), "无法写入文件：" + parts.second) << hard;
        EXPECT_EQ(bytes(in), data) << hard;
        EXPECT_FALSE(QFile::exists(parts.first)) << hard;
    }
}

TEST(SplitTexts, MessageAndResult)
{
    // The size text goes into the too-short message as typed.
    EXPECT_EQ(splitTooShortText("4KB"), "原程序<4KB,无需拆分！");
    // The done text ends each line with a CR LF pair, lists both part paths and closes with a
    // blank line.
    EXPECT_EQ(splitDoneText({"/d/x_1.bin", "/d/x_2.bin"}),
              "拆分完成！\r\n\r\n拆分后的文件为：\r\n\r\n/d/x_1.bin\r\n\r\n/d/x_2.bin\r\n\r\n");
}

// --- hex_d and the address box's rules -------------------------------------------

struct HexRow {
    const char* text;
    // The expected result as a signed 32-bit value, so wrap-around shows.
    std::int32_t value;
};

void PrintTo(const HexRow& r, std::ostream* os)
{
    *os << r.text;
}

class HexD : public ::testing::TestWithParam<HexRow> {};

TEST_P(HexD, Row)
{
    // Each character adds one hex digit, and anything outside 0-9 and A-F, lower case included,
    // counts as 0: "1a" is 0x10 = 16 and "G1" is 0x01 = 1. Digits beyond eight shift out of 32
    // bits: "FFFFFFFF" wraps to -1 and "123456789" keeps 0x23456789.
    EXPECT_EQ(hex_d(QString::fromUtf8(GetParam().text)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HexD,
    ::testing::Values(HexRow{"", 0}, HexRow{"0", 0}, HexRow{"10", 16}, HexRow{"FFFF", 65535},
                      HexRow{"0010", 16}, HexRow{"ab", 0}, HexRow{"1a", 16}, HexRow{"G1", 1},
                      HexRow{"FFFFFFF", 0x0FFFFFFF}, HexRow{"7FFFFFFF", 0x7FFFFFFF},
                      HexRow{"FFFFFFFF", -1}, HexRow{"123456789", 0x23456789}),
    [](const auto& info) { return "T" + std::to_string(info.index); });

struct AddressRow {
    const char* name;
    const char* text;
    AddressError error;
};

class Addresses : public ::testing::TestWithParam<AddressRow> {};

TEST_P(Addresses, Row)
{
    // Length is checked before the characters, so the five-character "1234G" reports TooLong, not
    // NotHex. Empty is accepted; lower case, blanks and full-width digits are NotHex.
    EXPECT_EQ(checkAddress(QString::fromUtf8(GetParam().text)), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Addresses,
    ::testing::Values(AddressRow{"FourDigits", "FFFF", AddressError::None},
                      AddressRow{"Empty", "", AddressError::None},
                      AddressRow{"NineDigits", "123456789", AddressError::TooLong},
                      AddressRow{"FiveWithLetter", "1234G", AddressError::TooLong},
                      AddressRow{"LetterG", "12G4", AddressError::NotHex},
                      AddressRow{"LowerCase", "ab", AddressError::NotHex},
                      AddressRow{"Blank", "1 2", AddressError::NotHex},
                      AddressRow{"FullWidth", "１２", AddressError::NotHex}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Merge -----------------------------------------------------------------------

using Merge = ToolFiles;

TEST_F(Merge, DirectJoinsTheFiles)
{
    const QString out = path("out.bin");
    // std::nullopt as the address means a direct join: the second file follows the first with no
    // fill, and the 0xFF fill byte goes unused.
    EXPECT_EQ(merge(file("a.bin", "abcd"), file("b.bin", "xyz"), out, std::nullopt, 0xFF).outcome,
              MergeOutcome::Done);
    EXPECT_EQ(bytes(out), "abcdxyz");
}

TEST_F(Merge, AddressEqualToTheFirstLengthInsertsNothing)
{
    const QString out = path("out.bin");
    // Address 4 equals the length of the 4-byte first file, so the gap is zero bytes and the
    // output matches the direct join.
    EXPECT_EQ(merge(file("a.bin", "abcd"), file("b.bin", "xyz"), out, 4, 0xFF).outcome,
              MergeOutcome::Done);
    EXPECT_EQ(bytes(out), "abcdxyz");
}

TEST_F(Merge, GapIsFilledUpToTheAddress)
{
    const QString out = path("out.bin");
    // hex_d("0010") is 16. After the 4-byte first file that leaves 12 fill bytes of 0xFF, and the
    // second file starts at offset 16.
    EXPECT_EQ(merge(file("a.bin", "abcd"), file("b.bin", "xyz"), out, hex_d("0010"), 0xFF).outcome,
              MergeOutcome::Done);
    EXPECT_EQ(bytes(out), QByteArray("abcd") + QByteArray(12, char(0xFF)) + "xyz");
}

TEST_F(Merge, HighestAddressWithZeroFill)
{
    const QString out = path("out.bin");
    // Address 0xFFFF after a 1-byte first file needs 0xFFFE zero bytes, which puts z at offset
    // 0xFFFF and makes the output 0x10000 bytes long.
    EXPECT_EQ(merge(file("a.bin", "a"), file("b.bin", "z"), out, 0xFFFF, 0).outcome,
              MergeOutcome::Done);
    EXPECT_EQ(bytes(out), QByteArray("a") + QByteArray(0xFFFE, '\0') + "z");
}

TEST_F(Merge, OverlapTouchesNothing)
{
    const QString a = file("a.bin", "abcd");
    const QString b = file("b.bin", "xyz");
    // Address 3 lies inside the 4-byte first file, so the merge stops with Overlap before the
    // output is created.
    EXPECT_EQ(merge(a, b, path("out.bin"), 3, 0).outcome, MergeOutcome::Overlap);
    EXPECT_FALSE(QFile::exists(path("out.bin")));

    const QString older = file("older.bin", "older output");
    EXPECT_EQ(merge(a, b, older, 3, 0).outcome, MergeOutcome::Overlap);
    EXPECT_EQ(bytes(older), "older output");
    // Only a.bin, b.bin and older.bin remain, so no temporary file was left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(Merge, FailuresNameTheFileAndKeepTheOlderOutput)
{
    const QString older = file("out.bin", "older");
    // A missing first or second input gives the read-failure text naming it, and the older output
    // keeps its bytes.
    const MergeResult first = merge(path("none.bin"), file("b.bin", "x"), older, std::nullopt, 0);
    EXPECT_EQ(failureText(first.failure), "无法读取文件：" + path("none.bin"));
    const MergeResult second = merge(file("a.bin", "x"), path("none.bin"), older, std::nullopt, 0);
    EXPECT_EQ(failureText(second.failure), "无法读取文件：" + path("none.bin"));
    EXPECT_EQ(bytes(older), "older");

    const QString out = path("no-folder/out.bin");
    // a.bin and b.bin exist from the calls above, so the only fault left is the missing output
    // folder.
    const MergeResult unwritable = merge(path("a.bin"), path("b.bin"), out, std::nullopt, 0);
    EXPECT_EQ(failureText(unwritable.failure), "无法写入文件：" + out);
}

// --- Compare ---------------------------------------------------------------------

using Compare = ToolFiles;

TEST_F(Compare, TwoEmptyFilesAreTheSame)
{
    // Two empty files compare as the same, not as a length difference.
    const CompareResult r = compareFiles(file("a", {}), file("b", {}));
    EXPECT_EQ(compareText(r), "比较完成！\r\n\r\n两文件相同！");
}

TEST_F(Compare, OneFileWithItself)
{
    const QString a = file("a.bin", pattern(3000));
    // The same path given twice is compared normally and reports Same.
    EXPECT_EQ(compareFiles(a, a).outcome, CompareOutcome::Same);
}

TEST_F(Compare, LastByteDiffers)
{
    QByteArray b = pattern(2000);
    const QString a = file("a.bin", b);
    // Flipping the low bit of the last of 2000 bytes gives exactly one difference.
    b[1999] = char(b[1999] ^ 1);
    const CompareResult r = compareFiles(a, file("b.bin", b));
    EXPECT_EQ(r.differences, 1);
    EXPECT_EQ(compareText(r), "比较完成！\r\n\r\n两文件有 1处不相同！");
}

TEST_F(Compare, ScatteredAndNeighbouringDifferencesCountOnceEach)
{
    // 3 MiB with flips at 0 and 1 (neighbours), at 1 MiB - 1 and 1 MiB (either side of that
    // offset) and at the last byte. Each differing byte counts once, runs are not merged, and the
    // total is 5.
    QByteArray b = pattern(3 << 20); // spans several read blocks
    const QString a = file("a.bin", b);
    for (qsizetype i : {0, 1, (1 << 20) - 1, 1 << 20, (3 << 20) - 1})
        b[i] = char(~b[i]);
    const CompareResult r = compareFiles(a, file("b.bin", b));
    EXPECT_EQ(r.outcome, CompareOutcome::Differ);
    EXPECT_EQ(r.differences, 5);
}

TEST_F(Compare, ThreeScatteredDifferences)
{
    // Bytes 0, 4 and 7 differ (a/X, e/_, h/Z), which gives 3.
    const CompareResult r = compareFiles(file("a", "abcdefgh"), file("b", "Xbcd_fgZ"));
    EXPECT_EQ(compareText(r), "比较完成！\r\n\r\n两文件有 3处不相同！");
}

TEST_F(Compare, PrefixOfOneByteLessIsALengthDifference)
{
    // When the lengths differ, the length message is given instead of a count, even though abc
    // matches the first three bytes of abcd.
    const CompareResult r = compareFiles(file("a", "abc"), file("b", "abcd"));
    EXPECT_EQ(compareText(r), "比较完成！\r\n\r\n两文件长度不相同！");
}

TEST_F(Compare, UnreadableFileIsNamed)
{
    // A folder cannot be opened as a file, whoever runs the test.
    const QString a = file("a", "abc");
    const QString folder = path("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    // The folder is tried first as the first input and then as the second; either way the failure
    // names the folder.
    for (const auto& [first, second] : {std::pair(a, folder), std::pair(folder, a)}) {
        const CompareResult r = compareFiles(first, second);
        EXPECT_EQ(r.outcome, CompareOutcome::Failed);
        EXPECT_EQ(failureText(r.failure), "无法读取文件：" + folder);
    }
}

// --- Same file ------------------------------------------------------------------

using SameFile = ToolFiles;

TEST_F(SameFile, LinksCaseAndMissingFiles)
{
    const QString a = file("Rom.bin", "x");
    // The unqualified sameFile ignores letter case. It also resolves . and .. even through a
    // folder named sub that does not exist.
    EXPECT_TRUE(sameFile(a, a));
    EXPECT_TRUE(sameFile(a, path("ROM.BIN")));
    EXPECT_TRUE(sameFile(a, dir.path() + "/./sub/../Rom.bin"));
    ASSERT_TRUE(QFile::link(a, path("soft.bin")));
    // A symbolic link and a hard link both count as the file they lead to.
    EXPECT_TRUE(sameFile(path("soft.bin"), a));
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(path("hard.bin")).constData()),
              0);
    EXPECT_TRUE(sameFile(path("hard.bin"), a));
    // Names with no file behind them are compared by name, and this call ignores case for them
    // too.
    EXPECT_TRUE(sameFile(path("new.bin"), path("NEW.bin")));
    // Equal contents do not make two files the same.
    EXPECT_FALSE(sameFile(a, file("other.bin", "x")));
    // An empty path never matches, not even another empty path.
    EXPECT_FALSE(sameFile(a, QString()));
    EXPECT_FALSE(sameFile(QString(), QString()));

    // Names with no file yet, letter case counting: one through a linked
    // folder or through a link that leads to it, two when the names differ.
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    ASSERT_TRUE(QFile::link(path("real"), path("alias")));
    // alias is a symbolic link to the folder real, so a missing file reached through either folder
    // counts as the same name.
    EXPECT_TRUE(filepath::sameFile(path("alias/new.bin"), path("real/new.bin")));
    ASSERT_TRUE(QFile::link(path("real/later.bin"), path("ahead.bin")));
    // ahead.bin is a dangling link whose target real/later.bin does not exist yet, and it still
    // counts as that target.
    EXPECT_TRUE(filepath::sameFile(path("real/later.bin"), path("ahead.bin")));
    EXPECT_FALSE(filepath::sameFile(path("real/a.bin"), path("alias/b.bin")));
    // Unlike the unqualified call above, filepath::sameFile counts letter case for names with no
    // file.
    EXPECT_FALSE(filepath::sameFile(path("real/a.bin"), path("real/A.bin")));
}

} // namespace
