#include "asm/AssemblyRun.h"

#include "asm/OutputFiles.h"
#include "common/SameFile.h"
#include "common/SourceLayout.h"
#include "common/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace asmcore {

namespace runmsg {

QString errorsQuestion(std::int16_t errorCount)
{
    return QStringLiteral("汇编过程发现") + signedText(errorCount)
           + QStringLiteral("处错误。\r\n查看出错信息吗？");
}

QString successQuestion()
{
    return QStringLiteral("汇编成功，没有发现错误！\r\n仿真调试吗？");
}

} // namespace runmsg

namespace {

constexpr qsizetype ChunkSize = 1 << 16;

} // namespace

RunOutcome checkRunPaths(const QString& sourcePath, const QString& outputPath)
{
    CompanionPaths companions;
    if (!companionPaths(outputPath, companions))
        return {RunOutcome::End::Refused, runmsg::OutputTooShort.toString(),
                runmsg::TitleInfo.toString()};
    const QString candidates[] = {outputPath, companions.listing, companions.condensed,
                                  companions.error};
    for (const QString& p : candidates) {
        if (filepath::sameFile(p, sourcePath))
            return {RunOutcome::End::Refused, runmsg::OutputIsSource.toString(),
                    runmsg::TitleInfo.toString()};
    }
    return {RunOutcome::End::Completed, QString(), QString()};
}

namespace {

// Every end line ends with END or end, or is laid out as TAB 结束: a
// cheap first look before the end-line test itself.
bool mayEnd(const QString& raw, QStringView formatted)
{
    if (!raw.isEmpty()) {
        const char16_t last = raw.back().unicode();
        if (last == u'D' || last == u'd')
            return true;
    }
    return !formatted.isEmpty() && formatted.back() == u'束';
}

} // namespace

bool endsProgram(const QString& raw)
{
    // The laid-out text ends with 结束 only when the raw line does, blanks aside.
    qsizetype n = raw.size();
    while (n > 0 && raw[n - 1] == u' ')
        --n;
    if (!mayEnd(raw, QStringView(raw).left(n)))
        return false;
    return sourcelayout::isEndLine(raw);
}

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

bool NormalizeSource(const QString& path, QString* error)
{
    SourceLineReader reader;
    if (!reader.open(path)) {
        if (error)
            *error = QFile(path).errorString();
        return false;
    }
    QString raw;
    QString out;
    bool ended = false;
    while (!ended && reader.next(raw)) {
        if (isCanonicalLine(raw)) {
            out += raw;
            out += QLatin1String("\r\n");
            ended = mayEnd(raw, raw) && sourcelayout::isEndLine(raw, raw);
            continue;
        }
        const sourcelayout::FormattedLine fl = sourcelayout::FormatSourceLine(raw);
        switch (fl.kind) {
        case sourcelayout::LineKind::Dropped: break;
        case sourcelayout::LineKind::LabelAlone: out += fl.text; break;
        case sourcelayout::LineKind::Line:
            out += fl.text;
            out += QLatin1String("\r\n");
            break;
        }
        ended = mayEnd(raw, fl.text) && sourcelayout::isEndLine(raw, fl.text);
    }
    if (reader.failed()) {
        if (error)
            *error = QStringLiteral("read failure");
        return false;
    }
    reader.close();
    if (!ended)
        out += QLatin1String("\tEND\r\n");
    out += QLatin1String("\r\n");
    GbkEncoder encoder;
    return textfile::writeBytes(path, encoder.encode(out).toByteArray(), error);
}

// ---- SourceLineReader ----

SourceLineReader::SourceLineReader() : m_decoder("GBK", QStringConverter::Flag::Stateless) {}

bool SourceLineReader::open(const QString& path)
{
    close();
    m_file.setFileName(path);
    m_buffer.clear();
    m_pos = 0;
    m_eof = false;
    m_failed = false;
    return m_file.open(QIODevice::ReadOnly);
}

void SourceLineReader::close()
{
    if (m_file.isOpen())
        m_file.close();
}

