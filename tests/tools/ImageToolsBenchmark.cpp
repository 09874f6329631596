// The code-image tools file to file beside the peers doing the same work:
// unscrambling 64 KB (srec_cat -bit-reverse), splitting 512 KB at 256 KB
// (srec_cat -crop/-offset), merging two 256 KB images by address with a
// filled gap (srec_cat -offset -fill) and comparing two 512 KB files
// (cmp -l). Wall time: the peers work in child processes.

#include "tools/Compare.h"
#include "tools/Merge.h"
#include "tools/Split.h"
#include "tools/Unscramble.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>

using namespace imagetools;

namespace {

// The scratch folder for every input and output. main points it at its own QTemporaryDir before
// makeInputs, and at() needs it set.
QTemporaryDir* g_dir = nullptr;

QString at(const QString& name)
{
    return g_dir->filePath(name);
}

QByteArray randomBytes(qsizetype size, unsigned seed)
{
    // A fixed seed gives the same bytes on every run, so timings and the check in sameResults can
    // be repeated.
    std::mt19937 rng(seed);
    QByteArray b(size, Qt::Uninitialized);
    // Each byte keeps the low 8 bits of one generator output.
    for (char& c : b)
        c = char(rng());
    return b;
}

void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile f(at(name));
    // Truncate drops any longer earlier content under the same name.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

QByteArray readFile(const QString& name)
{
    QFile f(at(name));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Runs a peer with its output discarded; its exit code.
int run(const QString& program, const QStringList& args)
{
    QProcess p;
    // Peer output goes to the null device, so it does not mix into the benchmark report.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    // Waits with no timeout. A peer that fails to start or crashes gives -1, which none of the
    // exit-code checks below accept.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

constexpr qsizetype KiB = 1024;
// 0x44000 lies 0x4000 = 16384 bytes past the end of the 256 KB first image (0x40000). The merged
// output therefore has a 16 KB gap filled with 0xFF and is 0x84000 bytes long.
constexpr qsizetype MergeAddress = 0x44000;

DataLines reversedData()
{
    return {7, 6, 5, 4, 3, 2, 1, 0};
}

void makeInputs()
{
    // Distinct seeds give four unrelated inputs.
    writeFile("rom64.bin", randomBytes(64 * KiB, 1));
    writeFile("rom512.bin", randomBytes(512 * KiB, 2));
    writeFile("a256.bin", randomBytes(256 * KiB, 3));
    writeFile("b256.bin", randomBytes(256 * KiB, 4));
    // A copy of rom512.bin with 100 scattered bytes changed.
    QByteArray other = readFile("rom512.bin");
    // Offsets i * 5231 reach at most 99 * 5231 = 517869, below 512 KiB = 524288, and are all
    // distinct. Exactly 100 bytes differ, the count BM_OursCompare checks.
    for (qsizetype i = 0; i < 100; ++i)
        other[i * 5231] = char(~other[i * 5231]);
    writeFile("other512.bin", other);
}

// --- Unscrambling ------------------------------------------------------------

void BM_OursUnscramble(benchmark::State& state)
{
    AddressLines address{};
    // The address lines are shuffled with a fixed seed, so every run times the same remapping.
    std::iota(address.begin(), address.end(), 0);
    std::shuffle(address.begin(), address.end(), std::mt19937(5));
    const LineAssignment lines{address, reversedData()};
    for (auto _ : state) {
        // Any outcome but Done marks the run as failed instead of timing a failure.
        if (unscrambleFile(at("rom64.bin"), at("ours64.bin"), lines).outcome
            != UnscrambleOutcome::Done)
            state.SkipWithError("unscrambling failed");
    }
    // The 64 KiB input counts once per iteration.
    state.SetBytesProcessed(state.iterations() * 64 * KiB);
}

void BM_SrecCatBitReverse(benchmark::State& state)
{
    const QStringList args{at("rom64.bin"), "-binary", "-bit-reverse", "-o", at("srec64.bin"),
                           "-binary"};
    for (auto _ : state) {
        if (run("srec_cat", args) != 0)
            state.SkipWithError("srec_cat failed");
    }
    state.SetBytesProcessed(state.iterations() * 64 * KiB);
}

// --- Split -------------------------------------------------------------------

void BM_OursSplit(benchmark::State& state)
{
    const SplitParts parts{at("ours_1.bin"), at("ours_2.bin")};
    for (auto _ : state) {
        if (split(at("rom512.bin"), 256 * KiB, parts).outcome != SplitOutcome::Done)
            state.SkipWithError("split failed");
    }
    state.SetBytesProcessed(state.iterations() * 512 * KiB);
}

void BM_SrecCatSplit(benchmark::State& state)
{
    // srec_cat writes each part in its own run: bytes 0 to 0x40000 as they stand, then 0x40000 to
    // 0x80000 moved down by 0x40000 so they start at 0.
    const QStringList first{at("rom512.bin"), "-binary", "-crop", "0", "0x40000",
                            "-o", at("srec_1.bin"), "-binary"};
    const QStringList second{at("rom512.bin"), "-binary", "-crop", "0x40000", "0x80000",
                             "-offset", "-0x40000", "-o", at("srec_2.bin"), "-binary"};
    for (auto _ : state) {
        if (run("srec_cat", first) != 0 || run("srec_cat", second) != 0)
            state.SkipWithError("srec_cat failed");
    }
    state.SetBytesProcessed(state.iterations() * 512 * KiB);
}

// --- Merge by address --------------------------------------------------------

void BM_OursMerge(benchmark::State& state)
{
    for (auto _ : state) {
        if (merge(at("a256.bin"), at("b256.bin"), at("ours_m.bin"), MergeAddress, 0xFF).outcome
            != MergeOutcome::Done)
            state.SkipWithError("merge failed");
    }
    state.SetBytesProcessed(state.iterations() * 512 * KiB);
}

QStringList srecMergeArgs()
{
    // The second image moves to MergeAddress, and the range from 0x40000 to MergeAddress, the gap
    // after the first image, is filled with 0xFF. QString::number writes the address in decimal.
    return {at("a256.bin"), "-binary", at("b256.bin"), "-binary",
            "-offset", QString::number(MergeAddress), "-fill", "0xFF", "0x40000",
            QString::number(MergeAddress), "-o", at("srec_m.bin"), "-binary"};
}

void BM_SrecCatMerge(benchmark::State& state)
{
    const QStringList args = srecMergeArgs();
    for (auto _ : state) {
        if (run("srec_cat", args) != 0)
            state.SkipWithError("srec_cat failed");
    }
    state.SetBytesProcessed(state.iterations() * 512 * KiB);
}

// --- Compare -----------------------------------------------------------------

void BM_OursCompare(benchmark::State& state)
{
    for (auto _ : state) {
        const CompareResult r = compareFiles(at("rom512.bin"), at("other512.bin"));
        if (r.differences != 100)
            state.SkipWithError("compare miscounted");
    }
    // Both 512 KiB files are read, so 1024 KiB per iteration.
    state.SetBytesProcessed(state.iterations() * 1024 * KiB);
}

void BM_CmpList(benchmark::State& state)
{
    const QStringList args{"-l", at("rom512.bin"), at("other512.bin")};
    for (auto _ : state) {
        // cmp exits 1 when the files differ, so 1 is the expected code here.
        if (run("cmp", args) != 1)
            state.SkipWithError("cmp failed");
    }
    state.SetBytesProcessed(state.iterations() * 1024 * KiB);
}

BENCHMARK(BM_OursUnscramble)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SrecCatBitReverse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OursSplit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SrecCatSplit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OursMerge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SrecCatMerge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OursCompare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CmpList)->Unit(benchmark::kMillisecond)->UseRealTime();

// Once: ours and the peers give the same bytes for the same work.
bool sameResults()
{
    // The address lines are left alone, because -bit-reverse only changes bits inside each byte;
    // only the data lines can match it.
    const LineAssignment dataOnly{std::nullopt, reversedData()};
    bool ok = unscrambleFile(at("rom64.bin"), at("ours64.bin"), dataOnly).outcome
        == UnscrambleOutcome::Done;
    ok = ok
        && run("srec_cat", {at("rom64.bin"), "-binary", "-bit-reverse", "-o", at("srec64.bin"),
                            "-binary"})
            == 0;
    const bool unscrambled = ok && readFile("ours64.bin") == readFile("srec64.bin");

    // The merge and split outcomes are not checked; only their output bytes are compared with the
    // peer's.
    merge(at("a256.bin"), at("b256.bin"), at("ours_m.bin"), MergeAddress, 0xFF);
    run("srec_cat", srecMergeArgs());
    const bool merged = readFile("ours_m.bin") == readFile("srec_m.bin");

    split(at("rom512.bin"), 256 * KiB, {at("ours_1.bin"), at("ours_2.bin")});
    // Only the second part is compared, the one srec_cat has to shift back to address 0.
    run("srec_cat", {at("rom512.bin"), "-binary", "-crop", "0x40000", "0x80000", "-offset",
                     "-0x40000", "-o", at("srec_2.bin"), "-binary"});
    const bool splitOk = readFile("ours_2.bin") == readFile("srec_2.bin");

    std::fprintf(stderr, "same as the peers: unscramble %s, merge %s, split %s\n",
                 unscrambled ? "yes" : "NO", merged ? "yes" : "NO", splitOk ? "yes" : "NO");
    return unscrambled && merged && splitOk;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // g_dir must be set before makeInputs, because at() dereferences it.
    g_dir = &dir;
    makeInputs();
    // The benchmarks run only when the outputs match the peers; otherwise the program exits with
    // 1.
    if (!sameResults())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
