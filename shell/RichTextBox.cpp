/*
 * Adapts a QPlainTextEdit to the CR LF position model. The widget stores one block per line, while
 * every public position and text counts each line end as two characters. The richtext functions
 * convert texts between widget separators and CR LF, and toModel/toWidget convert positions by
 * adding or removing one for each line end before them. Edits are counted with m_depth and
 * m_pending: event and viewportEvent open a scope, onContentsChange only marks a change while a
 * scope is open, endEventScope raises Change once when the outermost scope closes, and editByCode
 * runs an edit made by code as its own scope. Once program commands are set, clipboard keys, the
 * middle button and the context menu are handed to m_run or swallowed.
 */
#include "shell/RichTextBox.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/RawByteFont.h"
#include "platform/TabStops.h"

namespace richtext {

QString fromWidget(const QString& raw)
{
    QString out;
    out.reserve(raw.size() + raw.size() / 16 + 2);
    for (const QChar c : raw) {
        // toRawText puts a ParagraphSeparator between blocks, and a LineSeparator for a lone LF
        // kept inside a line, so the two map to CR LF and LF respectively.
        if (c == QChar::ParagraphSeparator)
            out += QLatin1String("\r\n");
        else if (c == QChar::LineSeparator)
            out += QLatin1Char('\n');
        else
            out += c;
    }
    return out;
}

QString toWidget(const QString& crlf)
{
    QString out;
    out.reserve(crlf.size());
    const qsizetype n = crlf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = crlf.at(i);
        // A CR followed by LF gives one separator, and a lone CR also ends a line. For example,
        // "a\r\nb\nc" becomes a, paragraph separator, b, line separator, c.
        if (c == QLatin1Char('\r')) {
            out += QChar(QChar::ParagraphSeparator);
            if (i + 1 < n && crlf.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            // A lone LF belongs to its line, as the file readers keep it.
            out += QChar(QChar::LineSeparator);
        } else {
            out += c;
        }
    }
    return out;
}

QString normalizeLineEnds(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // Each CR LF pair, lone CR and lone LF becomes one CR LF. For example, "a\nb\r\nc\rd"
        // becomes "a\r\nb\r\nc\r\nd".
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out += QLatin1String("\r\n");
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace richtext

RichTextBox::RichTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    setTabChangesFocus(false);
    viewport()->setMouseTracking(true);
    platform::keepTabStops(this);
    m_lastRaw = document()->toRawText();
    connect(document(), &QTextDocument::contentsChanged, this, &RichTextBox::onContentsChange);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &RichTextBox::onCursorMoved);
    connect(this, &QPlainTextEdit::selectionChanged, this, &RichTextBox::onCursorMoved);
}

void RichTextBox::takeFocus()
{
    activateWindow();
    setFocus();
}

void RichTextBox::setProgramCommands(std::function<void(const QString&)> run)
{
    m_run = std::move(run);
}

// ---------------------------------------------------------------------------
// Positions

int RichTextBox::toModel(int widgetPos) const
{
    const QTextDocument* d = document();
    // findBlock returns an invalid block past the end of the text, so the last block's number is
    // used there. For "ab" CR LF "cd", widget position 4 ('d') lies in block 1 and gives model
    // position 5.
    const QTextBlock b = d->findBlock(widgetPos);
    // Every line end before the position counts one character more.
    return widgetPos + (b.isValid() ? b.blockNumber() : d->blockCount() - 1);
}

