#include "asm/OutputFiles.h"

#include "asm/HexText.h"
#include "common/TextFile.h"

#include <cstring>

namespace asmcore {

namespace {

constexpr qsizetype CodeWidth = 8;
constexpr qsizetype FlushAt = 1 << 16;

void appendCrLf(QString& out)
{
    out += QLatin1String("\r\n");
}

void appendPadded(QString& out, QStringView code)
{
    out += code;
    for (qsizetype i = code.size(); i < CodeWidth; ++i)
        out += QLatin1Char(' ');
}

void appendNumberField(QString& out, std::int32_t lineNumber, QStringView source)
{
    // The number with a blank for its sign, without a temporary string.
    char16_t digits[16];
    int n = 0;
    std::int64_t v = lineNumber < 0 ? -std::int64_t(lineNumber) : lineNumber;
    do {
        digits[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v > 0);
    out += QLatin1Char('\t');
    out += QLatin1Char(lineNumber < 0 ? '-' : ' ');
    while (n > 0)
        out += QChar(digits[--n]);
    out += QLatin1Char('\t');
    out += source;
    appendCrLf(out);
}

} // namespace

QString companionPath(const QString& outputPath, QLatin1StringView ext)
{
    if (outputPath.size() < 3)
        return QString();
    return outputPath.left(outputPath.size() - 3) + ext;
}

bool companionPaths(const QString& outputPath, CompanionPaths& out)
{
    if (outputPath.size() < 3)
        return false;
    out.listing = companionPath(outputPath, QLatin1StringView("lst"));
    out.condensed = companionPath(outputPath, QLatin1StringView("lt"));
    out.error = companionPath(outputPath, QLatin1StringView("err"));
    return true;
}

QByteArray codeImageBytes(const std::vector<std::uint8_t>& code)
{
    if (code.empty())
        return QByteArray(1, '\0');
    std::size_t last = code.size() - 1;
    while (last > 0 && code[last] == 0)
        --last;
    return QByteArray(reinterpret_cast<const char*>(code.data()), qsizetype(last + 1));
}

void appendAddressField(QString& out, std::int32_t pc)
{
    out += QLatin1String("  ");
    appendHexpc(out, pc);
    out += QLatin1String("  ");
}

void appendListingLine(QString& out, QStringView field, QStringView code, std::int32_t pc,
                       std::int32_t lineNumber, QStringView source)
{
    out += field;
    appendPadded(out, code.left(CodeWidth));
    appendNumberField(out, lineNumber, source);
    for (qsizetype k = 1; k * CodeWidth < code.size(); ++k) {
        appendAddressField(out, pc + std::int32_t(4 * k));
        appendPadded(out, code.mid(k * CodeWidth, CodeWidth));
        appendCrLf(out);
    }
}

void appendCommentLine(QString& out, QStringView field, std::int32_t lineNumber,
                       QStringView source)
{
    out += field;
    appendNumberField(out, lineNumber, source);
}

void appendLabelList(QString& out, const LabelTable& labels)
{
    if (labels.count() == 0)
        return;
    out += QLatin1String("\r\n\r\n");
    out += LabelListHeading;
    out += QLatin1String("\r\n\r\n");
    QString value;
    for (int i = 0; i < labels.count(); ++i) {
        value.clear();
        appendHexpc(value, labels.value(i)); // aborts before the line is begun
        out += QLatin1String("  ");
        out += labels.name(i);
        out += QLatin1Char('\t');
        out += value;
        appendCrLf(out);
    }
}

void appendDuplicateList(QString& out, const DuplicateLabelList& duplicates)
{
    if (duplicates.count() == 0)
        return;
    out += QLatin1String("\r\n\r\n");
    out += DuplicateListHeading;
    out += QLatin1String("\r\n\r\n");
    for (int i = 0; i < duplicates.count(); ++i) {
        out += QLatin1String("  ");
        out += duplicates.name(i);
        appendCrLf(out);
    }
}

QString errorReport(std::int16_t errorCount, const QString& errorText)
{
    if (errorCount == 0)
        return QStringLiteral("    汇编成功，没有发现错误！\r\n");
    return QStringLiteral("    汇编过程发现") + signedText(errorCount) + QStringLiteral("处错误。\r\n\r\n")
           + errorText + QStringLiteral("\r\n");
}

// ---- GbkFileWriter ----

bool GbkFileWriter::open(const QString& path)
{
    m_file = std::make_unique<textfile::AtomicFile>(path, textfile::AtomicFile::Kind::Output);
    m_used = 0;
    if (m_buffer.size() < FlushAt * 2)
        m_buffer.resize(FlushAt * 2);
    return m_file->open();
}

void GbkFileWriter::append(QStringView text)
{
    m_used = textfile::appendEncodedGbk(text, m_buffer, m_used);
    if (m_used >= FlushAt)
        flush();
}

void GbkFileWriter::appendEncoded(const char* bytes, qsizetype size)
{
    if (m_buffer.size() < m_used + size)
        m_buffer.resize(qMax(m_used + size, m_buffer.size() * 2));
    std::memcpy(m_buffer.data() + m_used, bytes, size_t(size));
    m_used += size;
    if (m_used >= FlushAt)
        flush();
}

bool GbkFileWriter::flush()
{
    if (!m_file)
        return false;
    if (m_used > 0) {
        m_file->write(QByteArrayView(m_buffer.constData(), m_used));
        m_used = 0;
    }
    return !m_file->failed();
}

// ---- GbkEncoder ----

QByteArrayView GbkEncoder::encode(QStringView text)
{
    const qsizetype n = textfile::appendEncodedGbk(text, m_buffer, 0);
    return QByteArrayView(m_buffer.constData(), n);
}

} // namespace asmcore
