// Runs of both CPUs on the files users really have: LF line ends, bytes
// GBK cannot hold, a disk that fills up, code stored twice at one address.

#include "asm/Assemble48.h"
#include "asm/Assemble51.h"
#include "RunTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include "support/Rows.h"
#include <unistd.h>

using namespace asmcore;
using namespace runtest;
using End = RunOutcome::End;

namespace {

using rows::PrintTo;

enum class Cpu { Mcs51, Mcs48 };

RunOutcome assemble(Cpu cpu, AsmState& st)
{
    return cpu == Cpu::Mcs51 ? assemble51(st, nullptr) : assemble48(st, nullptr);
}

const char* cpuName(Cpu cpu)
{
    return cpu == Cpu::Mcs51 ? "Mcs51" : "Mcs48";
}

// Every file of a folder: name and bytes.
QMap<QString, QByteArray> contents(const QString& folder)
{
    QMap<QString, QByteArray> all;
    const QDir d(folder);
    for (const QString& name : d.entryList(QDir::Files | QDir::Hidden))
        all.insert(name, readFile(d.filePath(name)));
    return all;
}

// A scratch folder holding p.asm and the .bin and .err of an earlier run.
class Folder {
public:
    explicit Folder(const QByteArray& source)
    {
        writeFile(path("p.asm"), source);
        writeFile(path("p.bin"), "old bin");
        writeFile(path("p.err"), "old err");
    }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QString folder() const { return m_dir.path(); }
    RunOutcome run(Cpu cpu, AsmState& st) const
    {
        st.SourcePath = path("p.asm");
        st.OutputPath = path("p.bin");
        return assemble(cpu, st);
    }

private:
    QTemporaryDir m_dir;
};

// ---- Line ends ------------------------------------------------------------

struct LfRow {
    const char* name;
    Cpu cpu;
    const char* source;
    const char* bin;
};

const LfRow lfRows[] = {
    {"Mcs51LfOnly", Cpu::Mcs51, "; demo\nMOV A,#1\nEND\n", "74 01"},
    {"Mcs48LfOnly", Cpu::Mcs48, "; demo\nMOV A,#1\nEND\n", "23 01"},
    {"Mcs51Mixed", Cpu::Mcs51, "; demo\r\nMOV A,#1\nMOV R0,#2\rEND", "74 01 78 02"},
    {"Mcs48Mixed", Cpu::Mcs48, "; demo\r\nMOV A,#1\nMOV R0,#2\rEND", "23 01 B8 02"},
};

class LoneLf : public ::testing::TestWithParam<LfRow> {};

TEST_P(LoneLf, EndsALineInTheRewriteAndBothPasses)
{
    const LfRow& r = GetParam();
    Folder f(r.source);
    AsmState st;
    const RunOutcome out = f.run(r.cpu, st);
    ASSERT_EQ(out.end, End::Completed) << out.message.toStdString();
    EXPECT_EQ(st.ErrorCount, 0) << st.ErrorText.toStdString();
    EXPECT_TRUE(sameBytes(readFile(f.path("p.bin")), hexBytes(r.bin)));
    // Written back with CR LF only.
    const QByteArray rewritten = readFile(f.path("p.asm"));
    EXPECT_EQ(rewritten.count('\n'), rewritten.count("\r\n"));
    EXPECT_EQ(rewritten.count('\r'), rewritten.count("\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Sources, LoneLf, ::testing::ValuesIn(lfRows), rows::byName);

// ---- Bytes GBK cannot decode -------------------------------------------------

struct BytesRow {
    const char* name;
    QByteArray source;
    QByteArray rewritten;
};

const BytesRow bytesRows[] = {
    {"Utf8Euro", "\tMOV\tA,#1\t;\xE2\x82\xAC\r\n\tEND\r\n", "\tMOV\tA,#1\t;\xE2\x82\xAC\r\n\tEND\r\n\r\n"},
    {"VietnameseComment", "mov a,#1 ; \xE0 \xE1\xBB\xA1 ch\xF0\n end\n",
     "\tMOV\tA,#1\t;\xE0\t\xE1\xBB\xA1\tCH\xF0\r\n\tEND\r\n\r\n"},
    {"LeadByteBeforeCr", "\tMOV\tA,#1\t;\xB0\r\n\tEND\r\n", "\tMOV\tA,#1\t;\xB0\r\n\tEND\r\n\r\n"},
    {"Bytes80AndFF", "\tMOV\tA,#1\t;\x80\xFF\r\n\tEND\r\n", "\tMOV\tA,#1\t;\x80\xFF\r\n\tEND\r\n\r\n"},
    {"LeadByteAtEnd", "\tMOV\tA,#1\r\n\tEND\r\n;\xB0", "\tMOV\tA,#1\r\n\tEND\r\n\r\n"},
    {"AfterTheEndLine", "\tMOV\tA,#1\r\n\tEND\r\n;\xE2\x82\xAC\r\n", "\tMOV\tA,#1\r\n\tEND\r\n\r\n"},
};

class UndecodableBytes : public ::testing::TestWithParam<std::tuple<Cpu, BytesRow>> {};

TEST_P(UndecodableBytes, AssembleAndStayWhereTheyStood)
{
    const auto& [cpu, r] = GetParam();
    Folder f(r.source);
    AsmState st;
    const RunOutcome out = f.run(cpu, st);
    ASSERT_EQ(out.end, End::Completed) << out.message.toStdString();
    EXPECT_EQ(st.ErrorCount, 0) << st.ErrorText.toStdString();
    EXPECT_TRUE(sameBytes(readFile(f.path("p.bin")), hexBytes(cpu == Cpu::Mcs51 ? "74 01" : "23 01")));
    EXPECT_TRUE(sameBytes(readFile(f.path("p.asm")), r.rewritten));
    // The listing shows the first line with its bytes.
    const QByteArray first = r.rewritten.left(r.rewritten.indexOf('\r'));
    EXPECT_TRUE(readFile(f.path("p.lst")).contains("\t" + first + "\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Sources, UndecodableBytes,
                         ::testing::Combine(::testing::Values(Cpu::Mcs51, Cpu::Mcs48),
                                            ::testing::ValuesIn(bytesRows)),
                         [](const auto& info) {
                             return std::string(cpuName(std::get<0>(info.param))) + "_"
                                    + std::get<1>(info.param).name;
                         });

// Upper-casing must not make text GBK cannot hold: ü has no GBK upper case.
TEST(UndecodableBytes, LowerCaseLetterWithoutGbkUpperCaseStaysAsItIs)
{
    Folder f(gbk("\tmov\ta,#1\t;lü é\r\n\tend\r\n"));
    AsmState st;
    ASSERT_EQ(f.run(Cpu::Mcs51, st).end, End::Completed);
    EXPECT_TRUE(sameBytes(readFile(f.path("p.asm")), gbk("\tMOV\tA,#1\t;Lü\té\r\n\tEND\r\n\r\n")));
}

// A thousand lines holding every byte value in comments and DB strings, each
// byte between two "!" so that no two of them make a GBK character: the rewrite
// is the layout of the ASCII around them, with every byte where it stood,
// and the listing shows every rewritten line as it is.
TEST(UndecodableBytes, EveryByteValueInAThousandLines)
{
    // The layout of one byte inside a comment.
    const auto inComment = [](unsigned char b) -> QByteArray {
        if (b >= 'a' && b <= 'z')
            return QByteArray(1, char(b - 32));
        if (b == ' ' || b == '\t')
            return "\t";
        if (b == ';')
            return "\t;";
        return QByteArray(1, char(b));
    };
    QByteArray source, expected;
    int next = 0; // the byte value the next payload starts at
    const auto payload = [&](bool comment, QByteArray& raw, QByteArray& laidOut) {
        raw = laidOut = "!";
        for (int k = 0; k < 8; ++k) {
            const auto b = static_cast<unsigned char>(next);
            next = (next + 1) % 256;
            if (b == '\r' || b == '\n')
                continue;
            // Outside a comment only what stays inside one field.
            if (!comment && (b == ' ' || b == '\t' || b == ';' || b == ':' || b == ','))
                continue;
            raw += char(b);
            raw += '!';
            laidOut += inComment(b) + "!";
        }
    };
    for (int line = 0; line < 1000; ++line) {
        QByteArray raw, laidOut;
        switch (line % 4) {
        case 0:
            payload(true, raw, laidOut);
            source += "nop ; " + raw + "\n";
            expected += "\tNOP\t;" + laidOut + "\r\n";
            break;
        case 1:
            payload(true, raw, laidOut);
            source += "lab" + QByteArray::number(line) + ": db 1,2 ;" + raw + "\r\n";
            expected += "LAB" + QByteArray::number(line) + ":\tDB\t1,2\t;" + laidOut + "\r\n";
            break;
        case 2:
            payload(false, raw, laidOut);
            source += "  db '" + raw + "'\r\n";
            expected += "\tDB\t'" + laidOut + "'\r\n";
            break;
        case 3:
            source += gbk("\t; 中文注释，第") + QByteArray::number(line) + gbk("行\r\n");
            expected += gbk("\t;中文注释,第") + QByteArray::number(line) + gbk("行\r\n");
            break;
        }
    }
    source += "end\n";
    expected += "\tEND\r\n\r\n";

    for (const Cpu cpu : {Cpu::Mcs51, Cpu::Mcs48}) {
        Folder f(source);
        AsmState st;
        ASSERT_EQ(f.run(cpu, st).end, End::Completed) << cpuName(cpu);
        const QByteArray rewritten = readFile(f.path("p.asm"));
        EXPECT_TRUE(sameBytes(rewritten, expected)) << cpuName(cpu);
        // The DB strings are no numbers: one error each, nothing else.
        EXPECT_EQ(st.ErrorCount, 250) << cpuName(cpu) << st.ErrorText.left(300).toStdString();
        const QByteArray listing = readFile(f.path("p.lst"));
        for (const QByteArray& l : rewritten.split('\n')) {
            const QByteArray line = l.chopped(l.isEmpty() ? 0 : 1);
            if (!line.isEmpty())
                ASSERT_TRUE(listing.contains("\t" + line + "\r\n")) << cpuName(cpu) << visible(line);
        }
    }
}

// ---- A full disk ------------------------------------------------------------

struct DiskRoom {
    explicit DiskRoom(qint64 bytes) { textfile::simulateDiskRoom(bytes); }
    ~DiskRoom() { textfile::simulateDiskRoom(-1); }
};

struct DiskRow {
    const char* name;
    Cpu cpu;
    QByteArray source;
};

const DiskRow diskRows[] = {
    {"Mcs51Canonical", Cpu::Mcs51, "START:\tMOV\tA,#1\t;GO\r\n\tDB\t1,2,3,4,5,6,7,8,9\r\n\tSJMP\tSTART\r\n\tEND\r\n\r\n"},
    {"Mcs51Rewritten", Cpu::Mcs51, "start: mov a,#1 ; go\n db 1,2,3,4,5,6,7,8,9\n sjmp start\n"},
    {"Mcs48Canonical", Cpu::Mcs48, "START:\tMOV\tA,#1\t;GO\r\n\tDB\t1,2,3,4,5,6,7,8,9\r\n\tJMP\tSTART\r\n\tEND\r\n\r\n"},
    {"Mcs48Rewritten", Cpu::Mcs48, "start: mov a,#1 ; go\n db 1,2,3,4,5,6,7,8,9\n jmp start\n"},
};

class FullDisk : public ::testing::TestWithParam<DiskRow> {};

// Wherever the disk fills up, a run either says so and leaves every file as
// it was (the source at most rewritten whole, as every run does first), or
// succeeds with every file whole.
TEST_P(FullDisk, FailureReportedAndNoFileDamaged)
{
    const DiskRow& r = GetParam();
    QMap<QString, QByteArray> complete;
    QByteArray laidOut;
    {
        Folder f(r.source);
        AsmState st;
        ASSERT_EQ(f.run(r.cpu, st).end, End::Completed);
        complete = contents(f.folder());
        laidOut = complete.value(QStringLiteral("p.asm"));
    }
    qint64 written = 0;
    for (const QByteArray& bytes : complete)
        written += bytes.size();

    int failures = 0;
    for (qint64 room = 0; room <= written; ++room) {
        Folder f(r.source);
        const auto before = contents(f.folder());
        AsmState st;
        RunOutcome out;
        {
            DiskRoom disk(room);
            out = f.run(r.cpu, st);
        }
        const auto after = contents(f.folder());
        if (out.end == End::Completed) {
            ASSERT_EQ(after, complete) << "room " << room;
            continue;
        }
        ++failures;
        ASSERT_FALSE(out.message.isEmpty());
        auto expected = before;
        if (after.value(QStringLiteral("p.asm")) == laidOut)
            expected.insert(QStringLiteral("p.asm"), laidOut);
        ASSERT_EQ(after, expected) << "room " << room << ": " << out.message.toStdString();
    }
    EXPECT_GT(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, FullDisk, ::testing::ValuesIn(diskRows), rows::byName);

// ---- Code stored twice at one address ----------------------------------------

struct OverlapRow {
    const char* name;
    Cpu cpu;
    const char* source;
    const char* bin;
    const char* errors; // the error lines, each with CR LF
};

const OverlapRow overlapRows[] = {
    // A table put over code already there: reported, and stored all the same.
    {"Mcs51TableOverCode", Cpu::Mcs51,
     "\tMOV\tA,#1\r\n\tMOV\tR0,#2\r\n\tORG\t1\r\n\tDB\t5,6\r\n\tEND\r\n", "74 05 06 02",
     " 1\t第 4行\t地址重叠\r\n"},
    {"Mcs48TableOverCode", Cpu::Mcs48,
     "\tMOV\tA,#1\r\n\tMOV\tR0,#2\r\n\tORG\t1\r\n\tDB\t5,6\r\n\tEND\r\n", "23 05 06 02",
     " 1\t第 4行\t地址重叠\r\n"},
    {"Mcs51OnceEachStatement", Cpu::Mcs51,
     "\tMOV\tA,#1\r\n\tORG\t0\r\n\tMOV\tR0,#2\r\n\tORG\t0\r\n\tNOP\r\n\tEND\r\n", "00 02",
     " 1\t第 3行\t地址重叠\r\n 2\t第 5行\t地址重叠\r\n"},
    {"Mcs51Gaps", Cpu::Mcs51, "\tMOV\tA,#1\r\n\tORG\t10H\r\n\tMOV\tA,#2\r\n\tEND\r\n",
     "74 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 74 02", ""},
    {"Mcs48Gaps", Cpu::Mcs48, "\tMOV\tA,#1\r\n\tORG\t10H\r\n\tMOV\tA,#2\r\n\tEND\r\n",
     "23 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 23 02", ""},
    // Code entered in the middle of an instruction, listed under its own ORG.
    {"Mcs51SameBytesAgain", Cpu::Mcs51,
     "\tMOV\tA,#1\r\n\tMOV\tR0,#2\r\n\tORG\t1\r\n\tDB\t1\r\n\tORG\t0\r\n\tMOV\tA,#1\r\n\tEND\r\n",
     "74 01 78 02", ""},
    {"Mcs48SameBytesAgain", Cpu::Mcs48,
     "\tMOV\tA,#1\r\n\tMOV\tR0,#2\r\n\tORG\t1\r\n\tDB\t1\r\n\tORG\t0\r\n\tMOV\tA,#1\r\n\tEND\r\n",
     "23 01 B8 02", ""},
};

class Overlap : public ::testing::TestWithParam<OverlapRow> {};

TEST_P(Overlap, ReportedOnlyWhereADifferentByteWasStored)
{
    const OverlapRow& r = GetParam();
    Folder f(r.source);
    AsmState st;
    ASSERT_EQ(f.run(r.cpu, st).end, End::Completed);
    EXPECT_TRUE(sameBytes(readFile(f.path("p.bin")), hexBytes(r.bin)));
    EXPECT_EQ(st.ErrorText, QString::fromUtf8(r.errors));
}

INSTANTIATE_TEST_SUITE_P(Programs, Overlap, ::testing::ValuesIn(overlapRows), rows::byName);

// ---- Two outputs that are one file ---------------------------------------------

// The image named like a companion, or a link between two outputs: the run
// stops before anything is written, naming the output replaced later.
struct OneFileRow {
    const char* name;
    Cpu cpu;
    const char* output;   // the code-image name
    const char* link;     // nullptr: no link
    const char* target;
    bool hard;
    const char* named;    // the path the message names
};

const OneFileRow oneFileRows[] = {
    {"Mcs51ImageNamedLst", Cpu::Mcs51, "p.lst", nullptr, nullptr, false, "p.lst"},
    {"Mcs48ImageNamedLst", Cpu::Mcs48, "p.lst", nullptr, nullptr, false, "p.lst"},
    {"Mcs51ImageNamedErr", Cpu::Mcs51, "p.err", nullptr, nullptr, false, "p.err"},
    {"Mcs48ImageNamedErr", Cpu::Mcs48, "p.err", nullptr, nullptr, false, "p.err"},
    {"Mcs51ListingSymLinkToImage", Cpu::Mcs51, "p.bin", "p.lst", "p.bin", false, "p.bin"},
    {"Mcs48ImageSymLinkToListing", Cpu::Mcs48, "p.bin", "p.bin", "p.lst", false, "p.bin"},
    {"Mcs51ImageHardLinkToReport", Cpu::Mcs51, "p.bin", "p.bin", "p.err", true, "p.bin"},
    {"Mcs48CondensedHardLinkToListing", Cpu::Mcs48, "p.bin", "p.lt", "p.lst", true, "p.lt"},
};

class OutputsOneFile : public ::testing::TestWithParam<OneFileRow> {};

TEST_P(OutputsOneFile, RefusedBeforeAnythingIsWritten)
{
    const OneFileRow& r = GetParam();
    QTemporaryDir dir;
    const auto at = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    const QByteArray source = "start: mov a,#1\n";  // a run would lay it out anew
    writeFile(at("p.asm"), source);
    for (const char* name : {"p.bin", "p.lst", "p.lt", "p.err"}) {
        if (!r.link || qstrcmp(name, r.link) != 0)
            writeFile(at(name), QByteArray("old ") + name);
    }
    if (r.link) {
        ASSERT_TRUE(r.hard ? ::link(QFile::encodeName(at(r.target)).constData(),
                                    QFile::encodeName(at(r.link)).constData()) == 0
                           : QFile::link(at(r.target), at(r.link)));
    }
    const auto before = contents(dir.path());

    AsmState st;
    st.SourcePath = at("p.asm");
    st.OutputPath = at(r.output);
    const RunOutcome out = assemble(r.cpu, st);

    EXPECT_EQ(out.end, End::Refused);
    EXPECT_EQ(out.message, "无法写入文件：" + at(r.named));
    EXPECT_EQ(out.title, "信息");
    EXPECT_EQ(contents(dir.path()), before);
    if (r.link)
        EXPECT_EQ(QFileInfo(at(r.link)).isSymLink(), !r.hard);
}

INSTANTIATE_TEST_SUITE_P(Runs, OutputsOneFile, ::testing::ValuesIn(oneFileRows), rows::byName);

} // namespace
