// Instructions per second of Exec51 on a long-running loop (nested DJNZ,
// ALU operations, MOVX and a call/return), beside s51 on the same program
// in the same run.
//
//   Exec51Loop        items_per_second: simulator instructions per second
//                     s51_per_second:   s51 on the same program (its own host time)
//                     speedup:          simulator rate / s51 rate

#include "S51Support.h"

#include "simulator/EmulatorCore.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// 0000 MOV SP,#30H / MOV DPTR,#1000H / MOV R7,#0
// outer: MOV R6,#0
// inner: MOV A,R6 / ADD A,R7 / ADDC A,#33H / XRL A,#5AH / RLC A / SUBB A,R5 /
//        MOVX @DPTR,A / INC DPTR / MOVX A,@DPTR / ANL A,#7FH / MOV R5,A /
//        ACALL sub / DJNZ R6,inner / DJNZ R7,outer / SJMP 0000
// sub:   INC 30H / CJNE A,30H,$+3 / RET
const std::vector<std::uint8_t> kProgram = {
    0x75, 0x81, 0x30, 0x90, 0x10, 0x00, 0x7F, 0x00, 0x7E, 0x00, 0xEE, 0x2F, 0x34, 0x33, 0x64, 0x5A,
    0x33, 0x9D, 0xF0, 0xA3, 0xE0, 0x54, 0x7F, 0xFD, 0x11, 0x20, 0xDE, 0xEE, 0xDF, 0xEA, 0x80, 0xE0,
    0x05, 0x30, 0xB5, 0x30, 0x00, 0x22,
};
constexpr int kLoopEnd = 0x1E;   // the SJMP back to the start
constexpr int kS51Passes = 8;    // passes of the outer loop that s51 runs

std::unique_ptr<sim::EmulatorCore> freshMachine()
{
    auto m = std::make_unique<sim::EmulatorCore>();
    m->loadImage(QByteArray(reinterpret_cast<const char*>(kProgram.data()), static_cast<int>(kProgram.size())), {});
    m->Reset51();
    return m;
}

struct S51Rate {
    double perSecond = 0;
    long long instructions = 0;
    bool sameCount = false;
};

// Runs s51 until the SJMP at the loop end has been reached kS51Passes times
// and takes its instruction count and host time from its own report.
const S51Rate& s51Rate()
{
    static const S51Rate rate = [] {
        S51Rate r;
        s51::RunReport report;
        if (!s51::runUntil(kProgram.data(), static_cast<int>(kProgram.size()), kLoopEnd, kS51Passes, report)) {
            std::fprintf(stderr, "s51 is not available: no comparison\n");
            return r;
        }
        r.instructions = report.instructions;
        r.perSecond = report.perSecond();

        // The simulator must run the very same instructions to get there.
        auto m = freshMachine();
        long long count = 0;
        for (int passes = 0; passes < kS51Passes;) {
            m->Exec51();
            ++count;
            if (m->PC == kLoopEnd)
                ++passes;
        }
        r.sameCount = count == r.instructions;
        return r;
    }();
    return rate;
}

void Exec51Loop(benchmark::State& state)
{
    const S51Rate& s51 = s51Rate();
    auto m = freshMachine();
    constexpr int kBatch = 1 << 20;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            m->Exec51();
        benchmark::DoNotOptimize(m->PC);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    if (s51.perSecond > 0) {
        state.counters["s51_per_second"] = s51.perSecond;
        // Time s51 needs for our instructions, over the time we needed: the speedup.
        state.counters["speedup"] = benchmark::Counter(
            static_cast<double>(state.iterations()) * kBatch / s51.perSecond, benchmark::Counter::kIsRate);
        state.counters["same_instruction_count"] = s51.sameCount ? 1 : 0;
    }
}
BENCHMARK(Exec51Loop)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
