#pragma once
// What both assembly drivers share: the outcome of a run, the hooks through
// which a run shows its progress, the fixed texts of its messages, the path
// checks made before anything is touched, the source reader and the word
// scanner of both passes.

#include "asm/AsmState.h"
#include "common/SourceLayout.h"
#include "common/TextFile.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <future>
#include <memory>
#include <stdexcept>

namespace asmcore {

namespace runmsg {
inline constexpr QStringView TitleInfo = u"信息";
inline constexpr QStringView TitleCompile = u"编译信息";

inline constexpr QStringView PassOne = u"正在进行第一遍扫描，请等待...";
inline constexpr QStringView PassTwo = u"正在进行第二遍扫描，请等待...";

inline constexpr QStringView TooManyLabels = u"源程序中使用的标号数目太多！\r\n本软件限定标号数目最大为1024";
inline constexpr QStringView EquWithoutValue = u"汇编失败，EQU语句缺操作数！";
inline constexpr QStringView Failed51 = u"汇编失败，汇编过程被中止！";
inline constexpr QStringView Failed48 = u"汇编失败，存在有不可识别的语句！";

// Refusals before anything is deleted or written.
inline constexpr QStringView OutputTooShort = u"汇编后的文件名太短，无法生成列表文件名！";
inline constexpr QStringView OutputIsSource =
    u"汇编后的文件及其 .lst、.lt、.err 文件不能与待汇编的文件相同！";
inline constexpr QStringView CannotWrite = u"无法写入文件：";
inline constexpr QStringView CannotDeleteListing = u"无法删除原有的列表文件：";
inline constexpr QStringView CannotRewriteSource = u"无法改写待汇编的文件：";

// The two result questions.
QString errorsQuestion(std::int16_t errorCount);
QString successQuestion();
} // namespace runmsg

// How a run ended.
struct RunOutcome {
    enum class End {
        Completed, // all four files written; ErrorCount tells which question follows
        Refused,   // stopped before the source was rewritten; nothing written
        Aborted,   // a limit of pass 1 (too many labels, EQU without a value)
        Trapped,   // a runtime failure ended the run
    };
    End end = End::Completed;
    QString message;  // shown for every end but Completed
    QString title;
};

// Failures inside a run that its error trap catches: a file that cannot be
// opened, read or written.
struct FileFailure : std::runtime_error {
    FileFailure() : std::runtime_error("file failure") {}
};

// The rewritten source could not replace the file: the run ends with the
// refusal of a source that cannot be rewritten, and writes nothing.
struct SourceNotRewritten {};

// A limit of pass 1 that ends the run with its own message.
struct PassOneLimit {
    QStringView message;
};

// Pass 1's label step. A name already defined goes to the duplicate list
// and gives -1; otherwise the label is defined at PC and its index is
// returned. A full table throws PassOneLimit (too many labels).
int definePassOneLabel(AsmState& st, QStringView label);

// Pass 2's label step: one 标号重复定义 for each duplicate-list entry with
// this name, so a name defined k times reports k - 1 errors.
void reportDuplicateUses(AsmState& st, QStringView label);

// What the dialog shows while a run goes on. A run without a dialog passes
// nullptr.
class RunView {
public:
    virtual ~RunView() = default;
    // The progress text of a pass, then one paint-only pass of the message loop.
    virtual void passStarted(QStringView text) = 0;
    // The progress bar of pass 2: maximum, value 0, shown.
    virtual void progressStarted(int maximum) = 0;
    virtual void progressStep() = 0;
};

// The checks made before a run touches any file: the companion paths can
// be derived, neither the output nor a companion is the source, and no two
// of them are one file.
// Returns the refusal, or an outcome with an empty message when the run
// may go on.
RunOutcome checkRunPaths(const QString& sourcePath, const QString& outputPath);

// Rewrites the source file in place in the canonical layout, exactly as
// the editor's save does (same line rules, same end-line test). The file is
// replaced atomically, and only when the layout changes it.
sourcelayout::Rewrite NormalizeSource(const QString& path, QString* error = nullptr);

// NormalizeSource as the first step of a run. The laid-out text is written
// at once, and while both passes read it the file is replaced in the
// background, so that the wait for the disk overlaps their work.
class SourceRewrite {
public:
    ~SourceRewrite() { wait(); }
    // The refusal that ends the run, or an outcome with an empty message
    // when the run may go on.
    RunOutcome start(const QString& path);
    // start() in two steps: the file read and laid out, nothing replaced
    // yet (dropped unless committed), then the replacing begun.
    RunOutcome prepare(const QString& path);
    void commit();
    // The laid-out text, as the file holds it once wait() succeeded.
    const QString& text() const { return m_text; }
    // False when the file could not be replaced; it is then unchanged.
    bool wait();
    // The refusal of a source that cannot be rewritten.
    RunOutcome refusal() const;

private:
    QString m_path;
    QString m_text;
    std::unique_ptr<textfile::AtomicFile> m_file;
    std::future<bool> m_replaced;
    bool m_ok = true;
};

// Ends a run that got through: writes the .err and the .bin, waits for the
// source rewrite, then replaces the listing, the condensed listing, the
// .err and the .bin together. When any of them cannot be written, none is
// replaced and FileFailure is thrown (SourceNotRewritten for the source).
void commitRunFiles(const AsmState& st, SourceRewrite& source, textfile::AtomicFile& listing,
                    textfile::AtomicFile& condensed);

// Runs the passes (and the finishing) of a driver under the run's error
// trap. On an early end the source rewrite is waited for, then `keep`
// keeps what the run wrote so far; `failed` is the driver's message for a
// failure the trap caught.
template <typename Passes, typename Keep>
RunOutcome runTrapped(SourceRewrite& source, QStringView failed, Passes&& passes, Keep&& keep)
{
    RunOutcome out;
    try {
        passes();
        return {};
    } catch (const SourceNotRewritten&) {
        return source.refusal();
    } catch (const PassOneLimit& limit) {
        out = {RunOutcome::End::Aborted, limit.message.toString(), runmsg::TitleCompile.toString()};
    } catch (const std::exception&) {
        out = {RunOutcome::End::Trapped, failed.toString(), runmsg::TitleCompile.toString()};
    }
    if (!source.wait())
        return source.refusal();
    keep();
    return out;
}

// The lines of the laid-out source, which all end with CR LF, as both
// passes read them from the text the rewrite left in the file.
class SourceLines {
public:
    explicit SourceLines(const QString& text) : m_text(text) {}
    void rewind() { m_pos = 0; }
    bool atEnd() const { return m_pos >= m_text.size(); }
    // False at the end.
    bool next(QStringView& line)
    {
        if (atEnd())
            return false;
        qsizetype end = m_text.indexOf(u'\r', m_pos);
        if (end < 0)
            end = m_text.size();
        line = QStringView(m_text).mid(m_pos, end - m_pos);
        m_pos = end + 2;
        return true;
    }

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

// The first word of a text as SplitMnemonic cuts words (blanks, TABs,
// commas; ";" or "；" ends the text).
QStringView firstWord(QStringView text);

// The line as both passes scan it: blanks trimmed at both ends (not TABs)
// and upper-cased. A line that is so already is returned as it stands;
// another is written into the reused buffer.
QStringView trimUpper(QStringView raw, QString& buffer);

// Result of scanning one line with the word scanner.
struct ScannedLine {
    enum class Kind {
        Nothing,    // the line ran out with an empty word (only labels, or nothing)
        Stopped,    // a stop character came before the mnemonic was complete
        Statement,  // mnemonic (and operand text) found
    };
    Kind kind = Kind::Nothing;
    QStringView mnemonic;
    QStringView operands;
};

// Pass 1 stops at "," and ";"; pass 2 at ";" and "；".
enum class ScanPass { One, Two };

// The word scanner. onLabel(label, rest) is called for each label, with
// the text after its colon less leading blanks.
template <typename OnLabel>
ScannedLine scanLine(QStringView line, ScanPass pass, OnLabel&& onLabel)
{
    const qsizetype n = line.size();
    qsizetype i = 0;
    qsizetype word = -1;
    const auto skipBlanks = [&] {
        while (i < n && line[i] == u' ')
            ++i;
    };
    while (i < n) {
        const char16_t c = line[i].unicode();
        const bool stop = pass == ScanPass::One ? (c == u',' || c == u';')
                                                : (c == u';' || c == u'；');
        if (stop)
            return {ScannedLine::Kind::Stopped, {}, {}};
        if (c == u':' || c == u'：') {
            const QStringView label = word < 0 ? QStringView() : line.mid(word, i - word);
            ++i;
            skipBlanks();
            word = -1;
            onLabel(label, line.mid(i));
            continue;
        }
        if (c == u' ' || c == u'\t') {
            const qsizetype end = i;
            ++i;
            skipBlanks();
            if (word >= 0)
                return {ScannedLine::Kind::Statement, line.mid(word, end - word), line.mid(i)};
            continue;
        }
        if (word < 0)
            word = i;
        ++i;
    }
    if (word >= 0)
        return {ScannedLine::Kind::Statement, line.mid(word), {}};
    return {ScannedLine::Kind::Nothing, {}, {}};
}

} // namespace asmcore
