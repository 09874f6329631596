// Whole porting runs over files: GBK in and out, the output and report
// bytes, the report names and the refusals and failures that leave the
// files as they were.

#include "tools/PortingRun.h"

#include "../asm/RunTestSupport.h"
#include "PortTestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>
#include "support/Rows.h"

using namespace porting;
using runtest::gbk;
using runtest::readFile;
using runtest::sameBytes;
using runtest::writeFile;
using Outcome = PortRun::Outcome;

namespace {

using rows::PrintTo;

// Fixture for whole runs: each test gets its own temporary folder, removed with the fixture, and
// path turns a UTF-8 file name into a full path inside it, so no run touches files outside that
// folder.
class PortRunTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
};

// A GBK source with comments in Chinese, TABs and blanks, four problems.
const char* const FixtureSource =
    ";闪灯程序\r\n"
    "START:  MOV A,#0FFH   ;全亮\r\n"
    "\tOUTL P1,A\r\n"
    "\r\n"
    "LOOP:   CALL DELAY    ;延时\r\n"
    "        CPL F1        ;翻转\r\n"
    "\tjf1 loop\r\n"
    "\t\r\n"
    "\tSEL MB1\r\n"
    "        JMP LOOP\r\n"
    "DELAY:  MOV R7,#200\r\n"
    "D1:     DJNZ R7,D1\r\n"
    "\tRETR\r\n"
    "\tEND\r\n"
    "\tTHIS IS NOT READ\r\n";

// Expected text of the ported FixtureSource before GBK encoding: four banner lines, then the
// source lines in order. Lines the port leaves alone keep their blanks and comments. Rewritten
// statements are rebuilt from the label, a TAB and the new statement, and lose their comment.
// Statements that cannot port are kept behind a TAB and ';'. The empty line and the TAB-only line
// are not written, nothing after the END line is read, and the text ends with one empty CR LF
// line.
const char* const FixtureOutput =
    ";由MCS48源程序转换得MCS51程序\r\n;Tessaly\r\n;Corvane\r\n;Ildmar\r\n"
    ";闪灯程序\r\n"
    "START:  MOV A,#0FFH   ;全亮\r\n"
    "\tMOV P1,A\r\n"
    "LOOP:\tACALL  DELAY\r\n"
    "\t;        CPL F1        ;翻转\r\n"
    "\t;\tjf1 loop\r\n"
    "\t;\tSEL MB1\r\n"
    "\tAJMP  LOOP\r\n"
    "DELAY:  MOV R7,#200\r\n"
    "D1:     DJNZ R7,D1\r\n"
    "RETI\r\n"
    "\tEND\r\n"
    "\r\n";

const char* const FixtureReport =
    "    转换过程发现 4处不能转换。\r\n\r\n"
    " 1\t第 5行\tMCS51无F1标志\r\n"
    " 2\t第 6行\tMCS51无F1标志\r\n"
    " 3\t第 8行\tMCS51无此功能\r\n"
    " 4\t第 12行\tRETR改为RETI，寄存器区和标志不会恢复\r\n"
    "\r\n";

// portAndWriteOutput writes the output at once, but the report file appears only when writeReport
// is called after the question has been answered; the question carries the same count as the
// report head.
TEST_F(PortRunTest, GbkSourceGivesExactOutputAndReport)
{
    writeFile(path("blink.asm"), gbk(FixtureSource));
    PortRun run(path("blink.asm"), path("blink51.asm"));
    ASSERT_EQ(run.portAndWriteOutput(), Outcome::Ported);
    EXPECT_TRUE(sameBytes(readFile(path("blink51.asm")), gbk(FixtureOutput)));
    EXPECT_EQ(run.question(),
              QStringLiteral("转换过程发现 4处不能转换。\r\n打开转换后的程序吗？"));
    // The report waits for the answer.
    EXPECT_FALSE(QFile::exists(path("blink51.err")));
    // writeReport tells whether the report file was written, and reportPath then gives its name.
    ASSERT_TRUE(run.writeReport());
    EXPECT_EQ(run.reportPath(), path("blink51.err"));
    EXPECT_TRUE(sameBytes(readFile(path("blink51.err")), gbk(FixtureReport)));
}

