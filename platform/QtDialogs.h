#pragma once

#include "platform/Dialogs.h"

namespace platform {

// Qt's own modal widgets, never native dialogs.
class QtDialogs : public Dialogs {
public:
    Answer message(const MessageRequest& request) override;
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    std::optional<QFont> chooseFont(const QFont& initial) override;
    bool printSetup(QPrinter& printer) override;
    bool clipboardHasText() override;
    QString clipboardText() override;
    void setClipboardText(const QString& text) override;
    void clearClipboard() override;
};

// Loads Qt's Chinese translation so standard buttons read in Chinese.
void installChineseTranslation();

} // namespace platform
