// Whole MCS-48 runs: two hand-made golden fixtures, and the runs that end
// early leaving the files of the earlier run untouched.

#include "asm/Assemble48.h"
#include "Fixtures48.h"
#include "RunTestSupport.h"

#include <functional>
#include "support/Rows.h"

using namespace asmcore;
using namespace runtest;
using End = RunOutcome::End;

namespace {

using rows::PrintTo;

// The expected output of one MCS-48 run. The image is binSize zero bytes with bin written at 0000H
// and, when binAt is 0 or more, bin2 written at binAt. The .lt must be lines plus an empty line,
// and the .lst must be the banner, lines, lists and an empty line.
struct Golden48 {
    const char* name;
    const char* source;
    const char* bin;   // hex bytes from address 0000H
    int binAt;         // address of a second run of bytes, or -1
    const char* bin2;
    int binSize;
    const char* lines; // the listing lines
    const char* lists; // label and duplicate lists of the .lst
    const char* err;
};

// Every expected image ends at its last nonzero byte: Success ends after 09 at 0108H, so binSize
// is 109H. In Success, "Y: EQU" with no value takes the current address 0105H, and a label list
// entry shows each label's value. Errors shows the listing still has bytes for lines with errors,
// and gives the .err's numbered lines in source order. CodePastTheTop keeps only the two bytes
// that fit below 10000H.
const Golden48 goldens[] = {
    {"Success",
     fixtures48::Success,
     "23 FF EA 02 04 00", 0x100, "01 02 03 04 05 34 00 72 09", 0x109,
     "  0000  23FF\t   \t 1\tSTART:\tMOV\tA,#0FFH\r\n"
     "  0002  \t 2\t\t;WAIT\r\n"
     "  0002  EA02\t   \t 3\tLOOP:\tDJNZ\tR2,LOOP\r\n"
     "  0004  0400\t   \t 4\t\tJMP\tSTART\r\n"
     "  0006  \t       \t 5\t\tORG\t100H\r\n"
     "  0100  01020304\t 6\tTAB:\tDB\t1,2,3,4,5\r\n"
     "  0104  05      \r\n"
     "  0105  \t       \t 7\tX:\tEQU\t20H\r\n"
     "  0105  \t       \t 8\tY:\tEQU\r\n"
     "  0105  3400\t   \t 9\t\tCALL\tTAB\r\n"
     "  0107  7209\t   \t 10\t\tJB3\tLOOP2\r\n"
     "  0109  00\t     \t 11\tLOOP2:\tNOP\r\n"
     "  010A  \t       \t 12\t\tEND\r\n",
     "\r\n\r\n  程序中使用的标号如下：\r\n\r\n"
     "  START\t0000\r\n  LOOP\t0002\r\n  TAB\t0100\r\n  X\t0020\r\n  Y\t0105\r\n  LOOP2\t0109\r\n",
     "    汇编成功，没有发现错误！\r\n"},

    {"ErrorsAndUnknownMnemonic",
     fixtures48::Errors,
     "00 17 00 00 00 00 C6 00 00 00 05 22", -1, "", 12,
     "  0000  00\t     \t 1\tA:\tNOP\r\n"
     "  0001  17\t     \t 2\tA:\tINC\tA\r\n"
     "  0002  000000\t \t 3\t\tINS\tA,BUS\r\n"
     "  0004  0000\t   \t 4\t\tMOV\tA,#100H\r\n"
     "  0006  C600\t   \t 5\t\tJZ\tNOWHERE\r\n"
     "  0008  000000\t \t 6\t\tCLR\tX\r\n"
     "  0009  0005\t   \t 7\t\tDB\t300,5\r\n"
     "  000B  22\t     \t 8\t\tMOV\tA,PC\r\n"
     "  000C  \t       \t 9\t\tEND\r\n",
     "\r\n\r\n  程序中使用的标号如下：\r\n\r\n  A\t0000\r\n"
     "\r\n\r\n  程序中重复定义的标号如下：\r\n\r\n  A\r\n",
     "    汇编过程发现 7处错误。\r\n\r\n"
     " 1\t第 1行\t标号重复定义\r\n 2\t第 2行\t标号重复定义\r\n 3\t第 3行\t操作码非法\r\n"
     " 4\t第 4行\t操作数越界\r\n 5\t第 5行\t标号未定义\r\n 6\t第 6行\t操作数错误\r\n"
     " 7\t第 7行\t操作数越界\r\n\r\n"},

    // Code past FFFFH: each line that holds some reports 地址越界 and the run
    // goes on; a label there stays undefined, an EQU label keeps its value.
    {"CodePastTheTop",
     "\tORG\t0FFFEH\nTOP:\tDB\t1,2,3,4\nAFTER:\tNOP\n\tJMP\tAFTER\nX:\tEQU\t20H\n\tEND\n",
     "", 0xFFFE, "01 02", 0x10000,
     "  0000  \t       \t 1\t\tORG\t0FFFEH\r\n"
     "  FFFE  0102\t   \t 2\tTOP:\tDB\t1,2,3,4\r\n"
     "        \t       \t 3\tAFTER:\tNOP\r\n"
     "        \t       \t 4\t\tJMP\tAFTER\r\n"
     "        \t       \t 5\tX:\tEQU\t20H\r\n"
     "        \t       \t 6\t\tEND\r\n",
     "\r\n\r\n  程序中使用的标号如下：\r\n\r\n  TOP\tFFFE\r\n  X\t0020\r\n",
     "    汇编过程发现 4处错误。\r\n\r\n"
     " 1\t第 2行\t地址越界\r\n 2\t第 3行\t地址越界\r\n 3\t第 4行\t标号未定义\r\n"
     " 4\t第 4行\t地址越界\r\n\r\n"},
};

class Run48Golden : public ::testing::TestWithParam<Golden48> {};

// The source is encoded with gbk and given CR LF line ends before assemble48 reads it. A run that
// does not complete stops the test and prints its message.
TEST_P(Run48Golden, FourFilesByteForByte)
{
    const Golden48& g = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("prog.asm"));
    writeFile(source, gbk(g.source).replace("\n", "\r\n"));

