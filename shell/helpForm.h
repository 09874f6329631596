#pragma once
// The help window: the manual and the tutorial, HTML pages shown in a text
// browser inside the main window.

#include "shell/FormBase.h"

class QPushButton;
class QTextBrowser;

class helpForm : public FormBase {
    Q_OBJECT
public:
    static constexpr const char* Name = "helpForm";

    helpForm();

    QPushButton* Command1 = nullptr; // 后退
    QPushButton* Command2 = nullptr; // 前进
    QPushButton* Command3 = nullptr; // 目录: the top of the page
    QTextBrowser* TextBrowser1 = nullptr;

    void Form_Load() override;

    // Shows the page in the window (loading the window first) and brings
    // it to the front. False, with a message that names the file, when the
    // file is missing or cannot be read; the window is then left as it was.
    static bool ShowFile(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateCaption();
    void updateButtons();
};
