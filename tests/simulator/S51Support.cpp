/*
 * Runs a code image in the external s51 simulator and reads back how many instructions it executed
 * and how long it took. intelHex turns byte ranges into Intel HEX records, and runUntil writes
 * that text and a command script into a temporary folder. start launches s51 there, with standard
 * input empty and all output sent to "<command file>.out". After the process finishes, output
 * reads that file back and runUntil pulls the "Inst=" and "Host usage:" numbers from it. Each run
 * uses its own folder, which is removed when runUntil returns.
 */
#include "S51Support.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace s51 {

QString executable()
{
    return QStandardPaths::findExecutable(QStringLiteral("s51"));
}

namespace {

// A record is ':', the count, the high and low address bytes, the type, the data, then a checksum.
// The checksum is the two's complement of the low byte of the sum of all those bytes. For the end
// record, with count 0, address 0 and type 1, the sum is 1, giving ":00000001FF".
void appendRecord(QByteArray& out, int address, const std::uint8_t* data, int count, int type)
{
    unsigned sum = static_cast<unsigned>(count + (address >> 8) + (address & 0xFF) + type);
    QByteArray line = ":";
    // Only the low byte is written, as two upper-case digits with a leading zero.
    const auto hex2 = [&line](unsigned v) { line += QByteArray::number(v & 0xFF, 16).rightJustified(2, '0').toUpper(); };
    hex2(static_cast<unsigned>(count));
    hex2(static_cast<unsigned>(address >> 8));
    hex2(static_cast<unsigned>(address));
    hex2(static_cast<unsigned>(type));
    for (int i = 0; i < count; ++i) {
        hex2(data[i]);
        sum += data[i];
    }
    hex2((0x100 - (sum & 0xFF)) & 0xFF);
    out += line;
    out += '\n';
}

} // namespace

QByteArray intelHex(const std::uint8_t* image, const std::vector<std::pair<int, int>>& ranges)
{
    QByteArray out;
    for (const auto& [begin, end] : ranges) {
        // Each [begin, end) range is cut into records of at most 16 bytes, so [0, 40) becomes
        // records of 16, 16 and 8.
        for (int a = begin; a < end; a += 16) {
            const int n = std::min(16, end - a);
            appendRecord(out, a, image + a, n, 0);
        }
    }
    // The type-1 record with no data closes the file.
    appendRecord(out, 0, nullptr, 0, 1);
    return out;
}

void start(QProcess& process, const QString& commandFile)
{
    const QFileInfo info(commandFile);
    process.setWorkingDirectory(info.absolutePath());
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Standard input is the null device, so s51 reads only the command file and never waits on
    // input.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(commandFile + QStringLiteral(".out"));
    process.start(executable(), {QStringLiteral("-t"), QStringLiteral("51"), QStringLiteral("-b"),
                                 QStringLiteral("-C"), info.fileName()});
}

QString output(const QString& commandFile)
{
    QFile f(commandFile + QStringLiteral(".out"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readAll());
}

// Returns false when s51 is not found, a file cannot be opened, the run lasts over 300000 ms, or
// either number is missing from the output. `report` is written only on success.
bool runUntil(const std::uint8_t* image, int size, int address, int passes, RunReport& report)
{
    if (executable().isEmpty())
        return false;
    QTemporaryDir dir;
    QFile hex(dir.filePath(QStringLiteral("run.hex")));
    QFile cmd(dir.filePath(QStringLiteral("run.cmd")));
    if (!hex.open(QIODevice::WriteOnly) || !cmd.open(QIODevice::WriteOnly))
        return false;
    hex.write(intelHex(image, {{0, size}}));
    hex.close();
    // The script loads run.hex and breaks at the address written as four lower-case hex digits, on
    // the given pass. For example, 0x1234 with 3 passes gives "break 0x1234 3". It then runs,
    // prints the state and quits.
    cmd.write(QStringLiteral("file \"run.hex\"\nbreak 0x%1 %2\nrun\nstate\nquit\n")
                  .arg(address, 4, 16, QLatin1Char('0'))
                  .arg(passes)
                  .toLatin1());
    cmd.close();
    QProcess p;
    start(p, cmd.fileName());
    if (!p.waitForFinished(300000))
        return false;
    const QString out = output(cmd.fileName());
    const auto host = QRegularExpression(QStringLiteral("Host usage: ([0-9.]+) sec")).match(out);
    const auto inst = QRegularExpression(QStringLiteral("Inst= (\\d+)")).match(out);
    if (!host.hasMatch() || !inst.hasMatch())
        return false;
    // s51 counts the stop at the breakpoint as one instruction more.
    report.instructions = inst.captured(1).toLongLong() - 1;
    report.hostSeconds = host.captured(1).toDouble();
    return true;
}

} // namespace s51
