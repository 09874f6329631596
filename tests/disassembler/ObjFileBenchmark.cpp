// .bin <-> .obj conversion of random 1 MiB and 16 MiB files, file to file,
// beside xxd doing the same on the same files. Wall time: xxd works in a
// child process.

#include "disassembler/ObjFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

// Owned by main for the whole run; every path that at builds lies in it, so at must not be called
// before main sets this pointer.
QTemporaryDir* g_dir = nullptr;

QString at(const QString& name)
{
    return g_dir->filePath(name);
}

// in-<n>.bin (random) and in-<n>.obj (its hex text), made once per size.
void makeInputs(qint64 size)
{
    const QString bin = at(QStringLiteral("in-%1.bin").arg(size));
    // The check looks only at the .bin file, so each size's two files are made once and reused by
    // all four benchmarks of that size.
    if (QFile::exists(bin))
        return;
    // Seeding with the size gives each size the same bytes on every run.
    std::mt19937_64 rng(size);
    QByteArray data(size, Qt::Uninitialized);
    // Each draw fills eight bytes; the qMin trims the last copy when the size is not a multiple of
    // 8, e.g. size 10 copies 8 bytes, then 2.
    for (qint64 i = 0; i < size; i += 8) {
        const quint64 v = rng();
        memcpy(data.data() + i, &v, size_t(qMin<qint64>(8, size - i)));
    }
    QFile b(bin);
    b.open(QIODevice::WriteOnly);
    b.write(data);
    QFile o(at(QStringLiteral("in-%1.obj").arg(size)));
    o.open(QIODevice::WriteOnly);
    // The .obj input comes from this project's own encoder, so both ObjToBin benchmarks read the
    // same text.
    o.write(objfile::encode(data));
}

void ours(benchmark::State& state, objfile::Direction direction, const char* from, const char* to)
{
    const qint64 size = state.range(0);
    makeInputs(size);
    const QString in = at(QStringLiteral("in-%1.%2").arg(size).arg(QLatin1String(from)));
    const QString out = at(QStringLiteral("ours-%1.%2").arg(size).arg(QLatin1String(to)));
    // Each iteration converts into the same output file, overwriting what the previous one wrote.
    for (auto _ : state) {
        if (objfile::convert(direction, in, out) != objfile::Outcome::Done)
            state.SkipWithError("conversion failed");
    }
    // Both directions count the binary size, so ObjToBin throughput is measured against the
    // decoded bytes, not the text that is twice as long.
    state.SetBytesProcessed(state.iterations() * size);
}

void xxd(benchmark::State& state, QStringList args, const char* from, const char* to)
{
    const qint64 size = state.range(0);
    makeInputs(size);
    args << at(QStringLiteral("in-%1.%2").arg(size).arg(QLatin1String(from)))
         << at(QStringLiteral("xxd-%1.%2").arg(size).arg(QLatin1String(to)));
    for (auto _ : state) {
        // QProcess::execute blocks until xxd exits, so every timed iteration includes starting the
        // child process.
        if (QProcess::execute(QStringLiteral("xxd"), args) != 0)
            state.SkipWithError("xxd failed");
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_OursBinToObj(benchmark::State& s) { ours(s, objfile::Direction::BinToObj, "bin", "obj"); }
// -p writes plain hex, -u makes it upper case and -c 0 puts it all on one line, the layout that
// objfile::encode produces.
void BM_XxdBinToObj(benchmark::State& s) { xxd(s, {"-p", "-u", "-c", "0"}, "bin", "obj"); }
void BM_OursObjToBin(benchmark::State& s) { ours(s, objfile::Direction::ObjToBin, "obj", "bin"); }
void BM_XxdObjToBin(benchmark::State& s) { xxd(s, {"-r", "-p"}, "obj", "bin"); }

constexpr int64_t MiB = 1 << 20;
// Real time is used because the parent's CPU time would not count the work done in the xxd child.
BENCHMARK(BM_OursBinToObj)->Arg(MiB)->Arg(16 * MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_XxdBinToObj)->Arg(MiB)->Arg(16 * MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OursObjToBin)->Arg(MiB)->Arg(16 * MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_XxdObjToBin)->Arg(MiB)->Arg(16 * MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The directory and every input and output file in it are removed when dir is destroyed at the
    // end of main.
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
