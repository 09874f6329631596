#pragma once
// What the two find dialogs share: their controls, the search step over
// the editor's text and the replacement of the selection.

#include "shell/FormBase.h"

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FindDialog : public FormBase {
    Q_OBJECT
public:
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;      // what to find
    QLabel* Label2 = nullptr;
    QLineEdit* Text2 = nullptr;      // replacement
    QCheckBox* Check1 = nullptr;     // case-sensitive when checked
    QPushButton* Command1 = nullptr; // find from the top
    QPushButton* Command2 = nullptr; // find next
    QPushButton* Command3 = nullptr; // replace
    QPushButton* Command4 = nullptr; // close

    void Form_Load() override;
    // Shows the dialog (or brings it to the front, keeping its fields).
    void Display();

    void Text1_Change();
    virtual void Command1_Click() = 0;
    virtual void Command2_Click() = 0;
    void Command3_Click();
    void Command4_Click();

    // 1-based position of the first occurrence of pattern in text at or
    // after 1-based start, or 0. An empty pattern is found at start itself
    // while start is within the text or just after it.
    static int FindText(const QString& text, const QString& pattern, int start, bool caseSensitive);

protected:
    FindDialog(const char* name, const QString& caption, int clientWidthTwips,
               int clientHeightTwips);
    // Search step from the position after FindPos; does nothing while the
    // editor is not open.
    void SearchFrom(const QString& pattern);
    static bool editorOpen();

private:
    int m_clientWidth;
    int m_clientHeight;
};
