#pragma once
// TAB-laid-out source and listing lines, and where the columns of a text
// box's lines start, for the tests of TAB stops on screen and on paper.

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>

namespace ostrelin::test {

// Canonical lines as a save leaves them: label field, mnemonic, operands,
// comment. DELAY1: is the longest label that still fits before the first
// stop.
inline const char* const TabbedSource = "\tORG\t0000H\r\n"
                                        "MAIN:\tMOV\tSP,#5FH\t;stack\r\n"
                                        "\tMOV\tR0,#30H\r\n"
                                        "LOOP:\tADD\tA,R0\t;sum\r\n"
                                        "DELAY1:\tLCALL\tDELAY\r\n"
                                        "\tDJNZ\tR7,LOOP\r\n"
                                        "L1:\tCJNE\tA,#10H,MAIN\t;again\r\n"
                                        "\tMOVX\t@DPTR,A\r\n"
                                        "\tEND\r\n";

// A listing as the assembler writes it: lines with an address, a comment
// line, ORG and EQU lines (eight blanks instead of the address), a
// continuation line and the END line.
inline const char* const TabbedListing = "        \t\t 1\t\t;DEMO\r\n"
                                         "        \t       \t 2\tX:\tEQU\t30H\r\n"
                                         "  0000  7412\t   \t 3\tSTART:\tMOV\tA,#12H\r\n"
                                         "  0002  DFFE\t   \t 4\tLOOP:\tDJNZ\tR7,LOOP\r\n"
                                         "        \t       \t 5\t\tORG\t100H\r\n"
                                         "  0100  04\t     \t 6\t\tINC\tA\r\n"
                                         "  0101  020002\t \t 7\t\tLJMP\tLOOP\r\n"
                                         "  0104  01020304\t 8\t\tDB\t1,2,3,4,5\r\n"
                                         "  0108  05      \r\n"
                                         "        \t\t       \t 9\t\tEND\r\n";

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
