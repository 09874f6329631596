// The pieces of a run: companion names, the source rewrite and the word
// scanner of both passes.

#include "asm/AssemblyRun.h"
#include "asm/OutputFiles.h"
#include "common/SourceLayout.h"
#include "RunTestSupport.h"

#include <QStringList>
#include "support/Rows.h"

using namespace asmcore;
using namespace runtest;

namespace {

using rows::PrintTo;

// One case: an output path and the listing, condensed and error paths expected from it, in the
// order of the CompanionPaths fields.
struct CompanionRow {
    const char* output;
    const char* lst;
    const char* lt;
    const char* err;
};

// Prints only the output path, so a failing row is known by its input.
void PrintTo(const CompanionRow& r, std::ostream* os)
{
    *os << r.output;
}

class Companions : public ::testing::TestWithParam<CompanionRow> {};

// companionPaths cuts the last three characters of the output path, wherever the dot is, and
// appends "lst", "lt" and "err". For example, "TEST.B" loses "T.B" and gives "TESlst", and "a.b"
// loses everything and gives plain "lst".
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
                                           CompanionRow{"a.b", "lst", "lt", "err"}),
    rows::byPrint);

// Two characters cannot lose three, so companionPaths returns false. The paths it may leave in p
// are not checked.
TEST(Companions, PathShorterThanThreeCharactersHasNone)
{
    CompanionPaths p;
    EXPECT_FALSE(companionPaths(QStringLiteral("ab"), p));
}

// The run's own rewrite of the source must give the editor's layout to the byte.
TEST(NormalizeSource, GivesTheEditorsLayout)
{
    // The rewrite works on a real file, so each case goes through a file in a temporary folder
    // that is removed with the test.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("s.asm"));
    // Cases cover an empty file, labels alone and with code, comments, END in several cases and
    // places, full-width Chinese punctuation, a lone CR and a lone LF, blank or whitespace-only
    // lines, and a last line without CRLF.
    const char* const cases[] = {
        "",
        "loop: mov a,#1 ; set a\r\n",
        "loop:\r\n  mov a , b\r\nx:\r\n",
        "a:\r\nb:\r\n\tmov a,b\r\n",
        "\tnop\r\n ; wait for the end\r\n\tnop\r\n",
        "\tnop\r\n end\r\n\tnop\r\n",
        "\tnop\r\nEnd\r\n\tnop\r\n",
        "开始： 传送 a，#1 ；注释\r\n结束\r\n后面\r\n",
        "\tdb 'a b'\rlone\nlf\r\n   \r\n\t\t\r\n",
        "\tnop\r\nEND",
    };
    for (const char* c : cases) {
        // The file holds GBK bytes. The expected text decodes those same bytes, formats them as
        // the editor does and encodes them again, so any difference from the editor's formatter
        // shows as a byte mismatch.
        const QByteArray bytes = gbk(c);
        writeFile(path, bytes);
        ASSERT_EQ(NormalizeSource(path), sourcelayout::Rewrite::Done);
        EXPECT_TRUE(sameBytes(readFile(path), textfile::encodeGbk(sourcelayout::formatSourceText(
                                      textfile::decodeGbk(bytes)))))
            << c;
    }
    // A path that does not exist must report Failed, not Done.
    EXPECT_EQ(NormalizeSource(dir.filePath(QStringLiteral("missing.asm"))), sourcelayout::Rewrite::Failed);
}

// One scanned line and what the scanner should report for it in the given pass.
struct ScanRow {
    const char* line;
    ScanPass pass;
    ScannedLine::Kind kind;
    const char* labels;    // joined with "|"
    const char* mnemonic;
    const char* operands;
};

void PrintTo(const ScanRow& r, std::ostream* os)
{
    *os << (r.pass == ScanPass::One ? "Pass1 " : "Pass2 ") << r.line;
}

class WordScanner : public ::testing::TestWithParam<ScanRow> {};

TEST_P(WordScanner, LabelsMnemonicAndOperandText)
{
    const ScanRow& r = GetParam();
    const QString line = QString::fromUtf8(r.line);
    QStringList labels;
    // The callback gets each label in order, and the labels are joined with "|" for comparison.
    // Its second argument is not checked.
    const ScannedLine s = scanLine(line, r.pass, [&](QStringView label, QStringView) {
        labels << label.toString();
    });
    EXPECT_EQ(s.kind, r.kind);
    EXPECT_EQ(labels.join(u'|'), QString::fromUtf8(r.labels));
    EXPECT_EQ(s.mnemonic.toString(), QString::fromUtf8(r.mnemonic));
    EXPECT_EQ(s.operands.toString(), QString::fromUtf8(r.operands));
}

using K = ScannedLine::Kind;
// Pass Two leaves comment text inside the operands. A full-width colon ends a label. A line that
// is only a label gives Nothing. A leading semicolon, ASCII or full-width, stops pass Two, but
// pass One takes the full-width one as the mnemonic. "MOV,A" stops pass One but is one whole
// mnemonic in pass Two. A bare colon yields no label.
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
        ScanRow{":\tNOP", ScanPass::Two, K::Statement, "", "NOP", ""}),
    rows::byPrint);

} // namespace
