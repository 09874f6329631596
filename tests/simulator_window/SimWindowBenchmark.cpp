// Instructions per second of the simulator window's full-speed run, offscreen
// and painted, on a long loop with its listing, beside s51 on the same
// program; and of a transmitting loop with the data sent on screen.
//
//   FullSpeedRun/InternalRamShown   the page "片内 RAM" is up
//   FullSpeedRun/ExternalRamShown   the page "片外 RAM" is up (MOVX writes scroll it)
//     per_second       instructions the window ran per second of wall time
//     s51_per_second   s51 on the same program (its own host time)
//     speedup          per_second / s51_per_second
//   TransmittingRun                 MOV SBUF,A and SJMP back, "串行发送" up, 10 s
//     per_second       instructions per second over the last 5 s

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

// MOV SBUF,A and a jump back, serial mode 0 as after reset.
const char* const Transmitter = "L:\tMOV\tSBUF,A\r\n\tSJMP\tL\r\n";

// The main window, closed before the application ends.
std::unique_ptr<MDIForm1> g_main;

// The program assembled and the window open on it; one window at a time.
struct Session {
    QTemporaryDir dir;
    emluator* window = nullptr;
    QByteArray image;
    int loopEnd = -1;

    explicit Session(const char* source)
    {
        if (!g_main) {
            g_main = std::make_unique<MDIForm1>();
            g_main->resize(1024, 768);
            g_main->show(); // painted as a user would see it
        }
        const QString asmPath = dir.filePath(QStringLiteral("loop.asm"));
        QFile f(asmPath);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(source);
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
        wm().unload(QString::fromLatin1(emluator::Name));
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
    static Session s(Source);
    return s;
}

// Lets the event loop run for a while.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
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
        runFor(kRunMs);
        s.window->Command3->click();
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

void TransmittingRun(benchmark::State& state)
{
    static Session s(Transmitter);
    if (!s.window) {
        state.SkipWithError("the window did not open");
        return;
    }
    s.window->TabStrip2->setCurrentIndex(1);
    double perSecond = 0;
    for (auto _ : state) {
        s.window->Command3->click();
        runFor(5000);
        const std::uint64_t before = s.window->instructionsRun();
        const auto t0 = std::chrono::steady_clock::now();
        runFor(5000);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        perSecond = (s.window->instructionsRun() - before) / elapsed;
        s.window->Command3->click();
        state.SetIterationTime(elapsed);
    }
    state.counters["per_second"] = perSecond;
}
BENCHMARK(TransmittingRun)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g_main.reset();
    return 0;
}
