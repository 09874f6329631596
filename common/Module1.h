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

} // namespace Module1
