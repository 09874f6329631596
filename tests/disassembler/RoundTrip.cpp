#include "RoundTrip.h"

#include "DisasmTestSupport.h"
#include "asm/Assemble48.h"
#include "asm/Assemble51.h"
#include "disassembler/Disassembler48.h"
#include "disassembler/Disassembler51.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace dtest {

QByteArray trimmed(const QByteArray& image)
{
    qsizetype n = image.size();
    while (n > 1 && image[n - 1] == '\0')
        --n;
    return n == 0 ? QByteArray(1, '\0') : image.left(n);
}

namespace {

// The assembler writes its files through QSaveFile, which syncs each one to
// disk; in a RAM-backed folder hundreds of runs take a second, not minutes.
QString scratchFolder()
{
    static QTemporaryDir dir = [] {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        if (shm.isDir() && shm.isWritable())
            return QTemporaryDir(QStringLiteral("/dev/shm/ostrelin-dasm-XXXXXX"));
        return QTemporaryDir();
    }();
    return dir.path();
}

} // namespace

QByteArray reassembled(Cpu cpu, const QByteArray& image, QString* why)
{
    dasm::DisasmState st;
    place(st, image);
    const auto text = cpu == Cpu::Mcs51 ? dasm::disassemblyOutput51(st)
                                        : dasm::disassemblyOutput48(st);
    if (!text) {
        if (why)
            *why = QStringLiteral("disassembly failed");
        return {};
    }
    const QDir dir(scratchFolder());
    const QString source = dir.filePath(QStringLiteral("p.asm"));
    if (!writeFile(source, *text)) {
        if (why)
            *why = QStringLiteral("cannot write the source");
        return {};
    }
    asmcore::AsmState as;
    as.SourcePath = source;
    as.OutputPath = dir.filePath(QStringLiteral("p.bin"));
    const asmcore::RunOutcome out =
        cpu == Cpu::Mcs51 ? asmcore::assemble51(as, nullptr) : asmcore::assemble48(as, nullptr);
    if (out.end != asmcore::RunOutcome::End::Completed || as.ErrorCount != 0) {
        if (why)
            *why = out.message + QStringLiteral("\n") + as.ErrorText + QStringLiteral("\nsource:\n")
                 + QString::fromLatin1(*text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return {};
    }
    return readFile(as.OutputPath);
}

::testing::AssertionResult roundTrips(Cpu cpu, const QByteArray& image)
{
    QString why;
    const QByteArray back = reassembled(cpu, image, &why);
    if (back.isEmpty())
        return ::testing::AssertionFailure() << why.toStdString();
    const QByteArray want = trimmed(image);
    if (back == want)
        return ::testing::AssertionSuccess();
    qsizetype at = 0;
    while (at < back.size() && at < want.size() && back[at] == want[at])
        ++at;
    return ::testing::AssertionFailure()
        << "first difference at " << std::hex << at << ": got "
        << back.mid(at, 8).toHex(' ').toStdString() << ", want "
        << want.mid(at, 8).toHex(' ').toStdString() << " (sizes " << std::dec << back.size()
        << " and " << want.size() << ")";
}

} // namespace dtest
