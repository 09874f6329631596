// Porting a generated 50,000-line MCS-48 source (read, port, write the
// output and the report), beside the MCS-51 assembly run of the ported
// output in the same program. Porting is one pass without encoding and
// should take no longer than that assembly.

#include "tools/PortingRun.h"

#include "asm/Assemble51.h"
#include "common/TextFile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Fifty lines, one label, 64 bytes of MCS-51 code placed at a multiple of
// 64, so that no block crosses a 2 KB page and 1,000 blocks fill 64,000
// bytes with 1,000 labels.
const char* const Block[] = {
    "\tORG\t%o", "B%k:\tMOV\tA,#12H\t;load", "\tOUTL\tP1,A", "\tIN\tA,P2", "\t;check the port",
    "\tORL\tP1,#0FH", "\tANL\tBUS,#0F0H", "\tINC\tR2", "\tMOV\tA,@R0", "\t;store", "\tMOVX\t@R1,A",
    "\tDJNZ\tR7,B%k", "\tJB3\tB%k", "\tXCH\tA,R1", "\tRL\tA", "\tCLR\tC", "\t;arithmetic",
    "\tSWAP\tA", "\tADDC\tA,R4", "\tDA\tA", "\t;constants", "\tDB\t1,2", "\tJNZ\tB%k",
    "\tCALL\tB%k", "\tMOV\tA,T", "\tMOV\tT,A", "\t;shift", "\tRRC\tA", "\tRLC\tA", "\tXRL\tA,R6",
    "\t;flags", "\tCPL\tF0", "\tJF0\tB%k", "\tCLR\tAH", "\tSEL\tRB1", "\tSEL\tRB0", "\t;timer",
    "\t;start", "\tSTOP\tTCNT", "\tDIS\tI", "\t;registers", "\tMOV\tR1,#20H", "\tMOV\t@R1,A",
    "\tDEC\tR1", "\t;next", "\tINC\tA", "\tDEC\tA", "\tRETR", "\tJMP\tB%k", "\tNOP",
};
static_assert(std::size(Block) == 50);

constexpr int Lines = 50000;

QByteArray generate()
{
    QByteArray out;
    for (int k = 0; k < Lines / 50; ++k) {
        const QByteArray self = QByteArray::number(k);
        const QByteArray org = QByteArray::number(k * 64);
        for (const char* line : Block)
            out += QByteArray(line).replace("%k", self).replace("%o", org) + "\r\n";
    }
    out += "\tEND\r\n";
    return out;
}

struct Workspace {
    QTemporaryDir dir;
    QString source, ported, copy;
    QByteArray portedBytes;
};

Workspace& workspace()
{
    static std::unique_ptr<Workspace> w;
    if (!w) {
        w = std::make_unique<Workspace>();
        w->source = w->dir.filePath(QStringLiteral("prog48.asm"));
        w->ported = w->dir.filePath(QStringLiteral("prog51.asm"));
        w->copy = w->dir.filePath(QStringLiteral("copy.asm"));
        textfile::writeBytes(w->source, generate());
        porting::PortRun run(w->source, w->ported);
        if (run.portAndWriteOutput() == porting::PortRun::Outcome::Ported)
            textfile::readBytes(w->ported, w->portedBytes);
    }
    return *w;
}

void BM_Port48To51(benchmark::State& state)
{
    Workspace& w = workspace();
    for (auto _ : state) {
        porting::PortRun run(w.source, w.ported);
        // SEL RB1 and RETR are reported in every block.
        if (run.portAndWriteOutput() != porting::PortRun::Outcome::Ported || !run.writeReport()
            || run.state().PortProblemCount != Lines / 50 * 2) {
            state.SkipWithError("the generated source did not port as expected");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

// The assembly run rewrites its source in the canonical layout, so each
// iteration starts again from the ported text.
void BM_Assemble51Ported(benchmark::State& state)
{
    Workspace& w = workspace();
    asmcore::AsmState st;
    st.SourcePath = w.copy;
    st.OutputPath = w.dir.filePath(QStringLiteral("copy.bin"));
    for (auto _ : state) {
        state.PauseTiming();
        textfile::writeBytes(w.copy, w.portedBytes);
        state.ResumeTiming();
        const asmcore::RunOutcome out = asmcore::assemble51(st, nullptr);
        if (out.end != asmcore::RunOutcome::End::Completed || st.ErrorCount != 0) {
            state.SkipWithError("the ported source did not assemble cleanly");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

BENCHMARK(BM_Port48To51)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Assemble51Ported)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
