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

} // namespace Module1
