/*
 * Holds what the MCS-48 and MCS-51 runs share. This covers the outcome messages, the output-path
 * checks, and the source rewrite that may run in the background. It also includes the per-line
 * helpers for words and upper case, label bookkeeping across both passes, and the final commit of
 * all four output files. SourceRewrite is used in a set order: prepare() lays out the text,
 * commit() starts replacing the file asynchronously, and wait() joins it. Pass lines are read from
 * rewrite.text().
 */
#include "asm/AssemblyRun.h"

#include "asm/OutputFiles.h"
#include "common/SameFile.h"
#include "common/SourceLayout.h"
#include "common/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace asmcore {

namespace runmsg {

// signedText turns the int16 count into the number shown in the question.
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

// Refuses, without touching any file, a run whose outputs cannot be named or whose outputs
// coincide with the source or with each other.
RunOutcome checkRunPaths(const QString& sourcePath, const QString& outputPath)
{
    CompanionPaths companions;
    if (!companionPaths(outputPath, companions))
        return {RunOutcome::End::Refused, runmsg::OutputTooShort.toString(),
                runmsg::TitleInfo.toString()};
    // In the order they are replaced.
    const QString written[] = {companions.listing, companions.condensed, companions.error,
                               outputPath};
    // Each output, including the code image, is compared with the source; filepath::sameFile
    // decides what counts as the same file.
    for (const QString& p : written) {
        if (filepath::sameFile(p, sourcePath))
            return {RunOutcome::End::Refused, runmsg::OutputIsSource.toString(),
                    runmsg::TitleInfo.toString()};
    }
    // No two outputs may be one file: an output named x.lst or x.err would
    // lose the listing or the report to the image, and links between them
    // are refused alike. The one replaced later is named.
    for (std::size_t later = 1; later < std::size(written); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (filepath::sameFile(written[later], written[earlier]))
                return {RunOutcome::End::Refused, runmsg::CannotWrite.toString() + written[later],
                        runmsg::TitleInfo.toString()};
        }
    }
    return {RunOutcome::End::Completed, QString(), QString()};
}

namespace {

// Reads and lays out the source; `file`, when the layout changes it, holds
// the new text ready to replace it.
sourcelayout::Rewrite prepareSource(const QString& path, QString& text,
                                    std::unique_ptr<textfile::AtomicFile>& file, QString* error)
{
    using sourcelayout::Rewrite;
    QByteArray bytes;
    if (!textfile::readBytes(path, bytes, error))
        return Rewrite::Failed;
    textfile::LineReader reader;
    reader.openBytes(bytes);
    sourcelayout::Formatter formatter(bytes.size());
    QString raw;
    // Lines are fed until the reader runs out or the formatter declines a line. The formatter is
    // sized from the source's byte count.
    while (reader.next(raw) && formatter.add(raw)) {
    }
    text = formatter.finish();
    return sourcelayout::prepareSourceText(path, text, &bytes, file, error);
}

} // namespace

// Lays out a source and replaces it at once. When the layout leaves the text unchanged (no file)
// or the commit succeeds, the result is returned as is. A failed commit becomes Failed with the
// file's error string.
sourcelayout::Rewrite NormalizeSource(const QString& path, QString* error)
{
    QString text;
    std::unique_ptr<textfile::AtomicFile> file;
    const sourcelayout::Rewrite result = prepareSource(path, text, file, error);
    if (result != sourcelayout::Rewrite::Done || !file || file->commit())
        return result;
    if (error)
        *error = file->errorString();
    return sourcelayout::Rewrite::Failed;
}

RunOutcome SourceRewrite::prepare(const QString& path)
{
    m_path = path;
    // No error text is collected here; any failure becomes a refusal that names the source path.
    switch (prepareSource(path, m_text, m_file, nullptr)) {
    case sourcelayout::Rewrite::Done: break;
    case sourcelayout::Rewrite::Failed: return refusal();
    }
    return {RunOutcome::End::Completed, QString(), QString()};
}

void SourceRewrite::commit()
{
    if (m_file) {
        textfile::AtomicFile* file = m_file.get();
        // The raw pointer stays valid because m_file is released only in wait(), after this future
        // has been joined.
        m_replaced = std::async(std::launch::async, [file] { return file->commit(); });
    }
}

// Commits only when prepare produced no message, so a refused source is never replaced.
RunOutcome SourceRewrite::start(const QString& path)
{
    const RunOutcome prepared = prepare(path);
    if (prepared.message.isEmpty())
        commit();
    return prepared;
}