bool SourceLineReader::fill()
{
    if (m_eof)
        return false;
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype had = m_buffer.size();
    m_buffer.resize(had + ChunkSize);
    const qint64 got = m_file.read(m_buffer.data() + had, ChunkSize);
    if (got < 0)
        m_failed = true;
    m_buffer.resize(had + qMax<qint64>(got, 0));
    if (got <= 0)
        m_eof = true;
    return got > 0;
}

bool SourceLineReader::next(QString& line)
{
    qsizetype from = m_pos;
    for (;;) {
        const qsizetype cr = m_buffer.indexOf('\r', from);
        if (cr >= 0 && (cr + 1 < m_buffer.size() || m_eof)) {
            const QByteArrayView bytes(m_buffer.constData() + m_pos, cr - m_pos);
            m_pos = cr + 1;
            if (m_pos < m_buffer.size() && m_buffer[m_pos] == '\n')
                ++m_pos;
            qsizetype ascii = 0;
            while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80)
                ++ascii;
            if (ascii == bytes.size()) {
                // GBK keeps ASCII as it is.
                line.resize(ascii);
                QChar* d = line.data();
                for (qsizetype i = 0; i < ascii; ++i)
                    d[i] = QChar(char16_t(bytes[i]));
            } else if (m_decoder.isValid()) {
                line.resize(m_decoder.requiredSpace(bytes.size()));
                QChar* end = m_decoder.appendToBuffer(line.data(), bytes);
                line.truncate(end - line.constData());
            } else {
                line = QString::fromLocal8Bit(bytes);
            }
            return true;
        }
        if (m_eof) {
            if (m_pos >= m_buffer.size())
                return false;
            // The last line has no line end.
            m_buffer.append('\r');
            from = m_buffer.size() - 1;
            continue;
        }
        // Resume where the search stopped (at a final CR, whose LF may follow).
        const qsizetype resume = (cr >= 0 ? cr : m_buffer.size()) - m_pos;
        fill();
        from = resume;
    }
}

bool SourceLineReader::atEnd()
{
    while (m_pos >= m_buffer.size()) {
        if (m_eof || !fill())
            return m_pos >= m_buffer.size();
    }
    return false;
}

QStringView firstWord(QStringView text)
{
    qsizetype start = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool stop = c == u';' || c == u'；';
        if (stop || c == u'\t' || c == u' ' || c == u',' || c == u'，') {
            if (start >= 0)
                return text.mid(start, i - start);
            if (stop)
                return {};
        } else if (start < 0) {
            start = i;
        }
    }
    return start >= 0 ? text.mid(start) : QStringView();
}

void trimUpper(const QString& raw, QString& out)
{
    qsizetype b = 0;
    qsizetype e = raw.size();
    while (b < e && raw[b] == u' ')
        ++b;
    while (e > b && raw[e - 1] == u' ')
        --e;
    out.resize(e - b);
    QChar* d = out.data();
    for (qsizetype i = b; i < e; ++i) {
        const QChar c = raw[i];
        *d++ = c.unicode() < 0x80 ? QChar(c.unicode() >= u'a' && c.unicode() <= u'z'
                                              ? c.unicode() - 32
                                              : c.unicode())
                                  : c.toUpper();
    }
}

int definePassOneLabel(AsmState& st, QStringView label)
{
    if (st.Labels.indexOf(label) >= 0) {
        st.Duplicates.append(label.toString());
        return -1;
    }
    if (st.Labels.full())
        throw PassOneLimit{runmsg::TooManyLabels};
    return st.Labels.append(label.toString(), st.PC);
}

void reportDuplicateUses(AsmState& st, QStringView label)
{
    for (int i = 0; i < st.Duplicates.count(); ++i) {
        if (st.Duplicates.name(i) == label)
            st.reportError(msg::DuplicateLabel);
    }
}

void writeErrorReportAndImage(const AsmState& st)
{
    if (!textfile::writeText(st.ErrorPath, errorReport(st.ErrorCount, st.ErrorText)))
        throw FileFailure();
    if (!writeCodeImage(st.OutputPath, st.CodeImage))
        throw FileFailure();
}

} // namespace asmcore
