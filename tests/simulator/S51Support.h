#pragma once
// Running ucsim's s51 beside the simulator: Intel HEX images, command
// files and the numbers s51 prints.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

class QProcess;

namespace s51 {

// Path of s51, or empty when it is not installed.
QString executable();

// Intel HEX of the given [begin, end) ranges of a 64 KB image.
QByteArray intelHex(const std::uint8_t* image, const std::vector<std::pair<int, int>>& ranges);

// Starts "s51 -t 51 -b -C <commandFile>" in the file's folder. s51 reads
// piped commands unreliably, so they always come from a file; it writes its
// output a character at a time, so that goes to a file too (<commandFile>.out).
void start(QProcess& process, const QString& commandFile);

// Output of a finished run (stdout and stderr together).
QString output(const QString& commandFile);

// What s51 reports of a run that ended at a breakpoint.
struct RunReport {
    long long instructions = 0; // executed before the stop
    double hostSeconds = 0;     // s51's own host time
    double perSecond() const { return hostSeconds > 0 ? instructions / hostSeconds : 0; }
};

// Runs the first `size` bytes of a code image in s51 until the address has
// been reached `passes` times. False when s51 is missing or fails.
bool runUntil(const std::uint8_t* image, int size, int address, int passes, RunReport& report);

} // namespace s51
