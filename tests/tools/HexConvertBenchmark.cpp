// The hex-to-bin path from the tools dialog's Start, beside srec_cat run
// directly on the same file: the Intel HEX of a 64 KB image, FFH fill.

#include "common/TextFile.h"
#include "disassembler/zhform.h"
#include "platform/Settings.h"
#include "shell/MDIForm1.h"
#include "shell/WindowManager.h"
#include "support/ScriptedDialogs.h"
#include "tools/HexConvert.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

// Set by main once the menu has opened the hex-to-bin dialog. convertOnce presses Start on it, so
// it must be set before any benchmark runs. g_hex is the Intel HEX input that both benchmarks
// read, and g_direct is the file srec_cat writes when run directly.
zhform* g_dialog = nullptr;
QString g_hex;
QString g_direct;

// Intel HEX, 16 bytes a record.
QByteArray intelHex(const QByteArray& image)
{
    QByteArray text;
    // Each pass takes up to 16 bytes starting at offset at, so the 65536-byte image gives 4096
    // full records. The offset only fits the two address bytes while it stays below 10000H; here
    // the last one is FFF0H.
    for (qsizetype at = 0; at < image.size(); at += 16) {
        const QByteArray data = image.mid(at, 16);
        QByteArray rec;
        rec += char(data.size());
        rec += char(at >> 8);
        rec += char(at & 0xFF);
        // Record type 0, a data record.
        rec += char(0);
        rec += data;
        // The checksum is the two's complement of the low byte of the sum of every record byte.
        // For :020002001234 the sum is 4AH, and 100H - 4AH gives B6H. A sum whose low byte is 0
        // gives (100H - 0) & FFH = 0.
        unsigned sum = 0;
        for (char c : rec)
            sum += static_cast<unsigned char>(c);
        rec += char((0x100 - (sum & 0xFF)) & 0xFF);
        // toHex yields lowercase digits, so they are raised to uppercase. Each record ends in
        // CRLF.
        text += ':' + rec.toHex().toUpper() + "\r\n";
    }
    // The end-of-file record closes the text.
    return text + ":00000001FF\r\n";
}

// CPU seconds used by finished child processes so far.
double childCpu()
{
    // Zero-initialised so that a failed getrusage call reads as 0 seconds.
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    // Joins the seconds and microseconds fields. For example, 1 s and 250000 µs give 1.25.
    const auto secs = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    // User plus system time. RUSAGE_CHILDREN counts only children that have ended and been waited
    // for.
    return secs(u.ru_utime) + secs(u.ru_stime);
}

// The converters' own CPU time per run, which a busy machine does not inflate.
void countChildCpu(benchmark::State& state, double before)
{
    // The difference since before, in milliseconds. kAvgIterations divides it by the iteration
    // count, so 2.4 s of child CPU over 40 iterations reports 60 ms.
    state.counters["child_cpu_ms"] =
        benchmark::Counter((childCpu() - before) * 1000, benchmark::Counter::kAvgIterations);
}

using ostrelin::test::scripted;

// Start, Yes to the overwrite question; false unless the run reports done.
bool convertOnce()
{
    // Clearing the record means messageTexts holds only this run's boxes. The single queued Yes
    // answers the overwrite question that appears once the output file exists from an earlier run.
    scripted().reset();
    scripted().answers.push_back(platform::Answer::Yes);
    g_dialog->Command3_Click();
    // Success means the last box shown carries the done text.
    return scripted().messageTexts().endsWith(QStringLiteral("转换完成！"));
}

void BM_DialogHexToBinFill(benchmark::State& state)
{
    // Taken once before the loop, so the counter spans every iteration. countChildCpu then
    // averages it.
    const double before = childCpu();
    for (auto _ : state) {
        // The joined box texts become the skip reason, so a failed run shows what the dialog
        // reported.
        if (!convertOnce())
            state.SkipWithError(qPrintable(scripted().messageTexts().join(QLatin1Char('|'))));
    }
    countChildCpu(state, before);
}

void BM_SrecCatHexToBinFill(benchmark::State& state)
{
    // srec_cat reads g_hex as Intel HEX and fills with FFH from address 0 up to the highest
    // address in that same file. It writes g_direct as raw binary, the same job the dialog does
    // with fill FFH.
    const QStringList args{g_hex, "-Intel", "-fill", "0xFF", "0", "-maximum-address", g_hex,
                           "-Intel", "-o", g_direct, "-Binary"};
    const double before = childCpu();
    for (auto _ : state) {
        // QProcess::execute returns the exit code, or a negative value when the program cannot be
        // started. Anything other than 0 skips the run.
        if (QProcess::execute(QStringLiteral("srec_cat"), args) != 0)
            state.SkipWithError("srec_cat failed");
    }
    countChildCpu(state, before);
}

// UseRealTime is needed because the work happens in child processes, whose CPU time this thread's
// CPU clock does not include. child_cpu_ms carries the children's share.
BENCHMARK(BM_DialogHexToBinFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SrecCatHexToBinFill)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform only when no platform has been chosen, so the dialog
    // can be built without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ostrelin::test::installScriptedDialogs();

    // Each run gets a fresh temporary folder holding the scratch folder ls51/, the input, and both
    // outputs.
    QTemporaryDir dir;
    const QString scratch = dir.filePath(QStringLiteral("ls51/"));
    QDir().mkpath(scratch);
    for (const char* s : {hexconvert::HexScript, hexconvert::BinScript})
        QFile::copy(QStringLiteral(OSTRELIN_CONVERTER_DIR "/") + QLatin1String(s), scratch + QLatin1String(s));
    // Points the dialog's ScratchDir setting at the folder that now holds the two copied scripts.
    platform::overrideSetting(QString::fromLatin1(platform::keys::ScratchDir), scratch);

    // Every run uses the same deterministic 64 KB image. Each byte is bits 16 to 23 of the
    // generator state after one step from the seed 12345.
    QByteArray image(65536, '\0');
    quint32 x = 12345;
    for (char& c : image) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 16);
    }
    g_hex = dir.filePath(QStringLiteral("image.hex"));
    g_direct = dir.filePath(QStringLiteral("direct.bin"));
    const QString out = dir.filePath(QStringLiteral("image.bin"));
    if (!textfile::writeBytes(g_hex, intelHex(image)))
        return 1;

    auto main = std::make_unique<MDIForm1>();
    // Opening the dialog through the menu's htb entry puts it in hex-to-bin mode, the same way the
    // tests do.
    main->trigger(QStringLiteral("htb"));
    g_dialog = wm().ifLoaded<zhform>();
    if (!g_dialog)
        return 1;
    // Fill option 1 is FFH, which matches the -fill 0xFF given to srec_cat.
    g_dialog->Option2[1]->click();
    g_dialog->Text1->setText(g_hex);
    g_dialog->Text2->setText(out);
    QFile result(out);
    // One checked conversion before timing. The image has no holes, so the binary must equal it
    // byte for byte. The run also leaves image.bin in place, so every timed run goes through the
    // overwrite question.
    if (!convertOnce() || !result.open(QIODevice::ReadOnly) || result.readAll() != image) {
        std::fprintf(stderr, "the converter did not give the image back: %s\n",
                     qPrintable(scripted().messageTexts().join(QLatin1Char('|'))));
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Windows are discarded before the main form is destroyed, and the scripted dialogs are
    // detached last.
    wm().discardAll();
    main.reset();
    platform::setDialogs(nullptr);
    return 0;
}
