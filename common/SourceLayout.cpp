/*
 * Rewrites assembler source into one canonical layout and writes it back. A raw line that
 * isCanonicalLine accepts is copied unchanged; any other line goes through FormatSourceLineInto.
 * Formatter joins the results with CR LF ends, leaves a LabelAlone line open for the next one, and
 * stops after the first line isEndLine accepts. FormatSourceFile reads and decodes the file, runs
 * formatSourceText over it and passes the result to writeSourceText, which calls prepareSourceText
 * and writes only when the GBK bytes differ from the old ones.
 */
#include "common/SourceLayout.h"

#include "common/TextFile.h"

namespace sourcelayout {
namespace {

const QChar Tab(u'\t');
const QChar Blank(u' ');

QString trimBlanks(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b) == Blank)
        ++b;
    while (e > b && s.at(e - 1) == Blank)
        --e;
    return s.mid(b, e - b);
}

} // namespace

// Writes straight into text's buffer through d, with e the write end and b the start of the kept
// text, then truncates and drops the first b characters once. Example, for letters that
// upperKeepingBytes returns unchanged: LOOP: MOV A ,B gives LOOP:\tMOV\tA\t,B.
LineKind FormatSourceLineInto(QStringView raw, QString& text)
{
    // Blanks at both ends go; TABs stay.
    qsizetype from = 0;
    qsizetype to = raw.size();
    while (from < to && raw[from] == Blank)
        ++from;
    while (to > from && raw[to - 1] == Blank)
        --to;
    const QStringView w = raw.mid(from, to - from);
    bool empty = true;
    for (const QChar c : w) {
        if (c != Tab && c != Blank) {
            empty = false;
            break;
        }
    }
    if (empty) {
        text.resize(0);
        return LineKind::Dropped;
    }

    // Every character gives at most two, and the line starts with a TAB; a
    // label colon drops that TAB, so the text begins at `b`.
    text.resize(2 * w.size() + 2);
    QChar* d = text.data();
    qsizetype b = 0;
    qsizetype e = 0;
    d[e++] = Tab;
    // Turns a run of blanks and TABs into one TAB; the e == b test keeps it from reading before
    // the kept text.
    const auto appendTab = [&] {
        if (e == b || d[e - 1] != Tab)
            d[e++] = Tab;
    };
    bool inComment = false;
    const qsizetype n = w.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && w[i] == Blank)
            ++i;
    };
    while (i < n) {
        QChar c = textfile::upperKeepingBytes(w[i++]);
        // A comma swallows the blanks after it, but blanks before it still give a TAB, as in A ,B.
        if (c == u',' || c == u'，') {
            c = u',';
            skipBlanks();
        } else if (c == u';' || c == u'；') {
            // From a semicolon on, the line is a comment: a colon is then kept as a plain
            // character and cannot make the line a LabelAlone.
            c = u';';
            skipBlanks();
            inComment = true;
        }
        if (c == u':' || c == u'：') {
            c = u':';
            if (!inComment) {
                skipBlanks();
                // A label colon moves the start past the opening TAB and drops a TAB just written,
                // so LOOP : and LOOP: both give LOOP: followed by a TAB.
                if (e > b && d[b] == Tab)
                    ++b;
                if (e > b && d[e - 1] == Tab)
                    --e;
                d[e++] = u':';
                d[e++] = Tab;
                continue;
            }
        }
        if (c == Blank || c == Tab) {
            skipBlanks();
            appendTab();
            continue;
        }
        if (c == u';')
            appendTab();
        d[e++] = c;
    }
    // Only a line ending in a label colon outside a comment loses its last TAB here; Formatter
    // then joins the next line to it.
    const bool labelAlone = !inComment && e - b >= 2 && d[e - 2] == u':' && d[e - 1] == Tab;
    if (labelAlone)
        --e;
    text.truncate(e);
    if (b > 0)
        text.remove(0, b);
    return labelAlone ? LineKind::LabelAlone : LineKind::Line;
}

FormattedLine FormatSourceLine(const QString& raw)
{
    FormattedLine out;
    out.kind = FormatSourceLineInto(raw, out.text);
    return out;
}

// Example: mov a,b gives \tmov\ta,b, and lp: nop gives lp:\tnop; blanks at both ends are trimmed
// first, so they add no TAB.
QString InstructionPattern(const QString& typed)
{
    const QString w = trimBlanks(typed);
    QString f(Tab);
    f.reserve(w.size() + 4);
    const qsizetype n = w.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && w.at(i) == Blank)
            ++i;
    };
    while (i < n) {
        QChar c = w.at(i++);
        if (c == u',' || c == u'，') {
            c = u',';
            skipBlanks();
        } else if (c == u';' || c == u'；') {
            c = u';';
            skipBlanks();
        } else if (c == u':' || c == u'：') {
            skipBlanks();
            if (!f.isEmpty())
                f.remove(0, 1);
            if (f.endsWith(Tab))
                f.chop(1);
            f += QLatin1String(":\t");
            continue;
        }
        if (c == Blank || c == Tab) {
            skipBlanks();
            if (!f.endsWith(Tab))
                f += Tab;
            continue;
        }
        f += c;
    }
    return f;
}

namespace {

// Every end line ends with END or end, or is laid out as TAB 结束: a cheap
// first look, since both passes ask it of every line.
bool mayEnd(QStringView raw, QStringView formatted)
{
    return (!raw.isEmpty() && (raw.back() == u'D' || raw.back() == u'd'))
           || (!formatted.isEmpty() && formatted.back() == u'束');
}

} // namespace

