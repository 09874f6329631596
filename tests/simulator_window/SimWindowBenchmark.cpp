// Instructions per second of the simulator window's full-speed run, offscreen,
// on a long loop with its listing, beside s51 on the same program.
//
//   FullSpeedRun/InternalRamShown   the page "片内 RAM" is up
//   FullSpeedRun/ExternalRamShown   the page "片外 RAM" is up (MOVX writes scroll it)
//     per_second       instructions the window ran per second of wall time
//     s51_per_second   s51 on the same program (its own host time)
//     speedup          per_second / s51_per_second

#include "../simulator/S51Support.h"

#include "asm/Assemble51.h"
#include "asm/AsmState.h"
#include "common/Module1.h"
#include "platform/Screen.h"
#include "platform/SingleInstance.h"
#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"
#include "simulator/EmulatorCore.h"
#include "simulator/emluator.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// Nested DJNZ, a call, MOVX @DPTR writes, MOVX A,@R0 and writes to P1.
const char* const Source = "START:\tMOV\tSP,#40H\r\n"
                           "\tMOV\tDPTR,#1000H\r\n"
                           "\tMOV\tR7,#0\r\n"
                           "OUTER:\tMOV\tR6,#0\r\n"
                           "INNER:\tMOV\tA,R6\r\n"
                           "\tADD\tA,R7\r\n"
                           "\tMOVX\t@DPTR,A\r\n"
                           "\tINC\tDPTR\r\n"
                           "\tMOV\tR0,A\r\n"
                           "\tMOVX\tA,@R0\r\n"
                           "\tMOV\tP1,A\r\n"
                           "\tACALL\tCOUNT\r\n"
                           "\tDJNZ\tR6,INNER\r\n"
                           "\tDJNZ\tR7,OUTER\r\n"
                           "LOOPEND:\tSJMP\tSTART\r\n"
                           "COUNT:\tINC\t30H\r\n"
                           "\tRET\r\n";
constexpr int kS51Passes = 4; // passes of the outer loop that s51 runs
constexpr int kRunMs = 2000;

struct Session {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> main;
    emluator* window = nullptr;
    QByteArray image;
    int loopEnd = -1;

    Session()
    {
        const QString asmPath = dir.filePath(QStringLiteral("loop.asm"));
        QFile f(asmPath);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(Source);
        f.close();
        asmcore::AsmState st;
        st.SourcePath = asmPath;
        st.OutputPath = dir.filePath(QStringLiteral("loop.bin"));
        if (asmcore::assemble51(st, nullptr).end != asmcore::RunOutcome::End::Completed || st.ErrorCount)
            return;
        QFile bin(st.OutputPath);
        if (!bin.open(QIODevice::ReadOnly))
            return;
        image = bin.readAll();
        main = std::make_unique<MDIForm1>();
        main->resize(1024, 768);
        main->show(); // painted as a user would see it
        Module1::CurrentFile = st.OutputPath;
        emluator::Open();
        window = wm().ifLoaded<emluator>();
        // The address of the jump back, from the listing.
        const sim::EmulatorCore& m = sim::emulatorState();
        for (int i = 0; i < m.ListingCount; ++i) {
            if (m.listingLine(i).contains(QLatin1String("LOOPEND")))
                loopEnd = m.hex_bin(i);
        }
    }
};

Session& session()
{
    static Session s;
    return s;
}

const s51::RunReport& s51Report()
{
    static const s51::RunReport report = [] {
        s51::RunReport r;
        const Session& s = session();
        if (s.loopEnd < 0 || !s51::runUntil(reinterpret_cast<const std::uint8_t*>(s.image.constData()),
                                             static_cast<int>(s.image.size()), s.loopEnd, kS51Passes, r))
            std::fprintf(stderr, "s51 is not available: no comparison\n");
        return r;
    }();
    return report;
}

void FullSpeedRun(benchmark::State& state, int tab)
{
    Session& s = session();
    if (!s.window) {
        state.SkipWithError("the window did not open");
        return;
    }
    const s51::RunReport& s51 = s51Report();
    s.window->TabStrip1->setCurrentIndex(tab);
    std::uint64_t instructions = 0;
    double seconds = 0;
    for (auto _ : state) {
        const std::uint64_t before = s.window->instructionsRun();
        const auto t0 = std::chrono::steady_clock::now();
        s.window->Command3->click();
        QEventLoop loop;
        QTimer::singleShot(kRunMs, &loop, [&] {
            s.window->Command3->click();
            loop.quit();
        });
        loop.exec();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        instructions += s.window->instructionsRun() - before;
    }
    const double perSecond = instructions / seconds;
    state.counters["per_second"] = perSecond;
    if (s51.perSecond() > 0) {
        state.counters["s51_per_second"] = s51.perSecond();
        state.counters["speedup"] = perSecond / s51.perSecond();
    }
}
BENCHMARK_CAPTURE(FullSpeedRun, InternalRamShown, 0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullSpeedRun, ExternalRamShown, 1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::overrideInstanceCheck(platform::InstanceCheck::PretendAlone);
    platform::overrideScreenWidthTwips(19200);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wm().discardAll();
    return 0;
}
