#pragma once
// The canonical layout into which source files are rewritten on every
// save and before every assembly.

#include <QString>

namespace sourcelayout {

enum class LineKind { Dropped, LabelAlone, Line };

struct FormattedLine {
    LineKind kind = LineKind::Dropped;
    QString text;   // without line end; for LabelAlone the label and colon
};

// Upper-cases one character at a time, so the length never changes.
QString upperSameLength(const QString& s);

// Rewrites one raw line (without its line end).
FormattedLine FormatSourceLine(const QString& raw);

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
bool isEndLine(const QString& raw, const QString& formatted);
bool isEndLine(const QString& raw);

// Rewrites a whole text (as read from a file) into the canonical file text,
// including the final extra CR LF.
QString formatSourceText(const QString& text);

// Rewrites the file in place. False with a reason when it cannot be read
// or replaced; the file is then unchanged.
bool FormatSourceFile(const QString& path, QString* error = nullptr);

} // namespace sourcelayout
