// The pieces of a run: companion names, the streaming source reader and
// the word scanner of both passes.

#include "asm/AssemblyRun.h"
#include "asm/OutputFiles.h"
#include "RunTestSupport.h"

#include <QStringList>

using namespace asmcore;
using namespace runtest;

namespace {

struct CompanionRow {
    const char* output;
    const char* lst;
    const char* lt;
    const char* err;
};

class Companions : public ::testing::TestWithParam<CompanionRow> {};

TEST_P(Companions, CutThreeCharactersWhateverTheExtension)
{
    const CompanionRow& r = GetParam();
    CompanionPaths p;
    ASSERT_TRUE(companionPaths(QString::fromUtf8(r.output), p));
    EXPECT_EQ(p.listing, QString::fromUtf8(r.lst));
    EXPECT_EQ(p.condensed, QString::fromUtf8(r.lt));
    EXPECT_EQ(p.error, QString::fromUtf8(r.err));
}

INSTANTIATE_TEST_SUITE_P(Names, Companions,
                         ::testing::Values(CompanionRow{"C:/W/TEST.BIN", "C:/W/TEST.lst", "C:/W/TEST.lt",
                                                        "C:/W/TEST.err"},
                                           CompanionRow{"TEST.B", "TESlst", "TESlt", "TESerr"},
                                           CompanionRow{"a.b", "lst", "lt", "err"}));

TEST(Companions, PathShorterThanThreeCharactersHasNone)
{
    CompanionPaths p;
    EXPECT_FALSE(companionPaths(QStringLiteral("ab"), p));
}

// The reader must cut lines exactly as the whole-file splitter does, also
// where a CR LF pair or a Chinese character straddles its 64 KB blocks.
TEST(SourceLineReader, AgreesWithTheWholeFileSplitter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("s.asm"));
    const QByteArray filler(65535, 'A');
    const QByteArray cases[] = {
        "",
        "one",
        "a\r\nb\rc\n still c\r\n\r\n",
        "\r\r\n\r",
        filler + "\r\nnext\r\n",                 // CR ends the first block, LF begins the next
        QByteArray(65534, 'B') + gbk("中") + "\rtail", // a two-byte character across the blocks
        filler + filler + "\r\n",
    };
    for (const QByteArray& bytes : cases) {
        writeFile(path, bytes);
        const QStringList expected = textfile::splitLines(textfile::decodeGbk(bytes));
        SourceLineReader reader;
        ASSERT_TRUE(reader.open(path));
        QStringList got;
        QString line;
        while (!reader.atEnd()) {
            ASSERT_TRUE(reader.next(line));
            got << line;
        }
        EXPECT_FALSE(reader.next(line));
        EXPECT_EQ(got, expected) << bytes.left(40).toStdString();
    }
}

struct ScanRow {
    const char* line;
    ScanPass pass;
    ScannedLine::Kind kind;
    const char* labels;    // joined with "|"
    const char* mnemonic;
    const char* operands;
};

class WordScanner : public ::testing::TestWithParam<ScanRow> {};

TEST_P(WordScanner, LabelsMnemonicAndOperandText)
{
    const ScanRow& r = GetParam();
    const QString line = QString::fromUtf8(r.line);
    QStringList labels;
    const ScannedLine s = scanLine(line, r.pass, [&](QStringView label, QStringView) {
        labels << label.toString();
    });
    EXPECT_EQ(s.kind, r.kind);
    EXPECT_EQ(labels.join(u'|'), QString::fromUtf8(r.labels));
    EXPECT_EQ(s.mnemonic.toString(), QString::fromUtf8(r.mnemonic));
    EXPECT_EQ(s.operands.toString(), QString::fromUtf8(r.operands));
}

using K = ScannedLine::Kind;
INSTANTIATE_TEST_SUITE_P(
    Lines, WordScanner,
    ::testing::Values(
        ScanRow{"\tMOV\tA,#1\t;X", ScanPass::Two, K::Statement, "", "MOV", "A,#1\t;X"},
        ScanRow{"L1:\tL2:  NOP", ScanPass::Two, K::Statement, "L1|L2", "NOP", ""},
        ScanRow{"L1：\tNOP  A , B", ScanPass::One, K::Statement, "L1", "NOP", "A , B"},
        ScanRow{"LOOP:", ScanPass::Two, K::Nothing, "LOOP", "", ""},
        ScanRow{"\t;COMMENT: X", ScanPass::Two, K::Stopped, "", "", ""},
        ScanRow{"\t；注释", ScanPass::Two, K::Stopped, "", "", ""},
        ScanRow{"\t；注释", ScanPass::One, K::Statement, "", "；注释", ""},
        ScanRow{"MOV,A", ScanPass::One, K::Stopped, "", "", ""},
        ScanRow{"MOV,A", ScanPass::Two, K::Statement, "", "MOV,A", ""},
        ScanRow{":\tNOP", ScanPass::Two, K::Statement, "", "NOP", ""}));

} // namespace
