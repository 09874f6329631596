#pragma once
// The program's printer: the setup dialog's choices apply to the print
// commands that follow.

#include <QFont>
#include <QString>

class QPrinter;

namespace printing {

// Never one that a failed print left busy: that one is replaced by a
// fresh printer with the same settings.
QPrinter& printer();

// Prints text (lines separated by CR LF) on the printer in the font's
// name, size, bold and italic; a new page when one is full, lines wider
// than the page wrap, a TAB stop every eight Latin letters of the font
// whatever the printer's resolution, as on screen. False when the printer
// cannot be used.
bool printText(QPrinter& printer, const QString& text, const QFont& font);

// Prints on the program's printer; after a failure it takes new settings
// and prints again.
bool print(const QString& text, const QFont& font);

// True when the program's printer is a printer, not a PDF file (as it is
// on a machine without one).
bool hasPrinter();

// The text as printText lays it out, in the printer's page layout, as a
// PDF file that replaces path whole: on failure an older file stays as it
// was.
bool printPdf(const QString& text, const QFont& font, const QString& path);

} // namespace printing
