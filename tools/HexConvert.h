#pragma once
// Hex files to raw code images and back, through the converter scripts in
// the scratch folder (srec_cat behind them). The user's input is copied
// in under a fixed scratch name, the converter runs as an argument vector,
// and its result replaces the output only when complete.

#include <QString>
#include <QStringList>
#include <functional>

namespace hexconvert {

enum class Direction { HexToBin, BinToHex };

// Names inside the scratch folder.
inline constexpr const char* HexScript = "Hexbin.sh";
inline constexpr const char* BinScript = "binHex.sh";
inline constexpr const char* ScratchHex = "ls.hex";
inline constexpr const char* ScratchBin = "ls.bin";
// The scripts' unfinished result and intermediate file.
inline constexpr const char* ScratchTemp = "ls.tmp";
inline constexpr const char* ScratchTemp2 = "ls.tmp2";

struct Job {
    Direction direction = Direction::HexToBin;
    QString input;
    QString output;
    QString scratchDir;   // ends with a separator
    QString format;       // hex to bin: i, m, t, x, s or d
    QString fill;         // hex to bin: "0" 00H, "1" FFH
    QString start;        // bin to hex: the start-address text as typed
};

// The program that runs the scripts, and its arguments for a job.
QString program();
QStringList arguments(const Job& job);

enum class Status {
    Done,              // also when the user kept the old output
    Unsupported,       // a format the converter cannot read (DMD16)
    ScratchFile,       // input or output names a file of the converter
    MissingConverter,
    CannotDelete,
    CannotRead,
    CannotWrite,
    CannotStart,       // could not be started, or crashed
    ExitCode,
    NoResult,
};

struct Outcome {
    Status status = Status::Done;
    QString path;
    int exitCode = 0;
    QString detail;    // the converter's own first error line, if any
};

// The message of a converter's error output that says what went wrong: the
// first that is not a warning (or the first warning when there is nothing
// else), its indented continuation lines joined to it, with the scratch
// input's name replaced by the user's file.
QString firstErrorLine(const QByteArray& errorOutput, const QString& scratchInput,
                       const QString& userInput);

// Runs a job. replaceOutput is asked only when the output exists; false
// keeps it. Whatever the outcome, the input stays as it was and only the
// scripts remain in the scratch folder.
Outcome convert(const Job& job, const std::function<bool()>& replaceOutput);

// The text that reports an outcome, and whether it is a check message
// (nothing was touched) rather than a result message.
QString message(const Outcome& outcome);
bool isCheck(const Outcome& outcome);

} // namespace hexconvert