// IN A,P1 becomes MOV  A,P1 and JMP becomes AJMP, the lower-case TAB 'end' stops the run, and a
// run with no entries still writes a report holding only the success head and CR LF.
TEST_F(PortRunTest, CleanSourceReportsSuccess)
{
    // A lone CR ends a line as well.
    writeFile(path("a.asm"), "\tJMP X\rX:\tIN A,P1\r\n\tend");
    PortRun run(path("a.asm"), path("b.asm"));
    ASSERT_EQ(run.portAndWriteOutput(), Outcome::Ported);
    // The success question is worded differently from the one asked when problems were found, so
    // both are compared whole.
    EXPECT_EQ(run.question(), QStringLiteral("转换成功，没有发现问题！\r\n打开转换后程序吗？"));
    ASSERT_TRUE(run.writeReport());
    EXPECT_TRUE(sameBytes(readFile(path("b.asm")),
                          gbk(";由MCS48源程序转换得MCS51程序\r\n;Tessaly\r\n;Corvane\r\n;Ildmar\r\n"
                              "\tAJMP  X\r\nX:\tMOV  A,P1\r\n\tend\r\n\r\n")));
    EXPECT_TRUE(sameBytes(readFile(path("b.err")), gbk("    转换成功，没有发现问题！\r\n")));
}

// Statements that port but no longer do the same each leave one entry:
// the timer entry at 7 (not the external one at 3), RETR, bank 1, both PSW
// moves and MOVP3; the ported text is the same as without the entries.
TEST_F(PortRunTest, ChangedMeaningsAreReported)
{
    writeFile(path("t.asm"), gbk(";8048定时器中断\r\n"
                                 "\tORG 0\r\n"
                                 "\tJMP MAIN\r\n"
                                 "\tORG 0003H\r\n"
                                 "\tJMP EXT\r\n"
                                 "\tORG 0007H\r\n"
                                 "\tJMP TICK\r\n"
                                 "MAIN:\tMOV A,#0\r\n"
                                 "\tJMP MAIN\r\n"
                                 "EXT:\tRETR\r\n"
                                 "TICK:\tSEL RB1\r\n"
                                 "\tMOV A,PSW\t;save\r\n"
                                 "\tMOVP3 A,@A\r\n"
                                 "\tMOV PSW,A\r\n"
                                 "\tSEL RB0\r\n"
                                 "\tRETR\r\n"
                                 "\tEND\r\n"));
    PortRun run(path("t.asm"), path("t51.asm"));
    ASSERT_EQ(run.portAndWriteOutput(), Outcome::Ported);
    EXPECT_TRUE(sameBytes(readFile(path("t51.asm")),
                          gbk(";由MCS48源程序转换得MCS51程序\r\n;Tessaly\r\n;Corvane\r\n;Ildmar\r\n"
                              ";8048定时器中断\r\n"
                              "\tORG 0\r\n"
                              "\tAJMP  MAIN\r\n"
                              "\tORG 0003H\r\n"
                              "\tAJMP  EXT\r\n"
                              "\tORG 0007H\r\n"
                              "\tAJMP  TICK\r\n"
                              "MAIN:\tMOV A,#0\r\n"
                              "\tAJMP  MAIN\r\n"
                              "EXT:\tRETI\r\n"
                              "TICK:\tSETB RS0\r\n"
                              "\tMOV A,PSW\t;save\r\n"
                              "\t;\tMOVP3 A,@A\r\n"
                              "\tMOV PSW,A\r\n"
                              "\tCLR RS0\r\n"
                              "RETI\r\n"
                              "\tEND\r\n"
                              "\r\n")));
    EXPECT_EQ(run.question(), QStringLiteral("转换过程发现 7处不能转换。\r\n打开转换后的程序吗？"));
    ASSERT_TRUE(run.writeReport());
    EXPECT_TRUE(sameBytes(
        readFile(path("t51.err")),
        gbk("    转换过程发现 7处不能转换。\r\n\r\n"
            " 1\t第 6行\t8048定时器中断入口0007H，MCS51定时器0中断入口为000BH\r\n"
            " 2\t第 10行\tRETR改为RETI，寄存器区和标志不会恢复\r\n"
            " 3\t第 11行\tSEL RB1改为SETB RS0，寄存器区1(08H-0FH)与复位后的堆栈重叠，请设置SP\r\n"
            " 4\t第 12行\t8048与MCS51的PSW各位含义不同(8048低3位为堆栈指针)，请检查\r\n"
            " 5\t第 13行\tMOVP3未转换，请改用MOVC A,@A+DPTR查第3页的表格\r\n"
            " 6\t第 14行\t8048与MCS51的PSW各位含义不同(8048低3位为堆栈指针)，请检查\r\n"
            " 7\t第 16行\tRETR改为RETI，寄存器区和标志不会恢复\r\n"
            "\r\n")));
}

