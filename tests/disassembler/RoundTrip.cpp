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

// The code image our assembler makes of the source (empty on a failure,
// the reason in why).
QByteArray assembled(Cpu cpu, const QByteArray& source, QString* why)
{
    const QDir dir(scratchFolder());
    const QString path = dir.filePath(QStringLiteral("p.asm"));
    if (!writeFile(path, source)) {
        if (why)
            *why = QStringLiteral("cannot write the source");
        return {};
    }
    asmcore::AsmState as;
    as.SourcePath = path;
    as.OutputPath = dir.filePath(QStringLiteral("p.bin"));
    const asmcore::RunOutcome out =
        cpu == Cpu::Mcs51 ? asmcore::assemble51(as, nullptr) : asmcore::assemble48(as, nullptr);
    if (out.end != asmcore::RunOutcome::End::Completed || as.ErrorCount != 0) {
        if (why)
            *why = out.message + QStringLiteral("\n") + as.ErrorText + QStringLiteral("\nsource:\n")
                 + QString::fromLatin1(source).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return {};
    }
    return readFile(as.OutputPath);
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
    return assembled(cpu, *text, why);
}

::testing::AssertionResult roundTrips(Cpu cpu, const QByteArray& image)
{
    QString why;
    QByteArray back = reassembled(cpu, image, &why);
    if (back.isEmpty())
        return ::testing::AssertionFailure() << why.toStdString();
    // The code image ends at its last non-zero byte.
    back.resize(image.size(), '\0');
    if (back == image)
        return ::testing::AssertionSuccess();
    qsizetype at = 0;
    while (back[at] == image[at])
        ++at;
    return ::testing::AssertionFailure()
        << "first difference at " << std::hex << at << ": got "
        << back.mid(at, 8).toHex(' ').toStdString() << ", want "
        << image.mid(at, 8).toHex(' ').toStdString();
}

} // namespace dtest
