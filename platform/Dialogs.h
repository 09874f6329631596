#pragma once
// Modal dialogs and the clipboard behind one small interface. The program
// uses Qt's own widgets; unit tests install a scripted double.

#include <QFont>
#include <QString>
#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace platform {

enum class Icon { None, Information, Question, Exclamation, Critical };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

struct MessageRequest {
    QString text;
    QString title;   // empty: the program's own title
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
};

struct FileRequest {
    QString title;
    QString filter;        // "Text Files (*.asm)|*.asm|All (*.*)|*.*"
    QString defaultExt;    // without the dot; appended when the name has none
    QString proposedName;  // file name or full path shown at start
    bool mustExist = false;
    bool overwritePrompt = false;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual Answer message(const MessageRequest& request) = 0;
    // nullopt when cancelled.
    virtual std::optional<QString> openFile(const FileRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileRequest& request) = 0;
    virtual std::optional<QFont> chooseFont(const QFont& initial) = 0;
    // False when cancelled.
    virtual bool printSetup(QPrinter& printer) = 0;

    // Clipboard (text only, as the program uses it).
    virtual bool clipboardHasText() = 0;
    virtual QString clipboardText() = 0;
    virtual void setClipboardText(const QString& text) = 0;
    virtual void clearClipboard() = 0;
};

Dialogs& dialogs();
// Installs another implementation; nullptr restores Qt's widgets.
void setDialogs(Dialogs* d);

// The program's own title, shown by boxes that have none.
QString programTitle();

// Shorthand for the common case.
Answer msgBox(const QString& text, const QString& title = QString(), Icon icon = Icon::None,
              Buttons buttons = Buttons::Ok);

// Converts "desc|pattern|desc|pattern" into Qt's ";;" filter list.
QString qtFilter(const QString& vbFilter);

// The path of the open document, asked for when a file dialog's request
// names no folder. The main frame installs it; nullptr removes it.
void setDocumentPathSource(std::function<QString()> source);
// The folder a file dialog opens in: that of the path it is given, else
// that of the open document; empty when neither names one.
QString fileDialogFolder(const FileRequest& request);

} // namespace platform