// Gives the commit's result once the background replacement has finished. When no commit ran, or
// on a second call, it returns m_ok as it stands.
bool SourceRewrite::wait()
{
    if (m_replaced.valid())
        m_ok = m_replaced.get();
    m_file.reset();
    return m_ok;
}

RunOutcome SourceRewrite::refusal() const
{
    return {RunOutcome::End::Refused, runmsg::CannotRewriteSource.toString() + m_path,
            runmsg::TitleCompile.toString()};
}

// Leading separators are skipped, and ';' or '；' ends the text. For example, "  5,6" gives "5",
// while "; 5" and "" give an empty view.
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

// Trims spaces only, not tabs. The result views raw when no character needs changing, otherwise it
// views buffer, so the caller must keep buffer alive while using it.
QStringView trimUpper(QStringView raw, QString& buffer)
{
    qsizetype b = 0;
    qsizetype e = raw.size();
    while (b < e && raw[b] == u' ')
        ++b;
    while (e > b && raw[e - 1] == u' ')
        --e;
    const QStringView line = raw.mid(b, e - b);
    // A laid-out line is upper case already: it is read where it stands.
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight characters at a time while none is a lower-case ASCII letter
    // or above 7FH.
    const char16_t* s = line.utf16();
    const __m128i high = _mm_set1_epi16(short(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    const __m128i beforeA = _mm_set1_epi16(u'a' - 1);
    const __m128i afterZ = _mm_set1_epi16(u'z' + 1);
    for (; i + 8 <= line.size(); i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // A character passes when its bits above 7FH are all zero, meaning it is ASCII, and it is
        // not in 'a'..'z'. A mask of 0xFFFF means all eight passed. At the first failing block the
        // scalar loop rechecks it from its start.
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, high), zero);
        const __m128i lower = _mm_and_si128(_mm_cmpgt_epi16(v, beforeA), _mm_cmpgt_epi16(afterZ, v));
        if (_mm_movemask_epi8(_mm_andnot_si128(lower, ascii)) != 0xFFFF)
            break;
    }
#endif
    for (; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        // A non-ASCII character stops the scan only when upperKeepingBytes would change it.
        if (c >= 0x80 ? textfile::upperKeepingBytes(QChar(c)).unicode() != c : c >= u'a' && c <= u'z')
            break;
    }
    if (i == line.size())
        return line;
    // Once one character needs changing, the whole trimmed line is converted: "mov a,#1" becomes
    // "MOV A,#1" in buffer.
    buffer.resize(line.size());
    QChar* d = buffer.data();
    for (const QChar c : line)
        *d++ = textfile::upperKeepingBytes(c);
    return buffer;
}

int definePassOneLabel(AsmState& st, QStringView label)
{
    // A repeat is recorded once per extra definition and gets no index. Labels defined three times
    // leave two Duplicates entries.
    if (st.Labels.indexOf(label) >= 0) {
        st.Duplicates.append(label.toString());
        return -1;
    }
    // Checked before append so the run ends with the pass-one message rather than append's
    // AssemblyAbort.
    if (st.Labels.full())
        throw PassOneLimit{runmsg::TooManyLabels};
    // A label's value is the PC of its line; an EQU value replaces it later.
    return st.Labels.append(label.toString(), st.PC);
}

void reportDuplicateUses(AsmState& st, QStringView label)
{
    // Reports once for each Duplicates entry with this name, on every line carrying the label,
    // including the first definition. A label defined three times reports twice on each of its
    // three lines.
    for (int i = 0; i < st.Duplicates.count(); ++i) {
        if (st.Duplicates.name(i) == label)
            st.reportError(msg::DuplicateLabel);
    }
}

void commitRunFiles(const AsmState& st, SourceRewrite& source, textfile::AtomicFile& listing,
                    textfile::AtomicFile& condensed)
{
    textfile::AtomicFile error(st.ErrorPath, textfile::AtomicFile::Kind::Output);
    textfile::AtomicFile image(st.OutputPath, textfile::AtomicFile::Kind::Output);
    if (error.open())
        error.write(textfile::encodeGbk(errorReport(st.ErrorCount, st.ErrorText)));
    if (image.open())
        image.write(codeImageBytes(st.CodeImage));
    // The source replacement is joined before any output is committed, and a failed replacement
    // commits no output.
    if (!source.wait())
        throw SourceNotRewritten{};
    // All four outputs are committed in one call: the listing, condensed listing, error report and
    // code image.
    if (!textfile::commitAll({&listing, &condensed, &error, &image}))
        throw FileFailure();
}

} // namespace asmcore