int RichTextBox::toWidget(int modelPos) const
{
    if (modelPos <= 0)
        return 0;
    const QTextDocument* d = document();
    int lo = 0;
    int hi = d->blockCount() - 1;
    while (lo < hi) {
        // Finds the last block whose model start (position plus block number) is at or before
        // modelPos. mid rounds up so that lo = mid always makes progress.
        const int mid = (lo + hi + 1) / 2;
        if (d->findBlockByNumber(mid).position() + mid <= modelPos)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock b = d->findBlockByNumber(lo);
    // Between CR and LF, or beyond the end: the end of that line.
    const int offset = std::min(modelPos - (b.position() + lo), b.length() - 1);
    return b.position() + offset;
}

QString RichTextBox::Text() const
{
    return richtext::fromWidget(document()->toRawText());
}

int RichTextBox::TextLength() const
{
    const QTextDocument* d = document();
    // characterCount includes one trailing separator, hence the first -1. Each line end adds its
    // LF, hence blockCount - 1. For "ab\r\ncd" this gives 6 - 1 + 2 - 1 = 6.
    return d->characterCount() - 1 + d->blockCount() - 1;
}

int RichTextBox::SelStart() const
{
    return toModel(textCursor().selectionStart());
}

int RichTextBox::SelLength() const
{
    const QTextCursor c = textCursor();
    return toModel(c.selectionEnd()) - toModel(c.selectionStart());
}

QString RichTextBox::SelText() const
{
    const QTextCursor c = textCursor();
    const QString raw = document()->toRawText();
    // The widget text is sliced before conversion, so separators inside the selection come back as
    // CR LF.
    return richtext::fromWidget(raw.mid(c.selectionStart(), c.selectionEnd() - c.selectionStart()));
}

void RichTextBox::setSelStart(int pos)
{
    QTextCursor c = textCursor();
    c.setPosition(toWidget(std::clamp(pos, 0, TextLength())));
    setTextCursor(c);
}

void RichTextBox::setSelLength(int len)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    // The anchor stays at the selection start. An end that falls between CR and LF, or past the
    // text, snaps through toWidget to the end of that line.
    const int end = toWidget(std::clamp(toModel(start) + std::max(len, 0), 0, TextLength()));
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

int RichTextBox::selectionEnd() const
{
    return toModel(textCursor().selectionEnd());
}

int RichTextBox::lineFromChar(int pos) const
{
    const QTextBlock b = document()->findBlock(toWidget(pos));
    return b.isValid() ? b.blockNumber() : document()->blockCount() - 1;
}

int RichTextBox::caretLineStart() const
{
    const QTextBlock b = textCursor().block();
    // A block's position plus its number is the model offset of its line start, because each
    // earlier line end adds one LF.
    return b.position() + b.blockNumber();
}

// ---------------------------------------------------------------------------
// Edits and the change notification

template <class F>
void RichTextBox::editByCode(F f, bool alwaysChange)
{
    // Raised here, not at the end of an enclosing event, so the caller
    // sees the change handled when the assignment returns.
    const int savedDepth = m_depth;
    const bool savedPending = m_pending;
    // With a depth of 1, onContentsChange only records the change. Restoring the saved values
    // keeps the pending change of an enclosing event, which still fires when that event ends.
    m_depth = 1;
    m_pending = false;
    f();
    // setText passes true, so it raises Change even when the text is unchanged.
    const bool changed = m_pending || alwaysChange;
    m_depth = savedDepth;
    m_pending = savedPending;
    if (changed)
        emit Change();
}

void RichTextBox::setText(const QString& text)
{
    editByCode(
        [&] {
            QTextCursor c(document());
            // The whole document is selected and replaced in one insertion.
            c.select(QTextCursor::Document);
            c.insertText(richtext::toWidget(text));
            // After the new text is in place, the caret goes to the start of the text.
            c.setPosition(0);
            setTextCursor(c);
        },
        true);
}

void RichTextBox::setSelText(const QString& text)
{
    editByCode(
        [&] {
            QTextCursor c = textCursor();
            c.insertText(richtext::toWidget(text));
            setTextCursor(c);
        },
        false);
}

void RichTextBox::onContentsChange()
{
    // Format-only changes (a new font) are no edits.
    QString raw = document()->toRawText();
    if (raw == m_lastRaw)
        return;
    // The compare above relies on m_lastRaw, so it is updated before Change can reach any handler.
    m_lastRaw = std::move(raw);
    if (m_depth > 0)
        m_pending = true;
    else
        emit Change();
}

void RichTextBox::endEventScope()
{
    // Only the outermost scope raises Change, and only once, however many contentsChanged signals
    // arrived inside it.
    if (--m_depth == 0 && m_pending) {
        m_pending = false;
        emit Change();
    }
}

void RichTextBox::onCursorMoved()
{
    const QTextCursor c = textCursor();
    // cursorPositionChanged and selectionChanged can both fire for one move, so SelChange goes out
    // only when the anchor or the position actually differs.
    if (c.anchor() == m_lastAnchor && c.position() == m_lastPos)
        return;
    m_lastAnchor = c.anchor();
    m_lastPos = c.position();
    emit SelChange();
}

// One user action may touch the document several times; it counts once.
bool RichTextBox::event(QEvent* e)
{
    // Raising the depth makes every contentsChanged signal inside the base handler wait for
    // endEventScope.
    ++m_depth;
    const bool r = QPlainTextEdit::event(e);
    endEventScope();
    return r;
}

bool RichTextBox::viewportEvent(QEvent* e)
{
    // Mouse and drop events reach the viewport through this handler rather than through event(),
    // so they need their own scope.
    ++m_depth;
    const bool r = QPlainTextEdit::viewportEvent(e);
    endEventScope();
    return r;
}

void RichTextBox::changeEvent(QEvent* e)
{
    QPlainTextEdit::changeEvent(e);
    // Whatever font the box gets, bytes GBK could not decode show as bytes.
    if (e->type() == QEvent::FontChange && !platform::hasRawBytes(font()))
        setFont(platform::withRawBytes(font()));
}

// ---------------------------------------------------------------------------
// Input

void RichTextBox::keyPressEvent(QKeyEvent* e)
{
    if (m_run) {
        // Accepts the key and runs the named command instead of the widget's clipboard handling.
        const auto route = [&](const char* command) {
            e->accept();
            m_run(QString::fromLatin1(command));
        };
        if (e->matches(QKeySequence::Paste))
            return route("paste1");
        if (e->matches(QKeySequence::Cut))
            return route("cut1");
        if (e->matches(QKeySequence::Copy))
            return route("copy1");
        // Undo and redo keys are swallowed; setUndoRedoEnabled(false) also leaves the widget no
        // history.
        if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) {
            e->accept();
            return;
        }
    }
    // A line end is always a new line (CR LF), never a soft line break.
    if (e->matches(QKeySequence::InsertLineSeparator)) {
        // The key is rewritten as a plain Return, so the widget starts a new block instead of
        // inserting a LineSeparator.
        QKeyEvent plain(e->type(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QPlainTextEdit::keyPressEvent(&plain);
        e->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void RichTextBox::keyReleaseEvent(QKeyEvent* e)
{
    QPlainTextEdit::keyReleaseEvent(e);
    emit KeyUp(e->key());
}

void RichTextBox::focusInEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusInEvent(e);
    emit GotFocus();
}

void RichTextBox::mouseMoveEvent(QMouseEvent* e)
{
    QPlainTextEdit::mouseMoveEvent(e);
    emit MouseMove(e->buttons(), e->position().toPoint());
}

void RichTextBox::mousePressEvent(QMouseEvent* e)
{
    // No selection paste with the middle button in the editor.
    if (m_run && e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    QPlainTextEdit::mousePressEvent(e);
    emit MouseDown(e->button());
}

void RichTextBox::mouseReleaseEvent(QMouseEvent* e)
{
    // A middle-button release is not passed on, to match the press that was swallowed, but MouseUp
    // is still raised with the screen position.
    if (!(m_run && e->button() == Qt::MiddleButton))
        QPlainTextEdit::mouseReleaseEvent(e);
    emit MouseUp(e->button(), e->globalPosition().toPoint());
}

void RichTextBox::contextMenuEvent(QContextMenuEvent* e)
{
    // The editor's right button pops up the main window's Edit menu on
    // release instead.
    if (m_run) {
        e->accept();
        return;
    }
    QPlainTextEdit::contextMenuEvent(e);
}