    AsmState st;
    st.SourcePath = source;
    st.OutputPath = dir.filePath(QStringLiteral("prog.bin"));
    const RunOutcome out = assemble48(st, nullptr);
    ASSERT_EQ(out.end, End::Completed) << out.message.toStdString();

    // The expected image is rebuilt as zero bytes with the fixture's runs overlaid, so gaps left
    // by ORG read as 00.
    QByteArray bin(g.binSize, '\0');
    const QByteArray low = hexBytes(g.bin);
    bin.replace(0, low.size(), low);
    if (g.binAt >= 0) {
        const QByteArray high = hexBytes(g.bin2);
        bin.replace(g.binAt, high.size(), high);
    }
    // Comparing space-separated hex text makes a mismatch print the differing bytes.
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("prog.bin"))).toHex(' '), bin.toHex(' '));
    // Both listings end with one more empty line.
    EXPECT_TRUE(sameBytes(readFile(dir.filePath(QStringLiteral("prog.lt"))), gbk(g.lines) + "\r\n"));
    EXPECT_TRUE(sameBytes(readFile(dir.filePath(QStringLiteral("prog.lst"))),
                          gbk(banner()) + gbk(g.lines) + gbk(g.lists) + "\r\n"));
    EXPECT_TRUE(sameBytes(readFile(dir.filePath(QStringLiteral("prog.err"))), gbk(g.err)));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Run48Golden, ::testing::ValuesIn(goldens),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Runs that end early: nothing of the earlier run is touched ---------------

struct Ending48 {
    // One MCS-48 run that ends early. source builds the file text when called, and end and message
    // are the expected outcome. lt gives the expected .lt, or nullptr when the .lt must still read
    // "old".
    const char* name;
    std::function<QByteArray()> source;
    End end;
    const char* message;
    const char* lt; // nullptr: the earlier .lt stays too
};

