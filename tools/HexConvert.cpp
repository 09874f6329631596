/*
 * Converts between hex files and raw images by running a converter shell script through /bin/sh.
 * convert first refuses jobs that would touch the converter's own files and checks for the folder
 * and script. It then copies the input under a fixed scratch name and runs the script. It removes
 * the scratch files and only then writes the result over the user's output. The scratch names swap
 * roles with the direction: hex to bin reads ls.hex and writes ls.bin, and bin to hex is the
 * reverse. message and isCheck turn the returned Outcome into text for the dialog.
 */
#include "tools/HexConvert.h"

#include "platform/Process.h"
#include "tools/ImageIo.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace hexconvert {
namespace {

// Exists, or is a link that leads nowhere.
bool present(const QString& path)
{
    const QFileInfo fi(path);
    // exists() follows a link, so a link that leads nowhere counts only through isSymLink.
    return fi.exists() || fi.isSymLink();
}

QString scratchIn(const Job& job)
{
    // scratchDir ends with a separator, so plain joining works; for hex to bin this gives
    // scratchDir plus "ls.hex".
    return job.scratchDir + QString::fromLatin1(job.direction == Direction::HexToBin ? ScratchHex
                                                                                    : ScratchBin);
}

QString scratchOut(const Job& job)
{
    return job.scratchDir + QString::fromLatin1(job.direction == Direction::HexToBin ? ScratchBin
                                                                                     : ScratchHex);
}

QString script(const Job& job)
{
    return job.scratchDir +
           QString::fromLatin1(job.direction == Direction::HexToBin ? HexScript : BinScript);
}

// The scratch copy of the input: no atomic replacement needed, a failed
// write is removed.
bool writeScratch(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() &&
        f.flush()) {
        f.close();
        if (f.error() == QFileDevice::NoError)
            return true;
    }
    f.close();
    // A failed copy is removed, so no partial input stays in the scratch folder.
    QFile::remove(path);
    return false;
}

Outcome fail(Status status, const QString& path = QString())
{
    return {status, path, 0};
}

} // namespace

QString program()
{
    return QStringLiteral("/bin/sh");
}

QStringList arguments(const Job& job)
{
    // The order is script, scratch folder, scratch input, scratch output, then format and fill or
    // the start text. Each reaches the script as its own positional parameter.
    QStringList args{script(job), job.scratchDir, scratchIn(job), scratchOut(job)};
    if (job.direction == Direction::HexToBin)
        args << job.format << job.fill;
    else
        args << job.start;
    return args;
}

QString firstErrorLine(const QByteArray& errorOutput, const QString& scratchInput,
                       const QString& userInput)
{
    // srec_cat wraps a long message onto indented lines: they are joined
    // back to the line they continue.
    QStringList messages;
    // open says a message is in progress that an indented line may continue, and a blank line ends
    // it. "error: x" followed by "   y" becomes "error: x y".
    bool open = false;
    for (const QString& raw : QString::fromUtf8(errorOutput).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            open = false;
        } else if (open && raw.at(0).isSpace()) {
            messages.last() += QLatin1Char(' ') + line;
        } else {
            messages << line;
            open = true;
        }
    }
    QString first;
    for (const QString& m : std::as_const(messages)) {
        if (!m.contains(u"warning:", Qt::CaseInsensitive)) {
            first = m;
            break;
        }
    }
    // When there are only warnings, the first warning is used; when there are no messages at all,
    // the result is empty.
    if (first.isEmpty() && !messages.isEmpty())
        first = messages.first();
    // The user knows the file by its own name, not by the scratch copy's.
    if (!scratchInput.isEmpty())
        first.replace(scratchInput, userInput);
    return first;
}

