#pragma once
// TAB stops of the program's multi-line text boxes, so that TAB-separated
// columns line up: a stop every eight Latin letter widths of the box's
// font (720 twips in the Chinese system font, whose letters are 6 pixels
// wide), followed when the font changes.

class QFontMetricsF;
class QPlainTextEdit;
class QTextEdit;

namespace platform {

// The distance between two stops for text in the font of fm.
double tabStopWidth(const QFontMetricsF& fm);

// Sets the box's stops now and again at each change of its font.
void keepTabStops(QPlainTextEdit* box);
void keepTabStops(QTextEdit* box);

} // namespace platform
