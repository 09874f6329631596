// MCS-51 runs that end early: the message of each ending and exactly the
// files it leaves behind.

#include "asm/Assemble51.h"
#include "RunTestSupport.h"

#include <QDir>
#include <functional>
#include "support/Rows.h"

using namespace asmcore;
using namespace runtest;
using End = RunOutcome::End;

namespace {

using rows::PrintTo;

// Same label count as the MCS-48 helper, but in the "Ln: NOP" form with a blank after the colon.
QByteArray manyLabels(int count)
{
    QByteArray s;
    for (int i = 0; i < count; ++i)
        s += "L" + QByteArray::number(i) + ": NOP\r\n";
    return s;
}

const char* const Old = "old";  // marks a file of the earlier run left as it was

// One early ending of an MCS-51 run. An empty output means prog.bin in the scratch folder. For lst
// and lt, nullptr means not checked and Old means left as seeded. sourceRewritten says whether the
// source bytes must change.
struct AbortRow {
    const char* name;
    std::function<QByteArray()> source;
    const char* sourceName; // the source file in the scratch folder
    const char* output;     // the code-image path; "" for prog.bin in the folder
    End end;
    const char* message;
    const char* title;
    // Expected contents; Old: unchanged from the earlier run.
    const char* lst;
    const char* lt;
    bool sourceRewritten;
};

// TooManyLabels and EquWithoutValue abort after the source is rewritten, leaving a .lst that holds
// only the banner line and an empty .lt. LabelValueAboveFFFFH traps after both listings are
// written, and its label list holds only A. The refused rows change no file. For ListingIsSource,
// lst is nullptr because prog.lst is the source and is checked as such.
const AbortRow rows[] = {
    {"TooManyLabels", [] { return manyLabels(1025); }, "prog.asm", "", End::Aborted,
     "源程序中使用的标号数目太多！\r\n本软件限定标号数目最大为1024", "编译信息",
     "  Tessaly    Corvane    Ildmar\r\n\r\n", "", true},
    {"EquWithoutValue", [] { return QByteArray("\tNOP\r\nX:\tEQU\r\n"); }, "prog.asm", "",
     End::Aborted, "汇编失败，EQU语句缺操作数！", "编译信息", "  Tessaly    Corvane    Ildmar\r\n\r\n",
     "", true},
    {"LabelValueAboveFFFFH", [] { return QByteArray("A:\tNOP\r\nX:\tEQU\t10000H\r\nB:\tNOP\r\n"); },
     "prog.asm", "", End::Trapped, "汇编失败，汇编过程被中止！", "编译信息",
     "  Tessaly    Corvane    Ildmar\r\n\r\n"
     "  0000  00\t     \t 1\tA:\tNOP\r\n"
     "        \t       \t 2\tX:\tEQU\t10000H\r\n"
     "  0001  00\t     \t 3\tB:\tNOP\r\n"
     "        \t\t       \t 4\t\tEND\r\n"
     "\r\n\r\n  程序中使用的标号如下：\r\n\r\n  A\t0000\r\n",
     "  0000  00\t     \t 1\tA:\tNOP\r\n"
     "        \t       \t 2\tX:\tEQU\t10000H\r\n"
     "  0001  00\t     \t 3\tB:\tNOP\r\n"
     "        \t\t       \t 4\t\tEND\r\n",
     true},
    {"OutputTooShort", [] { return QByteArray("\tNOP\r\n"); }, "prog.asm", "ab", End::Refused,
     "汇编后的文件名太短，无法生成列表文件名！", "信息", Old, Old, false},
    {"OutputIsSource", [] { return QByteArray("\tNOP\r\n"); }, "prog.bin", "", End::Refused,
     "汇编后的文件及其 .lst、.lt、.err 文件不能与待汇编的文件相同！", "信息", Old, Old, false},
    {"ListingIsSource", [] { return QByteArray("\tNOP\r\n"); }, "prog.lst", "", End::Refused,
     "汇编后的文件及其 .lst、.lt、.err 文件不能与待汇编的文件相同！", "信息", nullptr, Old, false},
    {"ErrorReportIsSource", [] { return QByteArray("\tNOP\r\n"); }, "prog.err", "", End::Refused,
     "汇编后的文件及其 .lst、.lt、.err 文件不能与待汇编的文件相同！", "信息", Old, Old, false},
};

class Run51Abort : public ::testing::TestWithParam<AbortRow> {};

// The four files are seeded with Old, then the source is written, which may overwrite one of them,
// and assemble51 runs. .err and .bin are checked against Old only when they are not the source
// itself; the source comparison covers that case.
TEST_P(Run51Abort, MessageAndFilesLeftBehind)
{
    const AbortRow& r = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto at = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };
    for (const char* name : {"prog.bin", "prog.lst", "prog.lt", "prog.err"})
        writeFile(at(name), Old);
    const QByteArray source = r.source();
    writeFile(at(r.sourceName), source);

