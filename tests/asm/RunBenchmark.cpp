// Whole MCS-51 runs (source rewrite, both passes, all four files, no
// dialog) side by side with the as31 assembler (whole process, with its
// listing) on the same program in its own syntax: generated blocks of
// 1,000, 10,000 and 50,000 lines, and programs shaped like real ones of
// 2,534 and 30,000 lines, timed in turns within one benchmark. Ours runs
// in-process, so as31's start-up (BM_As31StartUp) is to be taken off its
// times before the two are compared; the side-by-side benchmark does so.

#include "asm/Assemble51.h"
#include "common/TextFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <map>
#include <unistd.h>
#include <memory>
#include <vector>

using namespace asmcore;

namespace {

// Fifty lines, one label, 62 bytes of code: 50,000 lines stay below 64 KB
// and use 1,000 labels.
const char* const Block[] = {
    "L%k:\tMOV\tA,#12H\t;LOAD", "\tMOV\tR0,A", "\tADD\tA,R3", "\t;CHECK THE PORT",
    "\tORL\tP1,#0FH", "\tSETB\tP1.0", "\tINC\tR2", "\tMOV\tA,@R0", "\t;STORE", "\tMOVX\t@DPTR,A",
    "\tINC\tDPTR", "\tDJNZ\tR7,L%k", "\t;COMPARE", "\tCJNE\tA,#10H,L%k", "\tXCH\tA,R1", "\tRL\tA",
    "\tCLR\tC", "\t;ARITHMETIC", "\tSWAP\tA", "\tADDC\tA,R4", "\tSUBB\tA,R5", "\t;CONSTANTS",
    "\tDB\t1,2", "\tJNZ\tL%k", "\t;CALL THE BLOCK BEFORE", "\tLCALL\tL%p", "\tMOV\t30H,A",
    "\tMOV\tA,30H", "\t;SHIFT", "\tRRC\tA", "\tRLC\tA", "\tANL\tA,#0F0H", "\tXRL\tA,R6",
    "\t;STACK", "\tPUSH\t30H", "\tPOP\t31H", "\tMOV\tDPTR,#L%k", "\tMOVC\tA,@A+DPTR", "\t;BITS",
    "\tCPL\tC", "\tMOV\tC,P1.1", "\tMOV\tP1.2,C", "\t;REGISTERS", "\tMOV\tR1,#20H", "\tMOV\t@R1,A",
    "\tDEC\tR1", "\t;NEXT", "\tINC\tA", "\tDEC\tA", "\tSJMP\tL%k",
};
static_assert(std::size(Block) == 50);

// The program in the canonical layout, or in as31's spelling of the directives.
QByteArray generate(int lines, bool as31)
{
    QByteArray out;
    for (int k = 0; k < lines / 50; ++k) {
        const QByteArray self = QByteArray::number(k);
        const QByteArray before = QByteArray::number(k > 0 ? k - 1 : 0);
        for (const char* line : Block) {
            QByteArray l(line);
            l.replace("%k", self).replace("%p", before);
            if (as31)
                l.replace("\tDB\t", "\t.db\t");
            out += l + "\r\n";
        }
    }
    out += as31 ? "\t.end\r\n" : "\tEND\r\n\r\n";
    return out;
}

// ---- Programs shaped like real ones ----
//
// Written the way people write them: lower case, blanks for columns, LF
// line ends, a comment on most lines, an EQU block at the top, labels
// every few lines used by MOV, ACALL, LCALL, DJNZ, CJNE and the bit jumps,
// DB tables and strings of numbers. Every run rewrites the source first.
class RealShaped {
public:
    RealShaped(int lines, int labels, bool as31) : m_as31(as31)
    {
        const int equates = qMin(120, lines / 25);
        line("; generated program: " + QByteArray::number(lines) + " lines");
        for (int i = 0; i < equates; ++i) {
            const QByteArray name = "port" + QByteArray::number(i);
            const QByteArray value = QByteArray::number(0x30 + i % 0x50, 16) + "h";
            if (m_as31)
                line("        .equ    " + name + ", " + value + "      ; register " + QByteArray::number(i));
            else
                line(name + "   equ     " + value + "          ; register " + QByteArray::number(i));
        }
        m_equates = equates;
        const int every = qMax(3, (lines - equates) / qMax(1, labels));
        int k = 0;
        while (m_lines < lines - 2) {
            if (m_lines % every == 0 && m_label < labels - 1)
                newLabel();
            statement(k++);
        }
        line(m_as31 ? "        .end" : "        end");
    }
    const QByteArray& text() const { return m_text; }

private:
    void line(const QByteArray& l)
    {
        m_text += l;
        m_text += '\n';
        ++m_lines;
    }
    QByteArray label(int i) const { return "lab" + QByteArray::number(i); }
    void newLabel()
    {
        ++m_label;
        m_labelPc = m_pc;
        m_text += label(m_label) + ":";
        // Half the labels stand on a line of their own.
        if (m_label % 2 == 0)
            line("");
    }
    void put(const QByteArray& stmt, int size, const char* comment = nullptr)
    {
        QByteArray l = (m_text.endsWith('\n') || m_text.isEmpty()) ? QByteArray(8, ' ') : QByteArray("  ");
        l += stmt;
        if (comment) {
            while (l.size() < 32)
                l += ' ';
            l += "; ";
            l += comment;
        }
        line(l);
        m_pc += size;
    }
    QByteArray here() const { return label(qMax(m_label, 0)); }
    QByteArray earlier() const { return label(qMax(0, m_label - 7)); }
    QByteArray db() const { return m_as31 ? ".db     " : "db      "; }
    void statement(int k)
    {
        const QByteArray n = QByteArray::number(k % 200);
        const QByteArray eq = "port" + QByteArray::number(k % qMax(1, m_equates));
        // Short jumps stay within a few statements of their label.
        const bool nearLabel = m_label >= 0 && m_pc - m_labelPc < 90;
        switch (k % 32) {
        case 0: put("mov     a,#" + n, 2, "load the count"); break;
        case 1: put("mov     r7,#" + n, 2, "loop counter"); break;
        case 2: put("mov     " + eq + ",a", 2, "save it"); break;
        case 3: put("mov     a," + eq, 2); break;
        case 4:
            if (nearLabel)
                put("djnz    r7," + here(), 2, "next pass");
            else
                put("dec     r7", 1, "next pass");
            break;
        case 5:
            if (nearLabel)
                put("cjne    a,#" + n + "," + here(), 3, "done yet?");
            else
                put("subb    a,#" + n, 2, "done yet?");
            break;
        case 6: put("setb    p1." + QByteArray::number(k % 8), 2, "strobe"); break;
        case 7: put("clr     c", 1); break;
        case 8:
            if (nearLabel)
                put("jb      p3.2," + here(), 3, "wait for the key");
            else
                put("cpl     p1.3", 2, "toggle");
            break;
        case 9: put("mov     c,acc.7", 2, "sign bit"); break;
        case 10: put("lcall   " + earlier(), 3, "far call"); break;
        case 11:
            // ACALL only where the target shares the 2 KB page.
            if (m_label > 0 && (m_labelPc & 0xF800) == ((m_pc + 2) & 0xF800))
                put("acall   " + here(), 2, "near call");
            else
                put("lcall   " + here(), 3, "near call");
            break;
        case 12: put("mov     dptr,#" + earlier(), 3, "table address"); break;
        case 13: put("movc    a,@a+dptr", 1, "look it up"); break;
        case 14: line("; ---- step " + n + ": check the result ----"); break;
        case 15: put("add     a,r3", 1); break;
        case 16: put("anl     a,#0fh", 2, "low nibble"); break;
        case 17: put("orl     a,#30h", 2, "to ascii"); break;
        case 18: put("push    acc", 2); break;
        case 19: put("pop     acc", 2); break;
        case 20: put("xch     a,r1", 1, "swap with r1"); break;
        case 21: put("inc     r2", 1); break;
        case 22: put("mov     @r0,a", 1, "store"); break;
        case 23: put("mov     r0,#" + n, 2, "buffer"); break;
        case 24:
            if (k % 64 == 24)
                put(db() + "1,2,3,4,5,6,7,8,9,10,11,12", 12, "table");
            else
                put("mov     a,r5", 1);
            break;
        case 25: put(db() + "30h,31h,32h,33h,34h,35h", 6, "digits"); break;
        case 26: put("rlc     a", 1); break;
        case 27: put("swap    a", 1); break;
        case 28:
            if (nearLabel)
                put("sjmp    " + here(), 2, "again");
            else
                put("nop", 1);
            break;
        case 29: put("mov     a,@r0", 1); break;
        case 30: put("xrl     a,r6", 1, "flip"); break;
        case 31: put("ret", 1, "back"); break;
        }
    }

