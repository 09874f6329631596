/*
 * Drives a port over a whole source. portLines resets the state, writes the banner, and hands each
 * line to portLine until a line that ends the run has been ported. portLine upper-cases the line,
 * cuts off the label and mnemonic, asks yz48 for the translation and writes the result. The rules
 * and the splitters share one PortState for the raw line, the line number, the operands and the
 * report. AddPortProblem throws PortAbort once the 16-bit count would overflow.
 */
#include "tools/Porting.h"

#include "common/ErrorLine.h"
#include "common/GbkCodec.h"
#include "tools/PortRules48.h"

#include <limits>

namespace porting {

const QStringView Banner[4] = {u";由MCS48源程序转换得MCS51程序", u";Tessaly", u";Corvane",
                               u";Ildmar"};

namespace {

constexpr QLatin1String CrLf("\r\n");

bool isCommentMark(QChar c)
{
    return c == u';' || c == u'；';
}

// Index of the first character at or after i that is not a space.
qsizetype skipSpaces(QStringView s, qsizetype i)
{
    while (i < s.size() && s[i] == u' ')
        ++i;
    return i;
}

QStringView trimSpaces(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b);
}

void write(QString& output, QStringView text)
{
    output += text;
    output += CrLf;
}

} // namespace

void PortState::reset()
{
    PortRawLine.clear();
    PortLineNumber = 0;
    PortOperand1.clear();
    PortOperand2.clear();
    PortProblemCount = 0;
    PortReportText.clear();
}

void PortState::AddPortProblem(QStringView reason)
{
    // The test comes before the increment, so the count never wraps. The throw abandons the whole
    // run.
    if (PortProblemCount == std::numeric_limits<std::int16_t>::max())
        throw PortAbort();
    ++PortProblemCount;
    // Each entry carries the line number of the line being ported at the time.
    PortReportText += errorreport::ErrorLine(PortProblemCount, PortLineNumber, reason);
    PortReportText += CrLf;
}

void PortState::ParseOneOperand(QStringView text)
{
    parseOperands(text, 1);
}

void PortState::ParseTwoOperands(QStringView text)
{
    parseOperands(text, 2);
}

void PortState::parseOperands(QStringView text, int room)
{
    PortOperand1.clear();
    PortOperand2.clear();
    int taken = 0;
    QString token;
    // False when there is no room left for the token (reported).
    auto store = [&] {
        if (taken == room) {
            AddPortProblem(reason::TooManyOperands);
            return false;
        }
        (taken++ == 0 ? PortOperand1 : PortOperand2) = token;
        return true;
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i++];
        if (isCommentMark(c))
            break;
        // The full-width comma separates only where two operands are expected. Empty tokens
        // between separators are dropped, so "A,,B" gives "A" and "B". Example: "A,B,C" with room
        // 2 stores "A" and "B", and "C" adds one TooManyOperands entry before the scan stops.
        if (c == u' ' || c == u'\t' || c == u',' || (room == 2 && c == u'，')) {
            // Only spaces are skipped here. A following TAB comes back through this branch with an
            // empty token.
            i = skipSpaces(text, i);
            if (!token.isEmpty()) {
                const bool stored = store();
                token.clear();
                if (!stored)
                    break;
            }
            continue;
        }
        token += c;
    }
    if (!token.isEmpty())
        store();
}

bool endsRun(QStringView rawLine)
{
    return rawLine.endsWith(u"\tEND") || rawLine.endsWith(u"\tend");
}

void portLine(PortState& st, QString& output)
{
    const QString work = textfile::upperKeepingBytes(trimSpaces(st.PortRawLine));
    if (work.isEmpty())
        return;
    ++st.PortLineNumber;

    QString label;   // "NAME:" TAB once a label has been met
    QString word;    // characters collected since the last label or blank
    bool comment = false;
    qsizetype i = 0;
    while (i < work.size()) {
        const QChar c = work[i];
        if (isCommentMark(c)) {
            comment = true; // finish A with an empty result: the line as read
            break;
        }
        if (c == u':' || c == u'：') {
            // A later colon replaces the label. Example: "LOOP: DJNZ R2,LOOP" gives the label
            // "LOOP:" TAB and the mnemonic "DJNZ".
            label = word + QLatin1String(":\t");
            word.clear();
            i = skipSpaces(work, i + 1);
            continue;
        }
        if (c == u' ' || c == u'\t') {
            i = skipSpaces(work, i + 1);
            if (word.isEmpty())
                continue; // blanks or TABs in front of the statement
            // Operands come from the upper-cased text, so an appended operand is in upper case. A
            // replaced line loses its own spacing and gets the label, or a TAB, in front.
            const QString result = yz48(st, word, QStringView(work).mid(i));
            if (result.isEmpty())
                write(output, st.PortRawLine);
            else
                write(output, (label.isEmpty() ? QStringLiteral("\t") : label) + result);
            return;
        }
        word += c;
        ++i;
    }
    // The end of the text, then finish A: no TAB in front of a result here.
    if (!comment && !word.isEmpty()) {
        const QString result = yz48(st, word, QStringView());
        if (result.isEmpty())
            write(output, st.PortRawLine);
        else
            write(output, label + result);
        return;
    }
    // A line that only carries blanks and TABs reaches here with no label and no comment, and
    // writes nothing.
    if (comment || !label.isEmpty())
        write(output, st.PortRawLine); // a comment, or a label standing alone
}

QString portLines(PortState& st, const QStringList& lines)
{
    st.reset();
    QString output;
    // The size is only a capacity hint: the input length plus room for the banner and the line
    // ends.
    qsizetype size = 64;
    for (const QString& l : lines)
        size += l.size() + 8;
    output.reserve(size);
    for (QStringView b : Banner)
        write(output, b);
    for (const QString& line : lines) {
        // The test is on the line already ported, so the END line itself is written before the
        // loop stops. reset clears PortRawLine, so the first line is always read.
        if (endsRun(st.PortRawLine))
            break;
        st.PortRawLine = line;
        portLine(st, output);
    }
    return output;
}

} // namespace porting
