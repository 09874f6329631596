#pragma once
// Program-wide state shared by every window.

#include <QList>
#include <QString>
#include <cstdint>

struct UndoElement {
    int SelStart = 0;   // caret position, CR LF counted as two characters
    int TextLen = 0;    // length of Text in the same space
    QString Text;       // whole editor text, line ends as CR LF
};

namespace Module1 {

extern bool SourceModified;
extern std::int32_t ChangeCount;
// 32-bit so that hits beyond 32767 work.
extern std::int32_t FindPos;
extern QString ViewFile;
extern QString CurrentFile;
extern QString ReceiveFile;
extern bool UndoRecording;
extern QList<UndoElement> UndoStack;
extern QList<UndoElement> RedoStack;

// Back to the values the program starts with (used between test cases).
void resetState();

struct LineCol {
    int line = 1;
    int col = 1;
};

// The three questions the caret routine asks of a multi-line edit control.
// Positions are 0-based and count a line end as two characters (CR LF), as
// the original edit control did; lines are the text's own lines (no wrap).
class EditLines {
public:
    virtual ~EditLines() = default;
    // End of the current selection (the caret when nothing is selected).
    virtual int selectionEnd() const = 0;
    // 0-based number of the line that holds position pos.
    virtual int lineFromChar(int pos) const = 0;
    // Position of the first character of the line that holds the caret.
    // For a selection made right to left the caret is at its start.
    virtual int caretLineStart() const = 0;
};

// 1-based line of the selection end, and its column counted from the
// start of the caret's line (so a selection made right to left across
// lines gives a column beyond its own line).
void GetCaretLineCol(const EditLines& box, std::int32_t& line, std::int32_t& col);

} // namespace Module1
