/*
 * Holds the program-wide editor, search and undo state, and turns an EditLines view into the
 * caret's 1-based line and column.
 */
#include "common/Module1.h"

namespace Module1 {

bool SourceModified = false;
std::int32_t ChangeCount = 0;
std::int32_t FindPos = 0;
QString ViewFile;
QString CurrentFile;
QString ReceiveFile;
bool UndoRecording = false;
QList<UndoElement> UndoStack;
QList<UndoElement> RedoStack;

void resetState()
{
    SourceModified = false;
    ChangeCount = 0;
    FindPos = 0;
    ViewFile.clear();
    CurrentFile.clear();
    ReceiveFile.clear();
    UndoRecording = false;
    UndoStack.clear();
    RedoStack.clear();
}

void GetCaretLineCol(const EditLines& box, std::int32_t& line, std::int32_t& col)
{
    const int e = box.selectionEnd();
    line = box.lineFromChar(e) + 1;
    col = e - box.caretLineStart() + 1;
}

} // namespace Module1
