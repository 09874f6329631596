// Pacing cost of a send: the transfer window sends a full image, 256 blocks
// with the header, over a socat pty pair, where the line itself costs
// nothing. Beside it, dd writes the same 66,560 bytes to the pty in one go,
// as the floor. Both are timed until the far end has every byte.
//
//   build/tests/comm/comm_send_benchmark

#include "comm/fasong.h"
#include "common/Module1.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"
#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>

#include "PtyPair.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Each of 256 blocks is 4 header bytes plus 256 data bytes: 256 × 260 = 66,560.
constexpr qsizetype WireBytes = 256 * (4 + 256);

// Boxes answer at once: the closing "发送结束。" must not wait for a user.
class SilentDialogs : public platform::Dialogs {
public:
    // Every message box gets Ok; file, font, print and clipboard requests all come back empty or
    // refused.
    platform::Answer message(const platform::MessageRequest&) override { return platform::Answer::Ok; }
    std::optional<QString> openFile(const platform::FileRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const platform::FileRequest&) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&) override { return std::nullopt; }
    bool printSetup(QPrinter&) override { return false; }
    bool clipboardHasText() override { return false; }
    QString clipboardText() override { return QString(); }
    void setClipboardText(const QString&) override {}
    void clearClipboard() override {}
};

// Members are destroyed in reverse order, so rx (its thread joined, its descriptor closed) goes
// before pair ends socat.
struct Line {
    commtest::PtyPair pair;
    std::unique_ptr<commtest::Receiver> rx;
    QTemporaryDir dir;
    QString image;   // 65,536 bytes
    QString wire;    // what the window puts on the line, for dd
};

// Both point at objects owned by main and are set before any benchmark runs.
Line* g_line = nullptr;
fasong* g_window = nullptr;

// A short count marks the run as failed, but the iteration still gets its time.
void finish(benchmark::State& state, Clock::time_point t0, qsizetype got)
{
    if (got != WireBytes)
        state.SkipWithError("the far end did not get every byte");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
}

void perBlock(benchmark::State& state)
{
    // kIsRate divides the block total by the measured time and kInvert flips it into time per
    // block: 10 iterations in 2 s give 2,560 blocks, so about 0.78 ms per block.
    state.counters["per_block"] =
        benchmark::Counter(double(state.iterations()) * 256,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WindowSends256BlocksWithHeader(benchmark::State& state)
{
    for (auto _ : state) {
        // Drops bytes left from an earlier iteration so collect counts only this send.
        g_line->rx->take();
        const auto t0 = Clock::now();
        g_window->Command2_Click();
        // With no quiet time, collect returns the moment all 66,560 bytes are in; the 10 s
        // deadline bounds a stalled send.
        finish(state, t0, g_line->rx->collect(WireBytes, 0ms, 10s).size());
    }
    perBlock(state);
}
BENCHMARK(BM_WindowSends256BlocksWithHeader)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DdWritesTheSameBytesInOneGo(benchmark::State& state)
{
    for (auto _ : state) {
        g_line->rx->take();
        const auto t0 = Clock::now();
        QProcess dd;
        // dd's start-up is inside the timing; one block of WireBytes writes the whole wire file to
        // the same end the window uses.
        dd.start(QStringLiteral("dd"), {QStringLiteral("if=") + g_line->wire,
                                        QStringLiteral("of=") + g_line->pair.a(),
                                        QStringLiteral("bs=%1").arg(WireBytes),
                                        QStringLiteral("count=1"), QStringLiteral("status=none")});
        // A failed dd leaves the loop without timing that iteration.
        if (!dd.waitForFinished(10000) || dd.exitCode() != 0) {
            state.SkipWithError("dd failed");
            break;
        }
        finish(state, t0, g_line->rx->collect(WireBytes, 0ms, 10s).size());
    }
    perBlock(state);
}
BENCHMARK(BM_DdWritesTheSameBytesInOneGo)->UseManualTime()->Unit(benchmark::kMillisecond);

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

} // namespace

int main(int argc, char** argv)
{
    // Only set when unset, so a platform chosen in the environment stands.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Runs after QApplication, which takes the arguments Qt recognises out of argv first.
    benchmark::Initialize(&argc, argv);
    SilentDialogs dialogs;
    platform::setDialogs(&dialogs);

    Line line;
    QString why;
    if (!line.pair.start(&why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    // The window and dd both write to end a, so the receiver reads b.
    line.rx = std::make_unique<commtest::Receiver>(line.pair.b());
    QByteArray image(65536, '\0');
    // Only the low byte is kept, and because 7 is odd every 256-byte block is the same run 1, 8,
    // 15, … holding each byte value once.
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char(i * 7 + 1);
    const QByteArray header("\x12\x34\x56\x78", 4);
    QByteArray wire;
    // Puts the header ahead of each 256-byte slice, 256 slices in all.
    for (qsizetype at = 0; at < image.size(); at += 256)
        wire += header + image.mid(at, 256);
    line.image = line.dir.filePath(QStringLiteral("image.bin"));
    line.wire = line.dir.filePath(QStringLiteral("wire.bin"));
    if (!writeFile(line.image, image) || !writeFile(line.wire, wire))
        return 1;
    g_line = &line;

    // The port and file are set before the send window is opened through the main form.
    platform::overrideSetting(QString::fromLatin1(platform::keys::SerialPort1), line.pair.a());
    Module1::CurrentFile = line.image;
    auto main = std::make_unique<MDIForm1>();
    main->trigger(QStringLiteral("send1"));
    g_window = wm().ifLoaded<fasong>();
    // Any other block count would not match WireBytes, so the run stops with a non-zero exit.
    if (!g_window || fasong::BlockCount != 256)
        return 1;
    g_window->Option3[0]->click();
    g_window->Text5->setText(QStringLiteral("12345678"));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Windows go before the main form, and the dialog hook is cleared only afterwards, while
    // dialogs is still alive.
    wm().discardAll();
    main.reset();
    platform::setDialogs(nullptr);
    return 0;
}