    AsmState st;
    st.SourcePath = at(r.sourceName);
    // A row's own output path is used as given rather than in the folder, so "ab" stays too short
    // to derive the listing names from.
    st.OutputPath = *r.output ? QString::fromUtf8(r.output) : at("prog.bin");
    const RunOutcome out = assemble51(st, nullptr);

    EXPECT_EQ(out.end, r.end);
    EXPECT_EQ(out.message, QString::fromUtf8(r.message));
    EXPECT_EQ(out.title, QString::fromUtf8(r.title));
    if (r.lst)
        EXPECT_TRUE(sameBytes(readFile(at("prog.lst")), gbk(r.lst)));
    if (r.lt)
        EXPECT_TRUE(sameBytes(readFile(at("prog.lt")), gbk(r.lt)));
    if (QString::fromUtf8(r.sourceName) != QLatin1String("prog.err"))
        EXPECT_TRUE(sameBytes(readFile(at("prog.err")), QByteArray(Old)));
    if (QString::fromUtf8(r.sourceName) != QLatin1String("prog.bin"))
        EXPECT_EQ(readFile(at("prog.bin")), QByteArray(Old));
    // A rewritten source must differ from what was written, and an untouched one must match it
    // byte for byte.
    if (r.sourceRewritten)
        EXPECT_NE(readFile(at(r.sourceName)), source);
    else
        EXPECT_TRUE(sameBytes(readFile(at(r.sourceName)), source));
}

INSTANTIATE_TEST_SUITE_P(Endings, Run51Abort, ::testing::ValuesIn(rows),
                         [](const auto& info) { return std::string(info.param.name); });

// One AsmState and one folder are shared by every assemble call in a test, so a second run sees
// whatever the first left in st.
class Run51Limits : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    RunOutcome assemble(const QByteArray& source)
    {
        writeFile(dir.filePath(QStringLiteral("p.asm")), source);
        st.SourcePath = dir.filePath(QStringLiteral("p.asm"));
        st.OutputPath = dir.filePath(QStringLiteral("p.bin"));
        return assemble51(st, nullptr);
    }
    QTemporaryDir dir;
    AsmState st;
};

// 1025 definitions of 1024 distinct names complete without reaching the limit. Labels holds 1024
// names, Duplicates holds one entry, and both definitions of L0 count as errors, giving 2.
TEST_F(Run51Limits, ThousandTwentyFourLabelsAndRepeatsAssemble)
{
    // A label defined again does not count against the limit.
    const RunOutcome out = assemble(manyLabels(1024) + "L0: NOP\r\n");
    EXPECT_EQ(out.end, End::Completed);
    EXPECT_EQ(st.Labels.count(), 1024);
    EXPECT_EQ(st.Duplicates.count(), 1);
    EXPECT_EQ(st.ErrorCount, 2); // both definitions of L0
}

// The first run aborts on an EQU with no value. Reusing the same state, the second run completes
// with LJMP X encoded as 02 00 05 and reports success, so nothing left by the abort leaks into it.
TEST_F(Run51Limits, StartingAgainAfterAnAbortRunsAWholeAssembly)
{
    ASSERT_EQ(assemble("X:\tEQU\r\n").end, End::Aborted);
    const RunOutcome out = assemble("X:\tEQU\t5\r\n\tLJMP\tX\r\n");
    EXPECT_EQ(out.end, End::Completed);
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("p.bin"))), hexBytes("02 00 05"));
    EXPECT_TRUE(sameBytes(readFile(dir.filePath(QStringLiteral("p.err"))), gbk("    汇编成功，没有发现错误！\r\n")));
}

// A folder with a child sits where p.lst goes, so deleting it fails. The run is refused naming
// that path, the source is unchanged and no p.bin is created. Listing deletion therefore comes
// before the source rewrite and the image write.
TEST_F(Run51Limits, OldListingThatCannotBeDeletedStopsBeforeTheSourceIsTouched)
{
    // A folder in the listing's place cannot be deleted as a file.
    QDir(dir.path()).mkpath(QStringLiteral("p.lst/inner"));
    const QByteArray source("nop\r\n");
    const RunOutcome out = assemble(source);
    EXPECT_EQ(out.end, End::Refused);
    EXPECT_EQ(out.message, QStringLiteral("无法删除原有的列表文件：") + dir.filePath(QStringLiteral("p.lst")));
    EXPECT_EQ(out.title, QStringLiteral("编译信息"));
    EXPECT_TRUE(sameBytes(readFile(dir.filePath(QStringLiteral("p.asm"))), source));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("p.bin"))));
}

// A missing source is refused with 无法改写待汇编的文件 and its path, and no .lst is created.
TEST_F(Run51Limits, SourceThatCannotBeReadIsRefused)
{
    st.SourcePath = dir.filePath(QStringLiteral("gone.asm"));
    st.OutputPath = dir.filePath(QStringLiteral("p.bin"));
    const RunOutcome out = assemble51(st, nullptr);
    EXPECT_EQ(out.end, End::Refused);
    EXPECT_EQ(out.message, QStringLiteral("无法改写待汇编的文件：") + st.SourcePath);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("p.lst"))));
}

} // namespace
