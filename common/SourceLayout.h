#pragma once
// The canonical layout into which source files are rewritten on every
// save and before every assembly.

#include "common/TextFile.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <memory>

namespace sourcelayout {

// How a rewrite in place ended.
enum class Rewrite {
    Done,    // the file holds the layout (written, or already so)
    Failed,  // not read, or not replaced; the file is untouched
};

enum class LineKind { Dropped, LabelAlone, Line };

struct FormattedLine {
    LineKind kind = LineKind::Dropped;
    QString text;   // without line end; for LabelAlone the label and colon
};

// Rewrites one raw line (without its line end).
FormattedLine FormatSourceLine(const QString& raw);
// The same into a reused buffer.
LineKind FormatSourceLineInto(QStringView raw, QString& text);

// The search pattern of the find-by-instruction dialog: the per-character
// rules of FormatSourceLine applied to what the user typed, so that an
// instruction is found however it was spaced. Unlike a source line the
// text keeps its case, gets no TAB before a semicolon, and every colon
// counts as a label colon (also inside a comment): it drops the pattern's
// first character, whatever that is, and is followed by a TAB.
QString InstructionPattern(const QString& typed);

// True when the raw line, exactly as read, ends the program. Used by the
// rewrite and by both assembler passes. formatted is the line's rewritten
// text when known (the "结束" form is recognised only through it).
bool isEndLine(QStringView raw, QStringView formatted);
bool isEndLine(QStringView raw);

// A quick, conservative test that a raw line is already a canonical line
// (the layout would give back the same text as a plain line). False means
// only "not known": the line then goes through the layout rules.
bool isCanonicalLine(QStringView raw);

// Builds the canonical file text from raw lines given one at a time.
class Formatter {
public:
    explicit Formatter(qsizetype sizeHint = 0);
    // False once the end line was taken: the lines after it are dropped.
    bool add(const QString& raw);
    // The text, with an END line when none was met and the final CR LF.
    QString finish();

private:
    QString m_out;
    QString m_line;
    bool m_ended = false;
};

// Rewrites a whole text (as read from a file) into the canonical file text,
// including the final extra CR LF.
QString formatSourceText(const QString& text);

// Rewrites the file in place, keeping every byte that is not GBK where it
// stood; left alone when already in the layout.
Rewrite FormatSourceFile(const QString& path, QString* error = nullptr);

// Writes laid-out text (from formatSourceText) to the file atomically,
// unless the file already holds exactly these bytes (`old`, when known).
Rewrite writeSourceText(const QString& path, const QString& formatted,
                        const QByteArray* old = nullptr, QString* error = nullptr);
// The same up to the replacing of the file: `file`, when the text differs
// from `old`, holds every byte and waits for its commit.
Rewrite prepareSourceText(const QString& path, const QString& formatted, const QByteArray* old,
                          std::unique_ptr<textfile::AtomicFile>& file, QString* error = nullptr);

} // namespace sourcelayout
