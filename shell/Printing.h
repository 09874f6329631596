#pragma once
// The program's printer: the setup dialog's choices apply to the print
// commands that follow.

#include <QFont>
#include <QString>

class QPrinter;

namespace printing {

QPrinter& printer();

// Prints text (lines separated by CR LF) on the printer in the font's
// name, size, bold and italic; a new page when one is full, lines wider
// than the page wrap, TABs at every eight blanks. False when the printer
// cannot be used.
bool printText(QPrinter& printer, const QString& text, const QFont& font);

} // namespace printing
