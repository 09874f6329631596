#pragma once
// The multi-line text box of the editor and the viewer.
//
// Positions and texts are given in the terms of the original edit control:
// a line end is CR LF and counts as two characters in selection starts,
// lengths, search positions and caret columns. The widget itself keeps one
// block per line; everything below converts at this boundary, so callers
// never see the widget's own positions:
//   Text()/setText()      whole text, lines separated by CR LF
//   SelStart()/SelLength()/SelText() and their setters, in the same space
//   toModel()/toWidget()  position conversion for code that must reach the
//                         widget's cursor directly
// A lone LF (as read from a file) stays inside its line; a lone CR given to
// setText() or setSelText() becomes a line end (CR LF).
//
// Change() is raised exactly once per edit: once per key press, drop or
// input-method commit that changed the text, once per setText() (even when
// the text stays the same), and once per setSelText() that changed it.

#include <QPlainTextEdit>
#include <functional>

#include "common/Module1.h"

class RichTextBox : public QPlainTextEdit, public Module1::EditLines {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent = nullptr);

    QString Text() const;
    void setText(const QString& text);
    int TextLength() const;

    int SelStart() const;
    // Caret to pos (clamped to the text), nothing selected.
    void setSelStart(int pos);
    int SelLength() const;
    // Selects len characters from SelStart.
    void setSelLength(int len);
    QString SelText() const;
    // Replaces the selection (or inserts at the caret); the caret ends
    // after the inserted text.
    void setSelText(const QString& text);

    int toModel(int widgetPos) const;
    int toWidget(int modelPos) const;

    // Module1::EditLines, for the caret display.
    int selectionEnd() const override;
    int lineFromChar(int pos) const override;
    int caretLineStart() const override;

    // The editor hands paste, cut and copy keys to the program's commands
    // instead of the widget's own clipboard handling, and shows no context
    // menu of its own. Without this the box keeps Qt's native behaviour.
    void setProgramCommands(std::function<void(const QString&)> run);

    // The input focus, with its window made the active one: the focus may
    // sit in a tool window of the frame (a find dialog).
    void takeFocus();

signals:
    void Change();
    void SelChange();
    void GotFocus();
    void KeyUp(int key);
    void MouseMove(Qt::MouseButtons buttons, const QPoint& pos);
    // After the press has moved the caret.
    void MouseDown(Qt::MouseButton button);
    void MouseUp(Qt::MouseButton button, const QPoint& globalPos);

protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    // Runs f as one edit: at most one Change, raised when f returns, even
    // when called from inside an event of the box.
    template <class F>
    void editByCode(F f, bool alwaysChange);
    void onContentsChange();
    void onCursorMoved();
    void endEventScope();

    std::function<void(const QString&)> m_run;
    QString m_lastRaw;
    int m_depth = 0;
    bool m_pending = false;
    int m_lastAnchor = 0;
    int m_lastPos = 0;
};

// Widget text (paragraph and line separators) to CR LF form and back.
namespace richtext {
QString fromWidget(const QString& raw);
QString toWidget(const QString& crlf);
// Every LF or CR alone becomes CR LF: for text from outside the program
// (the clipboard of another program), whose lines end in LF.
QString normalizeLineEnds(const QString& text);
} // namespace richtext
