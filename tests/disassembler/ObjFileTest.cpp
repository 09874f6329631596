// The .obj hex text: encoding, the strict reader, and agreement with xxd.

#include "disassembler/ObjFile.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <random>

using objfile::DecodeError;

namespace {

// char(v) keeps the low eight bits of each value, so 0xFF becomes the byte FFH.
QByteArray raw(std::initializer_list<int> bytes)
{
    QByteArray b;
    for (int v : bytes)
        b.append(char(v));
    return b;
}

TEST(ObjEncode, TwoUpperCaseDigitsPerByteAndNothingElse)
{
    // Only the digit pairs are written: no separators, no line end, and the letters are upper
    // case.
    EXPECT_EQ(objfile::encode(raw({0x00, 0x7F, 0xA5, 0xFF, 0x10})), "007FA5FF10");
    EXPECT_EQ(objfile::encode(raw({0x02, 0x00, 0x30})), "020030");
    EXPECT_EQ(objfile::encode(QByteArray()), "");
}

struct DecodeRow {
    const char* name;
    QByteArray text;
    DecodeError error;
    QByteArray bytes; // when error is None
};

// Lets gtest print a failing row by its name instead of dumping its fields.
void PrintTo(const DecodeRow& r, std::ostream* os)
{
    *os << r.name;
}

class ObjDecode : public ::testing::TestWithParam<DecodeRow> {};

TEST_P(ObjDecode, Row)
{
    const DecodeRow& r = GetParam();
    // Output starts non-empty, so a successful decode that appended instead of replacing would
    // leave "stale" in front and fail the comparison.
    QByteArray out("stale");
    EXPECT_EQ(objfile::decode(r.text, out), r.error);
    if (r.error == DecodeError::None)
        EXPECT_EQ(out.toHex(), r.bytes.toHex());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ObjDecode,
    ::testing::Values(
        DecodeRow{"Pairs", "007FA5FF10", DecodeError::None, raw({0x00, 0x7F, 0xA5, 0xFF, 0x10})},
        DecodeRow{"Empty", "", DecodeError::None, {}},
        DecodeRow{"LowerCase", "1a", DecodeError::None, raw({0x1A})},
        DecodeRow{"FinalCrLf", "007F\r\n", DecodeError::None, raw({0x00, 0x7F})},
        DecodeRow{"BlanksTabsAndLineEndsInsidePairs", " 0\t0\r7\nF ", DecodeError::None,
                  raw({0x00, 0x7F})},
        DecodeRow{"OnlyWhiteSpace", "\r\n \t", DecodeError::None, {}},
        DecodeRow{"LetterBeyondF", "0G", DecodeError::BadCharacter, {}},
        DecodeRow{"Colon", "0:", DecodeError::BadCharacter, {}},
        DecodeRow{"NulByte", QByteArray("00\0" "0", 4), DecodeError::BadCharacter, {}},
        DecodeRow{"HighByte", "0\xB0", DecodeError::BadCharacter, {}},
        DecodeRow{"OddDigits", "007", DecodeError::OddDigits, {}},
        DecodeRow{"OddDigitsBeforeLineEnd", "007\r\n", DecodeError::OddDigits, {}},
        DecodeRow{"BadCharacterWinsOverOddCount", "00G", DecodeError::BadCharacter, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// All 256 byte values go through encode and back, once as upper-case text and once lowered, so
// both digit cases decode.
TEST(ObjDecode, EveryByteRoundTrips)
{
    QByteArray all;
    for (int v = 0; v < 256; ++v)
        all.append(char(v));
    QByteArray back;
    ASSERT_EQ(objfile::decode(objfile::encode(all), back), DecodeError::None);
    EXPECT_EQ(back, all);
    ASSERT_EQ(objfile::decode(objfile::encode(all).toLower(), back), DecodeError::None);
    EXPECT_EQ(back, all);
}

TEST(ObjMessages, OneTextPerOutcome)
{
    using O = objfile::Outcome;
    EXPECT_EQ(objfile::message(O::Done), QStringLiteral("转换完成！"));
    EXPECT_EQ(objfile::message(O::SameFile), QStringLiteral("转换后的文件不能与待转换的文件相同！"));
    EXPECT_EQ(objfile::message(O::CannotRead), QStringLiteral("无法读取待转换的文件！"));
    EXPECT_EQ(objfile::message(O::CannotWrite), QStringLiteral("无法写入转换后的文件！"));
    EXPECT_EQ(objfile::message(O::BadCharacter),
              QStringLiteral("obj文件中含有非十六进制字符，转换未完成！"));
    EXPECT_EQ(objfile::message(O::OddDigits),
              QStringLiteral("obj文件中的十六进制数字个数为奇数，转换未完成！"));
}

// --- Against xxd --------------------------------------------------------------

QByteArray runXxd(const QStringList& args, const QByteArray& input)
{
    QProcess p;
    p.start(QStringLiteral("xxd"), args);
    // A marker string is returned instead of output, so every comparison against it fails visibly
    // when xxd cannot start.
    if (!p.waitForStarted())
        return "<xxd did not start>";
    p.write(input);
    // Closing stdin lets xxd see the end of its input and finish.
    p.closeWriteChannel();
    p.waitForFinished();
    return p.readAllStandardOutput();
}

TEST(ObjAgainstXxd, RandomFilesBothWays)
{
    // The test fails, rather than skips, when xxd is not on the path.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xxd")).isEmpty())
        << "xxd is needed (Debian package xxd)";
    std::mt19937 rng(51);
    // Sizes sit at and around 16, 256, 4096 and 65536, plus the empty file.
    for (int size : {0, 1, 2, 15, 16, 255, 256, 4097, 65535, 65536, 70000}) {
        SCOPED_TRACE(size);
        QByteArray input(size, Qt::Uninitialized);
        for (char& c : input)
            c = char(rng() & 0xFF);
        const QByteArray ours = objfile::encode(input);

        QByteArray theirs = runXxd({"-p", "-u", "-c", "0"}, input);
        // xxd ends its single line with a newline that encode does not write, so it is removed
        // before comparing.
        ASSERT_TRUE(theirs.endsWith('\n'));
        theirs.chop(1);
        EXPECT_EQ(ours, theirs);
        EXPECT_EQ(runXxd({"-r", "-p"}, ours), input);

        // xxd's own default layout (lower case, 60 digits a line) reads back too.
        QByteArray back;
        // The default -p output is lower case and broken into lines, so this checks that decode
        // skips those line ends.
        ASSERT_EQ(objfile::decode(runXxd({"-p"}, input), back), DecodeError::None);
        EXPECT_EQ(back, input);
    }
}

} // namespace
