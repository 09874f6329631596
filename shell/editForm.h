#pragma once
// The single source-editor window.

#include "shell/FormBase.h"

#include <QString>

class QLabel;
class QLineEdit;
class RichTextBox;

class editForm : public FormBase {
    Q_OBJECT
public:
    static constexpr const char* Name = "editForm";
    // The caption of an untitled document; a titled one adds four blanks
    // and the path.
    static QString untitledCaption();
    static QString titledCaption(const QString& path);

    editForm();

    RichTextBox* RichTextBox1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text2 = nullptr;   // caret line
    QLabel* Label3 = nullptr;
    QLineEdit* Text3 = nullptr;   // caret column

    QString Caption() const;
    void setCaption(const QString& caption);
    bool isUntitled() const;

    void Form_Load() override;
    // The close prompt; false when the user keeps the window (Cancel, or a
    // save that did not happen).
    bool Form_QueryUnload() override;
    void Form_Unload() override;
    void Form_Resize();

    void RichTextBox1_Change();
    void RichTextBox1_GotFocus();
    void RichTextBox1_KeyUp();
    void RichTextBox1_MouseMove();
    void RichTextBox1_MouseUp(Qt::MouseButton button, const QPoint& globalPos);
    void RichTextBox1_SelChange();

    // Line and column boxes from the caret.
    void ShowCaretPosition();
    // Paste commands on exactly when the clipboard holds non-empty text.
    static void RefreshPaste();

    // --- Putting a document into the editor -------------------------------
    // A new, untitled document: the editor opens empty.
    static editForm* NewDocument();
    // A titled document with the given text (lines each followed by CR LF):
    // caption, text, DocumentPath and the document-open command state. An
    // editor that is already open is closed first through its close
    // prompt; when the user keeps it (Cancel) nothing is handed over and
    // nullptr is returned.
    static editForm* OpenDocument(const QString& path, const QString& text);
    // Generated source (disassembly, porting): reads the file as written,
    // line by line, without rewriting it, and opens it as above. nullptr
    // when it cannot be read (then *unreadable is set) or the hand-over was
    // abandoned; the file stays.
    static editForm* OpenGeneratedFile(const QString& path, bool* unreadable = nullptr);

    // Writes text plus one CR LF to path, replacing the file atomically. On
    // failure shows a message and returns false; the file is unchanged.
    static bool WriteDocument(const QString& path, const QString& text);
    // Save and Save As: text plus one CR LF, rewritten in the canonical
    // layout and written in one atomic step. `saved` gets the text the file
    // now holds. On a refusal or a failure shows a message and returns
    // false; the file is unchanged.
    static bool SaveDocument(const QString& path, const QString& text, QString& saved);
    // The message of a save that did not happen.
    static void ReportSaveFailure(const QString& path);

    // --- Undo history ------------------------------------------------------
    // The change step calls RecordUndoSnapshot while UndoRecording is on.
    void RecordUndoSnapshot();
    // Both stacks emptied, undo and redo commands off.
    static void ClearUndoHistory();
    // After a titled save reloaded the text: back to the first snapshot plus
    // one of the reloaded text. Always empties the redo stack.
    void ResetUndoAfterSave(bool reloaded);
    // Undo on while more than two snapshots, redo while any.
    static void RecomputeUndoGroups();

protected:
    void resizeEvent(QResizeEvent* event) override;
};
