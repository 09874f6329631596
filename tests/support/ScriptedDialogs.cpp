/*
 * Implements the dialog double: each request is first appended to its record list, then answered
 * from the front of its own queue. When that queue is empty it falls back to a default answer, and
 * message and file requests also bump `unscripted`. A single process-wide instance from scripted()
 * is registered as the platform dialogs by installScriptedDialogs, which also pins the instance
 * check, screen width and end-program hook. resetProgramState closes windows, resets module and
 * emulator state and clears the double between tests.
 */
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPrinter>

#include "common/Module1.h"
#include "platform/Process.h"
#include "platform/Screen.h"
#include "platform/Settings.h"
#include "platform/SingleInstance.h"
#include "shell/WindowManager.h"
#include "simulator/EmulatorCore.h"

namespace ostrelin::test {

// The request is recorded before onMessage runs, so the callback already finds its own box at the
// end of `messages`.
platform::Answer ScriptedDialogs::message(const platform::MessageRequest& request)
{
    messages.append(request);
    if (onMessage)
        onMessage(request);
    if (!answers.empty()) {
        const platform::Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    // With nothing queued, YesNo and YesNoCancel get Yes, RetryCancel gets Retry and every other
    // button set gets Ok.
    ++unscripted;
    switch (request.buttons) {
    case platform::Buttons::YesNo:
    case platform::Buttons::YesNoCancel: return platform::Answer::Yes;
    case platform::Buttons::RetryCancel: return platform::Answer::Retry;
    default: return platform::Answer::Ok;
    }
}

// Open and save draw from the one `files` queue, so queued paths and nullopt cancels are used in
// call order across both dialogs.
std::optional<QString> ScriptedDialogs::openFile(const platform::FileRequest& request)
{
    openRequests.append(request);
    if (files.empty()) {
        ++unscripted;
        return std::nullopt;
    }
    auto f = files.front();
    files.pop_front();
    return f;
}

std::optional<QString> ScriptedDialogs::saveFile(const platform::FileRequest& request)
{
    saveRequests.append(request);
    if (files.empty()) {
        ++unscripted;
        return std::nullopt;
    }
    auto f = files.front();
    files.pop_front();
    return f;
}

std::optional<QFont> ScriptedDialogs::chooseFont(const QFont& initial)
{
    ++fontRequests;
    fontInitials.append(initial);
    // An empty font queue cancels the dialog without counting as unscripted.
    if (fonts.empty())
        return std::nullopt;
    auto f = fonts.front();
    fonts.pop_front();
    return f;
}

bool ScriptedDialogs::printSetup(QPrinter& printer)
{
    ++printSetupRequests;
    // An empty queue rejects the setup, and a rejected setup leaves printSetupFiles untouched, so
    // queued files pair only with accepted setups.
    if (printSetups.empty())
        return false;
    const bool b = printSetups.front();
    printSetups.pop_front();
    if (b && !printSetupFiles.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printSetupFiles.front());
        printSetupFiles.pop_front();
    }
    return b;
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList out;
    for (const auto& m : messages)
        out << m.text;
    return out;
}

void ScriptedDialogs::reset()
{
    *this = ScriptedDialogs();
}

ScriptedDialogs& scripted()
{
    // A function-local static, so the pointer given to setDialogs stays valid for the whole
    // process.
    static ScriptedDialogs d;
    return d;
}

namespace {
void recordEnd(int) {}
} // namespace

void installScriptedDialogs()
{
    platform::setDialogs(&scripted());
    platform::overrideInstanceCheck(platform::InstanceCheck::PretendAlone);
    // At 15 twips per pixel, 19200 twips is the 1280-pixel width of the test screen.
    platform::overrideScreenWidthTwips(19200);
    platform::setEndProgramHook(&recordEnd);
}

void resetProgramState()
{
    wm().discardAll();
    // Flushes deferred deletions so windows scheduled for deleteLater are really destroyed before
    // module and emulator state are reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Module1::resetState();
    sim::emulatorState() = sim::EmulatorCore();
    scripted().reset();
    platform::clearSettingOverrides();
    platform::overrideProgramFolder(QString());
}

} // namespace ostrelin::test
