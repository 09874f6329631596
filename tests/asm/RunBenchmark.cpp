// Whole MCS-51 runs (source rewrite, both passes, all four files, no
// dialog) on generated sources of 1,000, 10,000 and 50,000 lines, side by
// side with the as31 assembler on the same program in its own syntax.

#include "asm/Assemble51.h"
#include "common/TextFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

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
    const QStringList args = {QStringLiteral("-l"), QStringLiteral("-Fbin"), QStringLiteral("-O") + bin,
                              w.theirs};
    for (auto _ : state) {
        QProcess p;
        p.start(as31, args);
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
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

// Ours first at each size, so the comparison reads side by side.
BENCHMARK(BM_Assemble51)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_As31)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
