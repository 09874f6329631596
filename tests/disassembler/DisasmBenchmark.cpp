// Both disassemblers from reading the file to the written output, beside
// d52 and d48 (Debian package d52) on the same files in the same run. Wall
// time: d52 and d48 work in a child process. The images: a 65,535-byte
// MCS-51 program of about 1,500 routines; a 4 KB MCS-48 program, and the
// same followed by bytes no flow reaches up to 65,535 bytes.

#include "Programs.h"

#include "DisasmTestSupport.h"
#include "disassembler/Disassembler48.h"
#include "disassembler/Disassembler51.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

QTemporaryDir* g_dir = nullptr;

QString at(const QString& name)
{
    return g_dir->filePath(name);
}

// The input files, made once.
void makeInputs()
{
    if (QFile::exists(at(QStringLiteral("mcs51.bin"))))
        return;
    dtest::writeFile(at(QStringLiteral("mcs51.bin")), dtest::benchmarkImage51(1));
    const QByteArray small = dtest::benchmarkImage48(1);
    dtest::writeFile(at(QStringLiteral("mcs48.bin")), small);
    std::mt19937 rng(48);
    QByteArray large = small;
    while (large.size() < dasm::kMaxInput)
        large += char(rng() & 0xFF);
    dtest::writeFile(at(QStringLiteral("mcs48big.bin")), large);
}

using DisassembleFile = bool (*)(dasm::DisasmState&, const QString&, const QString&);

void ours(benchmark::State& state, DisassembleFile run, const char* input)
{
    makeInputs();
    const QString in = at(QLatin1String(input));
    const QString out = at(QStringLiteral("ours.asm"));
    dasm::DisasmState st; // the dialog's, kept between runs
    for (auto _ : state) {
        if (!run(st, in, out))
            state.SkipWithError("disassembly failed");
    }
    state.counters["lines"] = double(dtest::readFile(out).count('\r'));
}

// d52 and d48 write <name>.d52 / .d48 beside their input, which they take
// by its name in the working folder (they refuse a path beginning with /).
void theirs(benchmark::State& state, const char* tool, const char* input)
{
    makeInputs();
    for (auto _ : state) {
        QProcess p;
        p.setWorkingDirectory(g_dir->path());
        p.start(QLatin1String(tool), {QStringLiteral("-b"), QLatin1String(input)});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            state.SkipWithError("the tool failed (Debian package d52)");
    }
}

void BM_Ours51(benchmark::State& s) { ours(s, dasm::disassembleFile51, "mcs51.bin"); }
void BM_D52(benchmark::State& s) { theirs(s, "d52", "mcs51.bin"); }
void BM_Ours48_4K(benchmark::State& s) { ours(s, dasm::disassembleFile48, "mcs48.bin"); }
void BM_D48_4K(benchmark::State& s) { theirs(s, "d48", "mcs48.bin"); }
void BM_Ours48_64K(benchmark::State& s) { ours(s, dasm::disassembleFile48, "mcs48big.bin"); }
void BM_D48_64K(benchmark::State& s) { theirs(s, "d48", "mcs48big.bin"); }

BENCHMARK(BM_Ours51)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D52)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours48_4K)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D48_4K)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours48_64K)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D48_64K)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
