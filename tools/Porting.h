#pragma once
// MCS-48 to MCS-51 source porting: the state of one run, the report
// entries, the operand splitters the rules use, and the line scanner that
// cuts each source line into label, mnemonic and operand text.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <stdexcept>

namespace porting {

// The 32,768th report entry: the problem count is 16-bit, so the run fails.
class PortAbort : public std::runtime_error {
public:
    PortAbort() : std::runtime_error("porting report count overflow") {}
};

// Reasons of the report entries.
namespace reason {
inline constexpr QStringView Operand = u"操作数错误";
inline constexpr QStringView Expander8243 = u"对8243扩展芯片的操作";
inline constexpr QStringView ProgramCounter = u"对程序指针PC的操作";
inline constexpr QStringView NoF1 = u"MCS51无F1标志";
inline constexpr QStringView UnknownF1 = u"无法确定F1标志";
inline constexpr QStringView NoSuchFunction = u"MCS51无此功能";
inline constexpr QStringView Opcode = u"操作码错误 "; // ends with a blank
inline constexpr QStringView TooManyOperands = u"操作数过多";
// Statements that port but no longer do the same on an MCS-51: what the
// user must check.
inline constexpr QStringView TableInPage3 = u"MOVP3未转换，请改用MOVC A,@A+DPTR查第3页的表格";
inline constexpr QStringView ReturnRestoresNothing = u"RETR改为RETI，寄存器区和标志不会恢复";
inline constexpr QStringView TimerVector = u"8048定时器中断入口0007H，MCS51定时器0中断入口为000BH";
inline constexpr QStringView Bank1OnStack = u"SEL RB1改为SETB RS0，寄存器区1(08H-0FH)与复位后的堆栈重叠，请设置SP";
inline constexpr QStringView PswBits = u"8048与MCS51的PSW各位含义不同(8048低3位为堆栈指针)，请检查";
} // namespace reason

// The four banner lines that open every ported source.
extern const QStringView Banner[4];

struct PortState {
    QString PortRawLine;                // the source line last read, as read
    std::int32_t PortLineNumber = 0;    // non-blank lines read so far
    QString PortOperand1;
    QString PortOperand2;
    std::int16_t PortProblemCount = 0;  // report entries; at most 32,767
    QString PortReportText;             // the entries, each + CR LF

    // A fresh run: count, report, line number and raw line cleared.
    void reset();

    // One report entry: " n" TAB "第 m行" TAB reason CR LF. Throws PortAbort
    // for the 32,768th.
    void AddPortProblem(QStringView reason);

    // Operand splitters: PortOperand1 (and PortOperand2) from the operand
    // text; a surplus operand adds "操作数过多" once.
    void ParseOneOperand(QStringView text);
    void ParseTwoOperands(QStringView text);

private:
    void parseOperands(QStringView text, int room);
};

// True when the line ends the run: its last four characters are TAB "END"
// or TAB "end".
bool endsRun(QStringView rawLine);

// Ports one source line that has been read into st.PortRawLine: counts it
// and appends what it becomes to output (each line + CR LF). Blank lines are
// neither counted nor written.
void portLine(PortState& st, QString& output);

// Ports a whole source: the banner, then the lines up to the end of the
// input or the line that ends the run. Returns the output text (each line
// + CR LF); the report entries are left in st. Throws PortAbort.
QString portLines(PortState& st, const QStringList& lines);

} // namespace porting
