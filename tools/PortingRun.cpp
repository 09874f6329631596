/*
 * Carries one port from the input file to the output file and its report. portAndWriteOutput
 * derives the report path and sets m_report, so writeReport is meaningful only after it returns
 * Ported. On success, the raw entries in the state are replaced by the whole report text, and
 * writeReport later writes that text.
 */
#include "tools/PortingRun.h"

#include "common/ErrorLine.h"
#include "common/SameFile.h"
#include "common/TextFile.h"

namespace porting {

bool reportPathFor(const QString& outputPath, QString& reportPath)
{
    if (outputPath.size() < 3)
        return false;
    // Only the last three characters are cut, whatever they are. Example: "prog.asm" gives
    // "prog.err", and "prog" gives "perr".
    reportPath = outputPath.left(outputPath.size() - 3) + QLatin1String("err");
    return true;
}

QString reportText(std::int16_t problemCount, QStringView entries)
{
    if (problemCount == 0)
        return QStringLiteral("    转换成功，没有发现问题！");
    QString text = QStringLiteral("    转换过程发现") + errorreport::signedText(problemCount)
                   + QStringLiteral("处不能转换。\r\n\r\n");
    text += entries;
    return text;
}

QString summaryQuestion(std::int16_t problemCount)
{
    if (problemCount == 0)
        return QStringLiteral("转换成功，没有发现问题！\r\n打开转换后程序吗？");
    return QStringLiteral("转换过程发现") + errorreport::signedText(problemCount)
           + QStringLiteral("处不能转换。\r\n打开转换后的程序吗？");
}

PortRun::PortRun(QString inputPath, QString outputPath)
    : m_input(std::move(inputPath)), m_output(std::move(outputPath))
{
}

PortRun::Outcome PortRun::portAndWriteOutput()
{
    m_state.reset();
    if (!reportPathFor(m_output, m_report))
        return Outcome::Failed;
    // The report is written after the answer and would replace the source
    // or the ported text.
    if (filepath::sameFile(m_report, m_output) || filepath::sameFile(m_report, m_input))
        return Outcome::ReportClash;

    QStringList lines;
    if (!textfile::readLines(m_input, lines))
        return Outcome::Failed;
    QString output;
    try {
        // A PortAbort thrown by AddPortProblem arrives before the output is written, so the output
        // file stays as it was.
        output = portLines(m_state, lines);
    } catch (const PortAbort&) {
        return Outcome::Failed;
    }
    output += QLatin1String("\r\n");
    if (!textfile::writeText(m_output, output))
        return Outcome::Failed;
    // From here on, PortReportText holds the full report rather than the raw entries, which
    // matters to anyone reading state().
    m_state.PortReportText = reportText(m_state.PortProblemCount, m_state.PortReportText);
    return Outcome::Ported;
}

bool PortRun::writeReport()
{
    return textfile::writeText(m_report, m_state.PortReportText + QLatin1String("\r\n"));
}

} // namespace porting