// Both texts come from the count: zero selects the success wording, and any other count is written
// after one blank. For zero the report text is the head alone; otherwise it is the head, CR LF, an
// empty line and the entries. The report files in the run tests hold this text followed by one
// more CR LF.
TEST(PortSummary, QuestionsAndReportHeads)
{
    EXPECT_EQ(summaryQuestion(0), QStringLiteral("转换成功，没有发现问题！\r\n打开转换后程序吗？"));
    EXPECT_EQ(summaryQuestion(3), QStringLiteral("转换过程发现 3处不能转换。\r\n打开转换后的程序吗？"));
    EXPECT_EQ(reportText(0, u""), QStringLiteral("    转换成功，没有发现问题！"));
    EXPECT_EQ(reportText(3, u"e\r\n"), QStringLiteral("    转换过程发现 3处不能转换。\r\n\r\ne\r\n"));
}

// A report name expected from an output name; nullptr marks an output name for which reportPathFor
// returns false.
struct NameRow {
    const char* output;
    const char* report; // nullptr: no report name
};

// Shows a row by its output name when gtest prints the parameter.
void PrintTo(const NameRow& r, std::ostream* os)
{
    *os << r.output;
}

// The last three characters of the output name are replaced by 'err', whatever they are. So
// 'x.asm' keeps its dot and gives 'x.err', 'c:\out' gives 'c:\err' and 'abc' gives just 'err'.
// Names shorter than three characters give no report name.
const NameRow nameRows[] = {
    {"c:\\work\\prog.a51", "c:\\work\\prog.err"},
    {"c:\\out", "c:\\err"},
    {"x.asm", "x.err"},
    {"abc", "err"},
    {"ab", nullptr},
    {"", nullptr},
};

class PortReportNames : public ::testing::TestWithParam<NameRow> {};

TEST_P(PortReportNames, OutputMinusThreeCharactersPlusErr)
{
    // Starts as a marker text and is compared only for rows that expect a name, so what a refusal
    // leaves in it is not pinned.
    QString report = QStringLiteral("unchanged");
    const bool ok = reportPathFor(QString::fromUtf8(GetParam().output), report);
    EXPECT_EQ(ok, GetParam().report != nullptr);
    if (GetParam().report)
        EXPECT_EQ(report, QString::fromUtf8(GetParam().report));
}

INSTANTIATE_TEST_SUITE_P(Table, PortReportNames, ::testing::ValuesIn(nameRows),
                         rows::byPrint);

// Every CLR F1 line adds one entry, so 32768 lines ask for one entry more than a report can hold.
// The run fails as a whole and writes neither the output nor the report. Dropping one line gives
// exactly 32767 entries, and that run succeeds.
TEST_F(PortRunTest, The32768thEntryWritesNothing)
{
    QByteArray source;
    for (int i = 0; i < 32768; ++i)
        source += "\tCLR F1\r\n";
    writeFile(path("many.asm"), source);
    PortRun run(path("many.asm"), path("out.asm"));
    EXPECT_EQ(run.portAndWriteOutput(), Outcome::Failed);
    EXPECT_FALSE(QFile::exists(path("out.asm")));
    EXPECT_FALSE(QFile::exists(path("out.err")));

    // One fewer is the most a report holds.
    source.chop(int(qstrlen("\tCLR F1\r\n")));
    writeFile(path("many.asm"), source);
    PortRun fits(path("many.asm"), path("out.asm"));
    ASSERT_EQ(fits.portAndWriteOutput(), Outcome::Ported);
    EXPECT_EQ(fits.state().PortProblemCount, 32767);
    EXPECT_EQ(fits.question(), QStringLiteral("转换过程发现 32767处不能转换。\r\n打开转换后的程序吗？"));
}

