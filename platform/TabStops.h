#pragma once
// TAB stops of the program's multi-line text boxes, as the original
// controls set them, so that TAB-separated columns line up.

class QPlainTextEdit;
class QTextEdit;

namespace platform {

// Rich-text boxes (the editor, the viewer): a stop every 720 twips.
inline constexpr int RichTextTabTwips = 720;

// Plain multi-line boxes: a stop every eight average Latin letter widths of
// the box's font, followed when the font changes.
void keepPlainTabStops(QPlainTextEdit* box);
void keepPlainTabStops(QTextEdit* box);

} // namespace platform