bool isEndLine(QStringView raw, QStringView formatted)
{
    if (!mayEnd(raw, formatted))
        return false;
    if (formatted == u"\t结束")
        return true;
    // The END statement never sits inside a comment: a comment that ends
    // with the word must not cut off the program after it.
    if (raw.contains(u';') || raw.contains(u'；'))
        return false;
    // The match is exact: END with trailing blanks, End or XEND does not end the program, while
    // END after a label or TAB, as in LOOP: END, does.
    if (raw == u"END" || raw == u"end")
        return true;
    return raw.endsWith(u" END") || raw.endsWith(u" end") || raw.endsWith(u"\tEND")
           || raw.endsWith(u"\tend");
}

bool isEndLine(QStringView raw)
{
    // The laid-out text ends with 结束 only when the raw line does, blanks aside.
    qsizetype n = raw.size();
    while (n > 0 && raw[n - 1] == Blank)
        --n;
    if (!mayEnd(raw, QStringView(raw).left(n)))
        return false;
    QString formatted;
    FormatSourceLineInto(raw, formatted);
    return isEndLine(raw, formatted);
}

// Rejects whatever the layout could change: blanks, which become TABs, lowercase letters,
// characters outside printable ASCII, doubled TABs, a semicolon not after a TAB, and a colon
// outside a comment beyond the label. LOOP:\tMOV\tA,B passes; \tmov\ta does not.
bool isCanonicalLine(QStringView raw)
{
    const qsizetype n = raw.size();
    qsizetype i = 0;
    if (n == 0)
        return false;
    if (raw[0] != u'\t') {
        // One label: plain characters, its colon and a TAB, then more text.
        while (i < n) {
            const char16_t c = raw[i].unicode();
            if (c == u':')
                break;
            if (c <= u' ' || c >= 0x7F || (c >= u'a' && c <= u'z') || c == u';' || c == u',')
                return false;
            ++i;
        }
        // The label needs a character before its colon, a TAB right after the colon and at least
        // one more character after that.
        if (i == 0 || i + 2 >= n || raw[i] != u':' || raw[i + 1] != u'\t')
            return false;
        ++i; // at the TAB
    }
    bool inComment = false;
    bool text = false;
    for (; i < n; ++i) {
        const char16_t c = raw[i].unicode();
        const char16_t before = i > 0 ? raw[i - 1].unicode() : u'\0';
        if (c == u'\t') {
            if (before == u'\t')
                return false;
            continue;
        }
        if (c <= u' ' || c >= 0x7F || (c >= u'a' && c <= u'z'))
            return false;
        if (c == u';') {
            if (before != u'\t')
                return false;
            inComment = true;
        } else if (c == u':' && !inComment) {
            return false;
        }
        text = true;
    }
    return text;
}

Formatter::Formatter(qsizetype sizeHint)
{
    // Leaves room for the TABs and CR LF ends the layout adds: a text of 8000 characters reserves
    // 9016.
    m_out.reserve(sizeHint + sizeHint / 8 + 16);
}

bool Formatter::add(const QString& raw)
{
    if (m_ended)
        return false;
    if (isCanonicalLine(raw)) {
        m_out += raw;
        m_out += QLatin1String("\r\n");
        m_ended = isEndLine(raw, raw);
        return !m_ended;
    }
    switch (FormatSourceLineInto(raw, m_line)) {
    case LineKind::Dropped: break;
    // A label alone gets no line end, so the next kept line follows it directly: LOOP: then \tNOP
    // give LOOP:\tNOP.
    case LineKind::LabelAlone: m_out += m_line; break;
    case LineKind::Line:
        m_out += m_line;
        m_out += QLatin1String("\r\n");
        break;
    }
    m_ended = isEndLine(raw, m_line);
    return !m_ended;
}

QString Formatter::finish()
{
    // After a label alone, this END completes that label's line, as in LOOP:\tEND.
    if (!m_ended)
        m_out += QLatin1String("\tEND\r\n");
    m_out += QLatin1String("\r\n");
    return std::move(m_out);
}

QString formatSourceText(const QString& text)
{
    Formatter formatter(text.size());
    for (const QString& raw : textfile::splitLines(text)) {
        if (!formatter.add(raw))
            break;
    }
    return formatter.finish();
}

Rewrite FormatSourceFile(const QString& path, QString* error)
{
    QByteArray bytes;
    if (!textfile::readBytes(path, bytes, error))
        return Rewrite::Failed;
    return writeSourceText(path, formatSourceText(textfile::decodeGbk(bytes)), &bytes, error);
}

Rewrite writeSourceText(const QString& path, const QString& formatted, const QByteArray* old,
                        QString* error)
{
    std::unique_ptr<textfile::AtomicFile> file;
    const Rewrite result = prepareSourceText(path, formatted, old, file, error);
    // Returns when preparation failed, when no write was needed (file stays null) or when the
    // commit worked; only a failed commit is reported here.
    if (result != Rewrite::Done || !file || file->commit())
        return result;
    if (error)
        *error = file->errorString();
    return Rewrite::Failed;
}

Rewrite prepareSourceText(const QString& path, const QString& formatted, const QByteArray* old,
                          std::unique_ptr<textfile::AtomicFile>& file, QString* error)
{
    file.reset();
    QByteArray bytes;
    if (!textfile::encodeGbkLossless(formatted, bytes)) {
        // Text read from a file always has its bytes; only typed text can
        // lack them, and its writer checks it first.
        if (error)
            *error = QStringLiteral("text has characters without a GBK code");
        return Rewrite::Failed;
    }
    // Same bytes: Done without opening a file, and file stays null.
    if (old && *old == bytes)
        return Rewrite::Done;
    file = std::make_unique<textfile::AtomicFile>(path);
    if (file->open() && file->write(bytes))
        return Rewrite::Done;
    if (error)
        *error = file->errorString();
    file.reset();
    return Rewrite::Failed;
}

} // namespace sourcelayout