// A two-character output name has no report name, so the run is refused before anything is
// written. The output name is relative, so the current folder is moved to the temporary one, where
// a stray file would show in the listing. It is restored right after the run, before any check, so
// later tests see the old folder.
TEST_F(PortRunTest, TwoCharacterOutputFailsBeforeWriting)
{
    writeFile(path("in.asm"), "\tNOP\r\n");
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    PortRun run(path("in.asm"), QStringLiteral("ab"));
    const Outcome out = run.portAndWriteOutput();
    QDir::setCurrent(old);
    EXPECT_EQ(out, Outcome::Failed);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("in.asm")});
}

// Output and input may be the same file. The ported text is built from the old content, which the
// output then replaces, and the report still goes to prog.err. The label is upper-cased because
// its statement was rewritten.
TEST_F(PortRunTest, OutputEqualToInputPortsInPlace)
{
    writeFile(path("prog.asm"), "loop:\tjmp loop\r\n\tend\r\n");
    PortRun run(path("prog.asm"), path("prog.asm"));
    ASSERT_EQ(run.portAndWriteOutput(), Outcome::Ported);
    ASSERT_TRUE(run.writeReport());
    EXPECT_TRUE(sameBytes(readFile(path("prog.asm")),
                          gbk(";由MCS48源程序转换得MCS51程序\r\n;Tessaly\r\n;Corvane\r\n;Ildmar\r\n"
                              "LOOP:\tAJMP  LOOP\r\n\tend\r\n\r\n")));
    EXPECT_TRUE(QFile::exists(path("prog.err")));
}

// Bytes GBK cannot decode (81H 7FH) stay where they stood, also when the
// port replaces its own source.
TEST_F(PortRunTest, InPlaceKeepsBytesGbkCannotDecode)
{
    // The bytes are written raw, without gbk(), so the line holds bytes that are not valid GBK;
    // the in-place output must still carry the whole line unchanged.
    writeFile(path("odd.asm"), "\tNOP ;\x81\x7F caf\xE9\r\n");
    PortRun inPlace(path("odd.asm"), path("odd.asm"));
    EXPECT_EQ(inPlace.portAndWriteOutput(), Outcome::Ported);
    EXPECT_TRUE(readFile(path("odd.asm")).contains("\tNOP ;\x81\x7F caf\xE9\r\n"));
}

// A letter whose capital GBK has no code keeps its case, so the label
// stays the same name wherever it is written.
TEST_F(PortRunTest, LetterWithoutGbkCapitalKeepsItsCase)
{
    // The label is written in lower case in both places. The port upper-cases the label of a
    // rewritten statement and the JMP operand, so both spellings must come out alike, with no '?'
    // in place of any character.
    writeFile(path("l.asm"), gbk("l\u00e8:\tJMP L\u00e8\r\n\tEND\r\n"));
    PortRun run(path("l.asm"), path("l51.asm"));
    ASSERT_EQ(run.portAndWriteOutput(), Outcome::Ported);
    const QByteArray out = readFile(path("l51.asm"));
    EXPECT_TRUE(out.contains(gbk("L\u00e8:\tAJMP  L\u00e8\r\n"))) << out.toStdString();
    EXPECT_FALSE(out.contains('?'));
}

