#pragma once
// A scripted double for the platform's dialogs: answers come from queues,
// and every request is recorded.

#include <QList>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

#include "platform/Dialogs.h"
#include "support/QtPrint.h"

namespace ostrelin::test {

class ScriptedDialogs : public platform::Dialogs {
public:
    // Queued answers, taken in order. A box asked with nothing queued
    // answers with its first button and is recorded as unscripted.
    std::deque<platform::Answer> answers;
    std::deque<std::optional<QString>> files;   // open and save dialogs
    std::deque<std::optional<QFont>> fonts;
    std::deque<bool> printSetups;
    // PDF files chosen in accepted print setups, taken in order.
    std::deque<QString> printSetupFiles;

    QList<platform::MessageRequest> messages;
    // Runs while a box is up, before it is answered: a look at the state
    // the box is shown over.
    std::function<void(const platform::MessageRequest&)> onMessage;
    QList<platform::FileRequest> openRequests;
    QList<platform::FileRequest> saveRequests;
    int fontRequests = 0;
    QList<QFont> fontInitials;   // the font each font dialog opened with
    int printSetupRequests = 0;
    int unscripted = 0;

    // Clipboard: nullopt means it holds no text.
    std::optional<QString> clipboard;

    platform::Answer message(const platform::MessageRequest& request) override;
    std::optional<QString> openFile(const platform::FileRequest& request) override;
    std::optional<QString> saveFile(const platform::FileRequest& request) override;
    std::optional<QFont> chooseFont(const QFont& initial) override;
    bool printSetup(QPrinter& printer) override;
    bool clipboardHasText() override { return clipboard.has_value(); }
    QString clipboardText() override { return clipboard.value_or(QString()); }
    void setClipboardText(const QString& text) override { clipboard = text; }
    void clearClipboard() override { clipboard.reset(); }

    // Texts of the boxes shown so far.
    QStringList messageTexts() const;
    void reset();
};

// The double every GUI test starts with.
ScriptedDialogs& scripted();
void installScriptedDialogs();

// Resets program-wide state, closes every window and clears the double.
void resetProgramState();

} // namespace ostrelin::test