    bool m_as31;
    QByteArray m_text;
    int m_lines = 0;
    int m_label = -1;
    int m_labelPc = 0;
    int m_pc = 0;
    int m_equates = 0;
};

struct Workspace {
    QTemporaryDir dir;
    QString ours, theirs;
};

Workspace& workspace(int lines)
{
    static std::map<int, std::unique_ptr<Workspace>> all;
    auto& w = all[lines];
    if (!w) {
        w = std::make_unique<Workspace>();
        w->ours = w->dir.filePath(QStringLiteral("ours.asm"));
        w->theirs = w->dir.filePath(QStringLiteral("theirs.asm"));
        textfile::writeBytes(w->ours, generate(lines, false));
        textfile::writeBytes(w->theirs, generate(lines, true));
    }
    return *w;
}

// A program that only starts as31 and ends it: its start-up.
const QByteArray TwoLines = "\t.org\t0\n\tnop\n\t.end\n";

// One whole run of as31; false when it failed.
bool runAs31(const QString& as31, const QStringList& args)
{
    QProcess p;
    p.start(as31, args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

// as31's arguments for a listing and a binary image of source.
QStringList as31Args(const QString& source, const QString& bin)
{
    return {QStringLiteral("-l"), QStringLiteral("-Fbin"), QStringLiteral("-O") + bin, source};
}

void BM_Assemble51(benchmark::State& state)
{
    const int lines = int(state.range(0));
    Workspace& w = workspace(lines);
    AsmState st;
    st.SourcePath = w.ours;
    st.OutputPath = w.dir.filePath(QStringLiteral("ours.bin"));
    for (auto _ : state) {
        const RunOutcome out = assemble51(st, nullptr);
        if (out.end != RunOutcome::End::Completed || st.ErrorCount != 0) {
            state.SkipWithError("the generated program did not assemble cleanly");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * lines);
}

void BM_As31(benchmark::State& state)
{
    const int lines = int(state.range(0));
    Workspace& w = workspace(lines);
    const QString as31 = QStandardPaths::findExecutable(QStringLiteral("as31"));
    if (as31.isEmpty()) {
        state.SkipWithError("as31 is not installed");
        return;
    }
    const QString bin = w.dir.filePath(QStringLiteral("theirs.bin"));
    const QStringList args = as31Args(w.theirs, bin);
    for (auto _ : state) {
        if (!runAs31(as31, args)) {
            state.SkipWithError("as31 failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * lines);
    // Both must have made the same code image.
    QByteArray ours, theirs;
    textfile::readBytes(w.dir.filePath(QStringLiteral("ours.bin")), ours);
    textfile::readBytes(bin, theirs);
    if (!ours.isEmpty() && ours != theirs)
        state.SkipWithError("as31 made a different code image");
}

struct RealWorkspace {
    QTemporaryDir dir;
    QByteArray ours, theirs;
    QString oursPath, theirsPath;
};

RealWorkspace& realWorkspace(int lines, int labels)
{
    static std::map<std::pair<int, int>, std::unique_ptr<RealWorkspace>> all;
    auto& w = all[{lines, labels}];
    if (!w) {
        w = std::make_unique<RealWorkspace>();
        w->ours = RealShaped(lines, labels, false).text();
        w->theirs = RealShaped(lines, labels, true).text();
        w->oursPath = w->dir.filePath(QStringLiteral("ours.asm"));
        w->theirsPath = w->dir.filePath(QStringLiteral("theirs.asm"));
        textfile::writeBytes(w->theirsPath, w->theirs);
    }
    return *w;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One iteration runs ours in-process on the source as its author wrote it
// (so that the rewrite is timed too), then as31 as a whole process on the
// same program and on a two-line one, in turns, so that the load of the
// machine weighs on all alike. as31's start-up (the two-line run) is taken
// off its time, so that both stand for the work on the program alone.
// Every run starts after a sync: written data that one run left in the
// page cache would otherwise be flushed by the next run's wait for the
// disk (ours waits for its rewritten source), and that run would pay for
// the other's writes. Counters: the median milliseconds of each and the
// ratio ours / (as31 - its start-up) (medians, since a busy disk now and
// then stalls one run for many times its length).
void BM_RealShapedSideBySide(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const int labels = int(state.range(1));
    RealWorkspace& w = realWorkspace(lines, labels);
    const QString as31 = QStandardPaths::findExecutable(QStringLiteral("as31"));
    if (as31.isEmpty()) {
        state.SkipWithError("as31 is not installed");
        return;
    }
    const QString theirsBinPath = w.dir.filePath(QStringLiteral("theirs.bin"));
    const QStringList args = as31Args(w.theirsPath, theirsBinPath);
    const QString twoPath = w.dir.filePath(QStringLiteral("two.asm"));
    textfile::writeBytes(twoPath, TwoLines);
    const QStringList twoArgs = as31Args(twoPath, w.dir.filePath(QStringLiteral("two.bin")));
    const auto timeAs31 = [&](const QStringList& a) {
        ::sync();
        const Clock::time_point start = Clock::now();
        return runAs31(as31, a) ? secondsSince(start) : -1.0;
    };
    AsmState st;
    st.SourcePath = w.oursPath;
    st.OutputPath = w.dir.filePath(QStringLiteral("ours.bin"));
    std::vector<double> ours, theirs, startUp;
    for (auto _ : state) {
        QFile raw(w.oursPath);
        if (!raw.open(QIODevice::WriteOnly | QIODevice::Truncate) || raw.write(w.ours) != w.ours.size()) {
            state.SkipWithError("cannot write the source");
            return;
        }
        raw.close();

        ::sync();
        const Clock::time_point start = Clock::now();
        const RunOutcome out = assemble51(st, nullptr);
        ours.push_back(secondsSince(start));
        if (out.end != RunOutcome::End::Completed || st.ErrorCount != 0) {
            state.SkipWithError(("the program did not assemble cleanly: "
                                 + st.ErrorText.left(200) + out.message).toStdString().c_str());
            return;
        }

        theirs.push_back(timeAs31(args));
        startUp.push_back(timeAs31(twoArgs));
        if (theirs.back() < 0 || startUp.back() < 0) {
            state.SkipWithError("as31 failed");
            return;
        }
    }
    const double net = median(theirs) - median(startUp);
    state.counters["ours_ms"] = 1000 * median(ours);
    state.counters["as31_ms"] = 1000 * median(theirs);
    state.counters["as31_startup_ms"] = 1000 * median(startUp);
    state.counters["ours/as31_net"] = median(ours) / net;
    state.counters["labels"] = st.Labels.count();
    QByteArray oursBin, theirsBin;
    textfile::readBytes(st.OutputPath, oursBin);
    textfile::readBytes(theirsBinPath, theirsBin);
    if (oursBin != theirsBin)
        state.SkipWithError("as31 made a different code image");
}

// as31 on a two-line program: its start-up, to take off its other times.
void BM_As31StartUp(benchmark::State& state)
{
    const QString as31 = QStandardPaths::findExecutable(QStringLiteral("as31"));
    if (as31.isEmpty()) {
        state.SkipWithError("as31 is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString two = dir.filePath(QStringLiteral("two.asm"));
    textfile::writeBytes(two, TwoLines);
    const QStringList args = as31Args(two, dir.filePath(QStringLiteral("two.bin")));
    for (auto _ : state) {
        if (!runAs31(as31, args)) {
            state.SkipWithError("as31 failed");
            return;
        }
    }
}

// Ours first at each size, so the comparison reads side by side.
BENCHMARK(BM_Assemble51)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_As31)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_As31StartUp)->Unit(benchmark::kMillisecond)->UseRealTime();
// A real program of 2,534 lines, and a 30,000-line one with about 990 labels.
BENCHMARK(BM_RealShapedSideBySide)->Args({2534, 230})->Args({30000, 990})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
