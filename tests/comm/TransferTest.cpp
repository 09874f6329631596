// The transfer's pieces without a port: header texts, loaded lengths and
// the bytes they put on the line, typed rates and the settings text.

#include "comm/Transfer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/QtPrint.h"
#include "support/Rows.h"

namespace {

using rows::PrintTo;

using comm::HeaderError;
using Status = comm::LoadResult::Status;

// --- Header ----------------------------------------------------------------

struct HeaderRow {
    // Each row pairs a header text with the error parseHeader must report and the four bytes it
    // must give. Failing rows expect empty bytes.
    const char* name;
    const char* text;
    HeaderError error;
    comm::HeaderBytes bytes;
};

class Header : public ::testing::TestWithParam<HeaderRow> {};

TEST_P(Header, ParsesOrNamesTheFault)
{
    const HeaderRow& row = GetParam();
    // Eight hex digits become four bytes, high digit first, and letters of either case are
    // accepted: "abcdefAB" gives ABH, CDH, EFH, ABH.
    const comm::HeaderParse p = comm::parseHeader(QString::fromLatin1(row.text));
    EXPECT_EQ(p.error, row.error);
    EXPECT_EQ(p.bytes, row.bytes);
}

// "ShortAndBad" shows the length is checked before the characters. "FaultInLowNibble" puts the bad
// digit second in a pair, and both upper- and lower-case G are rejected.
INSTANTIATE_TEST_SUITE_P(
    Rows, Header,
    ::testing::Values(
        HeaderRow{"Digits", "12345678", HeaderError::None, {0x12, 0x34, 0x56, 0x78}},
        HeaderRow{"MixedCaseLetters", "abcdefAB", HeaderError::None, {0xAB, 0xCD, 0xEF, 0xAB}},
        HeaderRow{"Zeros", "00000000", HeaderError::None, {0, 0, 0, 0}},
        HeaderRow{"SevenCharacters", "1234567", HeaderError::Length, {}},
        HeaderRow{"NineCharacters", "123456789", HeaderError::Length, {}},
        HeaderRow{"Empty", "", HeaderError::Length, {}},
        HeaderRow{"Blank", "1234 678", HeaderError::Character, {}},
        HeaderRow{"LetterG", "1234g678", HeaderError::Character, {}},
        HeaderRow{"FaultInLowNibble", "1G345678", HeaderError::Character, {}},
        // Length is checked first: a bad character in a short text is a
        // length fault.
        HeaderRow{"ShortAndBad", "g", HeaderError::Length, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeaderMessages, AreTheWindowsTexts)
{
    EXPECT_EQ(comm::headerMessage(HeaderError::Length), QStringLiteral("文件头需为8位十六进制代码"));
    EXPECT_EQ(comm::headerMessage(HeaderError::Character), QStringLiteral("文件头有非法字符"));
}

// --- Loaded lengths and the wire -----------------------------------------

QByteArray pattern(qsizetype n, int seed = 1)
{
    QByteArray b(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char((i * 7 + seed) % 251 + 1);   // never zero, so padding shows
    return b;
}

class LoadFixture : public ::testing::Test {
protected:
    // Writes content to a file in the temporary folder and returns its path. A failed open is
    // recorded as a non-fatal failure, and the path is still returned.
    QString file(const char* name, const QByteArray& content)
    {
        const QString p = dir.filePath(QString::fromLatin1(name));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return p;
    }
    QTemporaryDir dir;
    // The image loadImage fills persists across calls within one test, which the refusal and
    // padding tests rely on.
    QByteArray image;
};

struct LengthRow {
    const char* name;
    qsizetype length;
    const char* text;
    // Number of 256-byte blocks, rounded up.
    std::int32_t blocks;
};

class Lengths : public LoadFixture, public ::testing::WithParamInterface<LengthRow> {};

TEST_P(Lengths, GiveTheTextTheBlocksAndTheWireBytes)
{
    const LengthRow& row = GetParam();
    const QByteArray content = pattern(row.length);
    const comm::LoadResult r = comm::loadImage(file("f.bin", content), image);
    ASSERT_EQ(r.status, Status::Loaded);
    // The length is printed as upper-case hex with at least four digits and an H: 300 gives
    // "012CH" and 65536 gives "10000H".
    EXPECT_EQ(comm::lengthText(r.length), QString::fromLatin1(row.text));
    EXPECT_EQ(comm::blockCount(r.length), row.blocks);

    const comm::HeaderBytes h{0x12, 0x34, 0x56, 0x78};
    // With the header, each block goes out as the four header bytes plus 256 data bytes, 260 in
    // all. For 300 bytes that is 2 blocks and 520 wire bytes, and the second block carries bytes
    // 256..299 followed by 212 zeros.
    const QByteArray wire = comm::wireBytes(image, row.blocks, true, h);
    ASSERT_EQ(wire.size(), qsizetype(row.blocks) * 260);
    for (std::int32_t q = 0; q < row.blocks; ++q) {
        const QByteArray piece = wire.mid(qsizetype(q) * 260, 260);
        EXPECT_EQ(piece.left(4), QByteArray("\x12\x34\x56\x78")) << "block " << q;
        QByteArray data = content.mid(qsizetype(q) * 256, 256);
        data.append(QByteArray(256 - data.size(), '\0'));
        EXPECT_EQ(piece.mid(4), data) << "block " << q;
    }
    // Without the header, the wire is just the content padded with zeros to a whole number of
    // blocks.
    EXPECT_EQ(comm::wireBytes(image, row.blocks, false, h),
              content + QByteArray(qsizetype(row.blocks) * 256 - row.length, '\0'));
}

// 65535 and 65536 both need 256 blocks. 65536 is the longest length accepted, since 65537 is
// refused below.
INSTANTIATE_TEST_SUITE_P(Rows, Lengths,
                         ::testing::Values(LengthRow{"Empty", 0, "0000H", 0},
                                           LengthRow{"One", 1, "0001H", 1},
                                           LengthRow{"OneBlock", 256, "0100H", 1},
                                           LengthRow{"OneByteMore", 257, "0101H", 2},
                                           LengthRow{"ThreeHundred", 300, "012CH", 2},
                                           LengthRow{"OneShortOfFull", 65535, "FFFFH", 256},
                                           LengthRow{"Full", 65536, "10000H", 256}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadFixture, OverFullImageIsRefusedAndLoadsNothing)
{
    // The 600-byte load comes first so the refusal's effect can be seen. After TooLong the whole
    // image is ImageSize zeros, so the earlier content is cleared, not kept.
    comm::loadImage(file("a.bin", pattern(600)), image);
    const QString big = file("big.bin", pattern(65537));
    const comm::LoadResult r = comm::loadImage(big, image);
    EXPECT_EQ(r.status, Status::TooLong);
    // Unlike the Unreadable message, the TooLong message does not include the path.
    EXPECT_EQ(comm::loadMessage(r, big), QStringLiteral("文件长度超过65536字节，无法发送！"));
    EXPECT_EQ(image, QByteArray(comm::ImageSize, '\0'));
}

TEST_F(LoadFixture, ShorterFileAfterALongerOneIsPaddedWithZeros)
{
    comm::loadImage(file("long.bin", pattern(600, 5)), image);
    const QByteArray shortFile = pattern(300, 9);
    comm::loadImage(file("short.bin", shortFile), image);
    // The 300-byte file must overwrite the 600-byte one fully. Block 1 holds bytes 256..299 and
    // then 256 - 44 = 212 zeros, and block 2, which held old data, is all zeros.
    EXPECT_EQ(comm::block(image, 1), shortFile.mid(256) + QByteArray(212, '\0'));
    EXPECT_EQ(comm::block(image, 2), QByteArray(256, '\0'));
}

TEST_F(LoadFixture, MissingFileIsCreatedEmpty)
{
    const QString p = dir.filePath(QStringLiteral("new.bin"));
    // A path with no file behind it is not an error: an empty file is created and the result is
    // Loaded with length 0.
    const comm::LoadResult r = comm::loadImage(p, image);
    EXPECT_EQ(r.status, Status::Loaded);
    EXPECT_EQ(r.length, 0);
    EXPECT_TRUE(QFile::exists(p));
    EXPECT_EQ(QFile(p).size(), 0);
}

TEST_F(LoadFixture, ExistingFileIsNeverTruncatedOrChanged)
{
    const QByteArray content = pattern(1000);
    const QString p = file("keep.bin", content);
    comm::loadImage(p, image);
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Loading must open the file for reading only; the bytes on disk stay as written.
    EXPECT_EQ(f.readAll(), content);
}

TEST_F(LoadFixture, UnreadablePathsAreNamedInTheMessage)
{
    // A folder exists but cannot be read as a file; a missing folder cannot
    // hold the empty file.
    for (const QString& p : {dir.path(), dir.filePath(QStringLiteral("no/such.bin"))}) {
        // A folder and a path inside a missing folder both give Unreadable. The message is the
        // fixed text followed by the path, and the image is zeroed.
        const comm::LoadResult r = comm::loadImage(p, image);
        EXPECT_EQ(r.status, Status::Unreadable) << p.toStdString();
        EXPECT_EQ(comm::loadMessage(r, p), QStringLiteral("无法读取文件：") + p);
        EXPECT_EQ(image, QByteArray(comm::ImageSize, '\0'));
    }
}

TEST(Block, PastTheImageIsZero)
{
    const QByteArray image = pattern(comm::ImageSize);
    EXPECT_EQ(comm::block(image, 255), image.right(256));
    // Block 256 lies past the 65536-byte image, and asking for it yields 256 zeros instead of
    // failing.
    EXPECT_EQ(comm::block(image, 256), QByteArray(256, '\0'));
}

// --- Rates and settings ----------------------------------------------------

struct BaudRow {
    const char* name;
    const char* text;
    // nullopt where the text must be refused.
    std::optional<std::int32_t> rate;
};

class Baud : public ::testing::TestWithParam<BaudRow> {};

TEST_P(Baud, TakesWholeNumbersInRangeOnly)
{
    // Only plain decimal digits in 110..256000 are accepted. A sign, a fraction, a leading blank,
    // an empty text and digits that overflow all give nullopt.
    EXPECT_EQ(comm::parseBaud(QString::fromLatin1(GetParam().text)), GetParam().rate);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Baud,
    ::testing::Values(BaudRow{"Typical", "4800", 4800}, BaudRow{"Lowest", "110", 110},
                      BaudRow{"Highest", "256000", 256000}, BaudRow{"Zero", "0", std::nullopt},
                      BaudRow{"Letters", "abc", std::nullopt},
                      BaudRow{"TooHigh", "300000", std::nullopt},
                      BaudRow{"JustBelow", "109", std::nullopt},
                      BaudRow{"JustAbove", "256001", std::nullopt},
                      BaudRow{"Negative", "-4800", std::nullopt},
                      BaudRow{"Fraction", "4800.5", std::nullopt},
                      BaudRow{"Blank", " 4800", std::nullopt}, BaudRow{"Empty", "", std::nullopt},
                      BaudRow{"Huge", "99999999999999999999", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Settings, TextJoinsRateParityAndFraming)
{
    // parityLetter maps 0, 1 and 2 to n, o and e, and settingsText always appends ",8,1".
    EXPECT_EQ(comm::settingsText(19200, comm::parityLetter(2)), QStringLiteral("19200,e,8,1"));
    EXPECT_EQ(comm::settingsText(9600, comm::parityLetter(0)), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(comm::settingsText(110, comm::parityLetter(1)), QStringLiteral("110,o,8,1"));
}

} // namespace