Outcome convert(const Job& job, const std::function<bool()>& replaceOutput)
{
    // srec_cat has no reader for it: said before anything is touched.
    if (job.direction == Direction::HexToBin && job.format == u"d")
        return fail(Status::Unsupported);
    // The converter's own files are never the user's: refused before
    // anything is touched.
    for (const QString& user : {job.input, job.output}) {
        for (const char* name :
             {ScratchHex, ScratchBin, ScratchTemp, ScratchTemp2, HexScript, BinScript}) {
            // Both paths are checked against all six names, with letter case ignored; an empty
            // path never matches.
            if (imagetools::sameFile(user, job.scratchDir + QString::fromLatin1(name)))
                return fail(Status::ScratchFile, user);
        }
    }
    if (!QFileInfo(job.scratchDir).isDir())
        return fail(Status::MissingConverter, job.scratchDir);
    if (!QFileInfo(script(job)).isFile())
        return fail(Status::MissingConverter, script(job));

    QByteArray input;
    if (!imagetools::readWhole(job.input, input))
        return fail(Status::CannotRead, job.input);

    const QString in = scratchIn(job);
    const QString out = scratchOut(job);
    // Left by an interrupted run.
    for (const QString& stale : {job.scratchDir + QString::fromLatin1(ScratchBin),
                                 job.scratchDir + QString::fromLatin1(ScratchHex)}) {
        // Both names are cleared in either direction, so a leftover file cannot be taken for this
        // run's result at the isFile check below.
        if (present(stale) && !QFile::remove(stale))
            return fail(Status::CannotDelete, stale);
    }
    if (!writeScratch(in, input))
        return fail(Status::CannotWrite, in);
    input.clear();

    const platform::RunResult ran = platform::runProgramWithErrors(program(), arguments(job));
    // The scratch input is removed as soon as the run ends, whatever the outcome.
    QFile::remove(in);
    const QString detail = firstErrorLine(ran.errorOutput, in, job.input);
    if (ran.exitCode != 0) {
        if (present(out))
            QFile::remove(out);
        // A negative exit code means the script did not start or crashed, so no converter detail
        // is attached.
        if (ran.exitCode < 0)
            return fail(Status::CannotStart);
        return {Status::ExitCode, QString(), ran.exitCode, detail};
    }
    // An exit code of 0 with no regular result file still fails, and any error text is kept.
    if (!QFileInfo(out).isFile()) {
        if (present(out))
            QFile::remove(out);
        return {Status::NoResult, QString(), 0, detail};
    }
    QByteArray result;
    const bool read = imagetools::readWhole(out, result);
    // The scratch output is removed whether or not it could be read.
    QFile::remove(out);
    if (!read)
        return fail(Status::CannotRead, out);

    // replaceOutput is asked only when the output exists, and a No answer returns Done with the
    // old file kept.
    if (present(job.output) && !replaceOutput())
        return {};
    if (!imagetools::writeWhole(job.output, result))
        return fail(Status::CannotWrite, job.output);
    return {};
}

namespace {

// A converter failure, with the converter's own word on it when it said one.
QString converterFailure(const QString& text, const Outcome& outcome)
{
    // The converter's line goes below the main text after a CR LF.
    return outcome.detail.isEmpty() ? text : text + QStringLiteral("\r\n") + outcome.detail;
}

} // namespace

QString message(const Outcome& outcome)
{
    switch (outcome.status) {
    case Status::Done: return QStringLiteral("转换完成！");
    case Status::Unsupported: return QStringLiteral("转换程序不支持 DMD16 HEX 格式！");
    case Status::ScratchFile: return QStringLiteral("不能使用转换程序的临时文件：") + outcome.path;
    case Status::MissingConverter: return QStringLiteral("找不到转换程序：") + outcome.path;
    case Status::CannotDelete: return QStringLiteral("无法删除文件：") + outcome.path;
    case Status::CannotRead: return imagetools::failureText(imagetools::FileFailure::read(outcome.path));
    case Status::CannotWrite:
        return imagetools::failureText(imagetools::FileFailure::write(outcome.path));
    case Status::CannotStart: return QStringLiteral("转换失败：转换程序无法运行。");
    case Status::ExitCode:
        return converterFailure(QStringLiteral("转换失败：转换程序的退出码为 %1。").arg(outcome.exitCode),
                                outcome);
    case Status::NoResult:
        return converterFailure(QStringLiteral("转换失败：转换程序没有生成结果文件。"), outcome);
    }
    return {};
}

bool isCheck(const Outcome& outcome)
{
    // Only these two statuses are check messages; all others, MissingConverter included, are
    // reported as results.
    return outcome.status == Status::ScratchFile || outcome.status == Status::Unsupported;
}

} // namespace hexconvert
