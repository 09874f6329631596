#pragma once
// Where the columns of a text box's lines start, for the tests of TAB
// stops.

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>

namespace ostrelin::test {

// The x at which character `column` of the block's line is drawn, from the
// line's start.
inline double columnX(const QPlainTextEdit* box, const QTextBlock& block, qsizetype column)
{
    box->document()->documentLayout()->blockBoundingRect(block); // lays the block out
    const QTextLine line = block.layout()->lineForTextPosition(int(column));
    return line.cursorToX(int(column)) - line.cursorToX(0);
}

// The first character of a listing line's line number (its sign blank),
// the field between two TABs; -1 for a line without one (a continuation).
inline qsizetype lineNumberColumn(const QString& line)
{
    static const QRegularExpression field(QStringLiteral("\t[ -][0-9]+\t"));
    const QRegularExpressionMatch m = field.match(line);
    return m.hasMatch() ? m.capturedStart() + 1 : -1;
}

} // namespace ostrelin::test
