/*
 * Builds the text and bytes of an assembly run's output files and writes them out. Listing lines
 * are appended straight into a QString: appendLine reserves a worst-case size, the put helpers
 * write characters through a raw pointer, and the string is then cut back to what was written. The
 * label and duplicate lists follow the listing lines, and errorReport gives the .err text.
 * GbkFileWriter encodes text to GBK and hands it to an atomic file in blocks of about FlushAt
 * bytes.
 */
#include "asm/OutputFiles.h"

#include "asm/HexText.h"
#include "common/TextFile.h"

#include <cstring>

namespace asmcore {

namespace {

// Characters of code shown on one listing line; a longer code goes on further lines.
constexpr qsizetype CodeWidth = 8;
// Buffered bytes at which GbkFileWriter hands its buffer to the file; open sizes the buffer to
// twice this.
constexpr qsizetype FlushAt = 1 << 16;

void appendCrLf(QString& out)
{
    out += QLatin1String("\r\n");
}

// Room for n more characters at the end of out; returns where they go.
char16_t* grow(QString& out, qsizetype n)
{
    const qsizetype at = out.size();
    // The returned pointer is valid only until out is resized again, so each caller writes through
    // it before appending anything else.
    out.resize(at + n);
    return reinterpret_cast<char16_t*>(out.data()) + at;
}

char16_t* put(char16_t* d, QStringView s)
{
    // Copies UTF-16 units with no terminator; the caller must already have grown the string by at
    // least s.size().
    std::memcpy(d, s.utf16(), size_t(s.size()) * sizeof(char16_t));
    return d + s.size();
}

// The code padded with blanks to CodeWidth.
char16_t* putPadded(char16_t* d, QStringView code)
{
    d = put(d, code);
    // A code of CodeWidth or more characters gets no blanks; callers pass at most CodeWidth
    // characters.
    for (qsizetype i = code.size(); i < CodeWidth; ++i)
        *d++ = u' ';
    return d;
}

// TAB, the number with a blank for its sign, TAB, the source and CR LF.
qsizetype numberFieldSize(QStringView source)
{
    // Eleven places hold the ten digits of the largest int32 magnitude with one to spare, so
    // putNumberField never writes past this bound.
    return 1 + 1 + 11 + 1 + source.size() + 2;
}

char16_t* putNumberField(char16_t* d, std::int32_t lineNumber, QStringView source)
{
    char16_t digits[16];
    int n = 0;
    // Widened to 64 bits so negating the most negative int32 cannot overflow. Digits are collected
    // least significant first and written back reversed: 42 is stored as '2','4' and written as "
    // 42"; -7 is written as "-7".
    std::int64_t v = lineNumber < 0 ? -std::int64_t(lineNumber) : lineNumber;
    do {
        digits[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v > 0);
    *d++ = u'\t';
    *d++ = lineNumber < 0 ? u'-' : u' ';
    while (n > 0)
        *d++ = digits[--n];
    *d++ = u'\t';
    d = put(d, source);
    *d++ = u'\r';
    *d++ = u'\n';
    return d;
}

// Appends a line whose size is at most `most`, written by f from a pointer
// to its first character, and keeps only what f wrote.
template <typename F>
void appendLine(QString& out, qsizetype most, F f)
{
    const qsizetype at = out.size();
    // f must write no more than most characters; the truncate then drops the unused tail, so no
    // reserved character is left in out.
    char16_t* start = grow(out, most);
    char16_t* end = f(start);
    out.truncate(at + (end - start));
}

} // namespace

QString companionPath(const QString& outputPath, QLatin1StringView ext)
{
    // For "TEST.BIN" the last three characters go, leaving "TEST.", and ext is added: "TEST.lst".
    if (outputPath.size() < 3)
        return QString();
    return outputPath.left(outputPath.size() - 3) + ext;
}

bool companionPaths(const QString& outputPath, CompanionPaths& out)
{
    // On a short path out is left as it was.
    if (outputPath.size() < 3)
        return false;
    out.listing = companionPath(outputPath, QLatin1StringView("lst"));
    out.condensed = companionPath(outputPath, QLatin1StringView("lt"));
    out.error = companionPath(outputPath, QLatin1StringView("err"));
    return true;
}

QByteArray codeImageBytes(const std::vector<std::uint8_t>& code)
{
    // An empty vector still gives a one-byte file.
    if (code.empty())
        return QByteArray(1, '\0');
    // Most of the 64 KB is zeros above the program: skipped a word at a time.
    std::size_t end = code.size();
    // Steps back eight bytes at a time while the word is zero, using memcpy so the read needs no
    // alignment; then last walks back byte by byte to the last non-zero one. If every byte is
    // zero, last ends at 0 and code[0], itself a zero, is the one byte kept.
    while (end >= 8) {
        std::uint64_t w;
        std::memcpy(&w, code.data() + end - 8, 8);
        if (w != 0)
            break;
        end -= 8;
    }
    std::size_t last = end > 0 ? end - 1 : 0;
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
    // Example: code "12345678AB" puts "12345678" on the main line; k = 1 writes "AB" padded to
    // eight, at pc + 4; k = 2 stops because 16 is not below 10. A code of exactly eight
    // characters, or an empty one, gives a single line.
    const QStringView first = code.left(CodeWidth);
    appendLine(out, field.size() + CodeWidth + numberFieldSize(source), [&](char16_t* d) {
        d = put(d, field);
        d = putPadded(d, first);
        return putNumberField(d, lineNumber, source);
    });
    for (qsizetype k = 1; k * CodeWidth < code.size(); ++k) {
        // The address field is appended between the two appendLine calls, which is why each
        // appendLine takes a fresh pointer from grow.
        appendAddressField(out, pc + std::int32_t(4 * k));
        appendLine(out, CodeWidth + 2, [&](char16_t* d) {
            d = putPadded(d, code.mid(k * CodeWidth, CodeWidth));
            *d++ = u'\r';
            *d++ = u'\n';
            return d;
        });
    }
}

void appendCommentLine(QString& out, QStringView field, std::int32_t lineNumber,
                       QStringView source)
{
    // No code column: the number field follows the address field directly.
    appendLine(out, field.size() + numberFieldSize(source), [&](char16_t* d) {
        d = put(d, field);
        return putNumberField(d, lineNumber, source);
    });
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
        // Each row is two blanks, the name, a TAB and the hex value, then CR LF.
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
    // Replacing m_file drops a previous AtomicFile that was never committed; m_used is reset so
    // unflushed bytes from an earlier file never reach the new one.
    m_file = std::make_unique<textfile::AtomicFile>(path, textfile::AtomicFile::Kind::Output);
    m_used = 0;
    // open only enlarges the buffer, so its capacity is kept from file to file.
    if (m_buffer.size() < FlushAt * 2)
        m_buffer.resize(FlushAt * 2);
    return m_file->open();
}

void GbkFileWriter::append(QStringView text)
{
    // appendEncodedGbk writes after m_used and returns the new count; a flush follows as soon as
    // FlushAt is reached, so blocks handed to the file are about that size.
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
    // Before open there is no file, and flush reports failure.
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
    // Encoding always starts at offset 0, which is why the next call overwrites the bytes of the
    // previous view.
    const qsizetype n = textfile::appendEncodedGbk(text, m_buffer, 0);
    return QByteArrayView(m_buffer.constData(), n);
}

} // namespace asmcore
