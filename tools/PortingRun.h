#pragma once
// One porting run over files: the source read as GBK, ported, the output
// written, the summary question, then (after the user's answer) the
// report beside the output.

#include "tools/Porting.h"

#include <QString>
#include <QStringView>

namespace porting {

namespace portmsg {
inline constexpr QStringView Title = u"编译信息";
inline constexpr QStringView Failed = u"转换失败，可能存在有不可识别的语句！";
inline constexpr QStringView ReportClash = u"移植报告文件不能与待移植的文件或移植后的文件相同！";
} // namespace portmsg

// The report beside the output: the output path without its last three
// characters, plus "err". False for a path of fewer than three characters.
bool reportPathFor(const QString& outputPath, QString& reportPath);

// The whole report text (without the file's final CR LF): the summary line,
// and with entries an empty line and the entries.
QString reportText(std::int16_t problemCount, QStringView entries);

// The text of the summary box.
QString summaryQuestion(std::int16_t problemCount);

class PortRun {
public:
    enum class Outcome {
        Ported,      // output written; ask the summary question next
        ReportClash, // the report would name the input or the output; nothing written
        Failed,      // nothing written
    };

    PortRun(QString inputPath, QString outputPath);

    // Forms the report name, reads and ports the source, and replaces the
    // output file with the ported text.
    Outcome portAndWriteOutput();

    // After portAndWriteOutput gave Ported.
    QString question() const { return summaryQuestion(m_state.PortProblemCount); }
    // Replaces the report file. False when it could not be written.
    bool writeReport();

    const PortState& state() const { return m_state; }
    const QString& outputPath() const { return m_output; }
    const QString& reportPath() const { return m_report; }

private:
    QString m_input;
    QString m_output;
    QString m_report;
    PortState m_state;
};

} // namespace porting