TEST_F(PortRunTest, ReportNamingAFileOfTheRunIsRefused)
{
    // Each case gives an output whose report name (the output name less its last three characters,
    // plus 'err') is the same file as the source or the output. The match may be by name, by
    // another spelling of the path, or through a symbolic or hard link. Every case must be refused
    // with ReportClash before the output is written, so all files keep their content and no new
    // output appears.
    const QByteArray source = "\tJMP X\r\n";
    const QByteArray userFile = "keep me\r\n";
    writeFile(path("x.err"), source);
    writeFile(path("y.err"), userFile);
    writeFile(path("in.asm"), source);
    // On this platform QFile::link makes a symbolic link, so linked.err leads to the source file.
    QFile::link(path("in.asm"), path("linked.err"));
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    // Reports that are an older output under its report name.
    writeFile(path("soft.asm"), userFile);
    QFile::link(path("soft.asm"), path("soft.err"));
    writeFile(path("hard.asm"), userFile);
    // A hard link: hard.err and hard.asm are two names for one file, with no link for a path check
    // to follow.
    ASSERT_EQ(::link(QFile::encodeName(path("hard.asm")).constData(),
                     QFile::encodeName(path("hard.err")).constData()),
              0);

    struct Case {
        QString input, output;
    };
    const Case cases[] = {
        {path("in.asm"), path("y.err")},                // the report would replace the output
        {path("x.err"), path("x.asm")},                 // the report would replace the source
        {path("x.err"), path("sub/../x.asm")},          // another spelling of the source
        {path("in.asm"), path("linked.asm")},           // a link to the source
        {path("in.asm"), path("soft.asm")},             // a symbolic link to the output
        {path("in.asm"), path("hard.asm")},             // a hard link to the output
    };
    for (const Case& c : cases) {
        PortRun run(c.input, c.output);
        EXPECT_EQ(run.portAndWriteOutput(), Outcome::ReportClash) << c.output.toStdString();
    }
    EXPECT_EQ(readFile(path("x.err")), source);
    EXPECT_EQ(readFile(path("y.err")), userFile);
    EXPECT_EQ(readFile(path("in.asm")), source);
    EXPECT_FALSE(QFile::exists(path("x.asm")));
    EXPECT_FALSE(QFile::exists(path("linked.asm")));
    EXPECT_EQ(readFile(path("soft.asm")), userFile);
    EXPECT_EQ(readFile(path("hard.asm")), userFile);
}

// A missing source and an output in a missing folder both fail, and the missing-source run creates
// no output.
TEST_F(PortRunTest, FailuresLeaveTheFilesAsTheyWere)
{
    writeFile(path("in.asm"), "\tJMP X\r\n");
    PortRun missing(path("none.asm"), path("out.asm"));
    EXPECT_EQ(missing.portAndWriteOutput(), Outcome::Failed);
    EXPECT_FALSE(QFile::exists(path("out.asm")));

    PortRun noFolder(path("in.asm"), path("nofolder/out.asm"));
    EXPECT_EQ(noFolder.portAndWriteOutput(), Outcome::Failed);

    // A report that cannot be written after the answer: the output stays.
    QDir(dir.path()).mkdir(QStringLiteral("out.err"));
    // The port succeeds, but a folder already holding the report's name makes writeReport fail;
    // the output written before it stays.
    PortRun blocked(path("in.asm"), path("out.asm"));
    ASSERT_EQ(blocked.portAndWriteOutput(), Outcome::Ported);
    EXPECT_FALSE(blocked.writeReport());
    EXPECT_TRUE(QFile::exists(path("out.asm")));
}

// Older files longer than the new content are replaced whole, not overwritten in place, so none of
// their filler bytes survive. The single CLR F1 gives the one entry shown.
TEST_F(PortRunTest, OutputAndReportAreReplacedWhole)
{
    writeFile(path("in.asm"), "\tCLR F1\r\n");
    writeFile(path("out.asm"), QByteArray(5000, 'x'));
    writeFile(path("out.err"), QByteArray(5000, 'y'));
    PortRun run(path("in.asm"), path("out.asm"));
    ASSERT_EQ(run.portAndWriteOutput(), Outcome::Ported);
    ASSERT_TRUE(run.writeReport());
    EXPECT_FALSE(readFile(path("out.asm")).contains('x'));
    EXPECT_TRUE(sameBytes(readFile(path("out.err")),
                          gbk("    转换过程发现 1处不能转换。\r\n\r\n 1\t第 1行\t无法确定F1标志\r\n\r\n")));
}

} // namespace