// Builds count NOP lines with distinct labels L0, L1, and so on; 1025 is one more than the 1024
// named in the limit message.
QByteArray manyLabels(int count)
{
    QByteArray s;
    for (int i = 0; i < count; ++i)
        s += "L" + QByteArray::number(i) + ":\tNOP\r\n";
    return s;
}

class Run48Ending : public ::testing::TestWithParam<Ending48> {};

// All four output files are seeded with "old" before the run. Afterward .bin, .lst and .err must
// be unchanged and the title must be 编译信息, whatever the ending.
TEST_P(Run48Ending, MessageAndEarlierFilesKept)
{
    const Ending48& r = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"p.bin", "p.lst", "p.lt", "p.err"})
        writeFile(dir.filePath(QString::fromLatin1(name)), "old");
    writeFile(dir.filePath(QStringLiteral("p.asm")), r.source());

    AsmState st;
    st.SourcePath = dir.filePath(QStringLiteral("p.asm"));
    st.OutputPath = dir.filePath(QStringLiteral("p.bin"));
    const RunOutcome out = assemble48(st, nullptr);
    EXPECT_EQ(out.end, r.end);
    EXPECT_EQ(out.message, QString::fromUtf8(r.message));
    EXPECT_EQ(out.title, QStringLiteral("编译信息"));
    for (const char* name : {"p.bin", "p.lst", "p.err"})
        EXPECT_EQ(readFile(dir.filePath(QString::fromLatin1(name))), QByteArray("old")) << name;
    EXPECT_TRUE(sameBytes(readFile(dir.filePath(QStringLiteral("p.lt"))),
                          r.lt ? gbk(r.lt) : QByteArray("old")));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Run48Ending,
    ::testing::Values(
        Ending48{"TooManyLabels", [] { return manyLabels(1025); }, End::Aborted,
                 "源程序中使用的标号数目太多！\r\n本软件限定标号数目最大为1024", nullptr},
        // The .lt is written before the label list fails; what follows it is not.
        Ending48{"LabelValueAboveFFFFH", [] { return QByteArray("X:\tEQU\t10000H\r\n"); },
                 End::Trapped, "汇编失败，存在有不可识别的语句！",
                 "  0000  \t       \t 1\tX:\tEQU\t10000H\r\n  0000  \t       \t 2\t\tEND\r\n\r\n"}),
    [](const auto& i) { return std::string(i.param.name); });

// Text equates left by an earlier MCS-51 run of the same dialog do not
// reach an MCS-48 run.
TEST(Run48, StartsWithoutTextEquates)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("p.asm")), "\tMOV\tA,P\r\n");
    AsmState st;
    // P is defined before the run, but assemble48 empties TextEquates, so the count is 0
    // afterward. P reaches the encoder unreplaced and is reported as 第二操作数错误.
    st.TextEquates.define(QStringLiteral("P"), QStringLiteral("#5"));
    st.SourcePath = dir.filePath(QStringLiteral("p.asm"));
    st.OutputPath = dir.filePath(QStringLiteral("p.bin"));
    ASSERT_EQ(assemble48(st, nullptr).end, End::Completed);
    EXPECT_EQ(st.TextEquates.count(), 0);
    EXPECT_TRUE(sameBytes(readFile(dir.filePath(QStringLiteral("p.err"))),
                          gbk("    汇编过程发现 1处错误。\r\n\r\n 1\t第 1行\t第二操作数错误\r\n\r\n")));
}

// The source here has the name of the run's own error report. The run is refused with title 信息,
// and the source bytes are unchanged, so the check comes before the source is rewritten.
TEST(Run48, OutputThatIsTheSourceIsRefusedBeforeTheRewrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString p = dir.filePath(QStringLiteral("p.err"));
    writeFile(p, "nop\r\n");
    AsmState st;
    st.SourcePath = p;
    st.OutputPath = dir.filePath(QStringLiteral("p.bin"));
    const RunOutcome out = assemble48(st, nullptr);
    EXPECT_EQ(out.end, End::Refused);
    EXPECT_EQ(out.title, QStringLiteral("信息"));
    EXPECT_EQ(readFile(p), QByteArray("nop\r\n"));
}

} // namespace
