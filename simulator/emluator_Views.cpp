// The simulator window's views: register and memory boxes, the dump and
// listing scroll bars, the page tabs and the listing's click and keys.

#include "simulator/emluator.h"

#include "common/Module1.h"
#include "shell/RichTextBox.h"
#include "simulator/EmulatorCore.h"
#include "simulator/Views.h"

#include <QFrame>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QStringTokenizer>
#include <QTextBlock>
#include <QTextDocument>
#include <vector>

namespace views = sim::views;

namespace {

// A scroll value set by code, without the change signal: the callers run
// the change handler themselves, also when the value stays the same.
void setScroll(QScrollBar* bar, int value)
{
    const QSignalBlocker block(bar);
    bar->setValue(value);
}

} // namespace

namespace {

std::vector<QStringView> splitLines(const QString& text)
{
    std::vector<QStringView> lines;
    for (QStringView line : QStringTokenizer(text, u"\r\n"))
        lines.push_back(line);
    return lines;
}

} // namespace

void emluator::setBox(int index, const QString& text)
{
    QString& shown = m_boxText[size_t(index)];
    if (shown == text)
        return;
    RichTextBox* box = Text1[size_t(index)];
    QTextDocument* doc = box->document();
    const std::vector<QStringView> before = splitLines(shown);
    const std::vector<QStringView> after = splitLines(text);
    if (before.size() == after.size() && doc->blockCount() == int(after.size())) {
        // Only the lines that changed are replaced: during a run the views
        // are rewritten many times a second, and laying out a whole box
        // each time would cost more than the instructions. The caret stays
        // where it was.
        const QTextCursor caret = box->textCursor();
        const int caretLine = caret.blockNumber();
        const int caretColumn = caret.positionInBlock();
        QTextCursor c(doc);
        c.beginEditBlock();
        for (size_t i = 0; i < after.size(); ++i) {
            if (before[i] == after[i])
                continue;
            const QTextBlock b = doc->findBlockByNumber(int(i));
            c.setPosition(b.position());
            c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
            c.insertText(after[i].toString());
        }
        c.endEditBlock();
        shown = text;
        const QTextBlock block = doc->findBlockByNumber(caretLine);
        const int position = block.position() + std::min(caretColumn, block.length() - 1);
        if (box->textCursor().position() != position) {
            QTextCursor back(doc);
            back.setPosition(position);
            box->setTextCursor(back);
        }
        return;
    }
    shown = text;
    if (index != 0) {
        box->setText(text);
        return;
    }
    // The listing keeps its caret, so the arrow keys walk from line to line.
    const QTextCursor caret = box->textCursor();
    const int line = caret.blockNumber();
    const int column = caret.positionInBlock();
    box->setText(text);
    const QTextBlock block = doc->findBlockByNumber(line);
    if (block.isValid()) {
        QTextCursor c(block);
        c.setPosition(block.position() + std::min(column, block.length() - 1));
        box->setTextCursor(c);
    }
}

void emluator::refresh(unsigned views)
{
    // What a run left due is drawn from its own step first.
    if (m_due)
        flushViews();
    if (views & (ViewIRAM | ViewBits | ViewSFR | ViewPSW | ViewRegs))
        m_view.ram = m.InternalRam;
    if (views & ViewIRAM)
        m.UpdateDerivedFields();
    if (views & ViewPC)
        m_view.pc = m.PC;
    m_due |= views;
    flushViews();
}

void emluator::flushViews()
{
    m_sinceFlush.start();
    const unsigned due = m_due;
    m_due = 0;
    const views::Ram& ram = m_view.ram;
    if (due & ViewPC)
        setBox(7, views::pcText(m_view.pc));
    if (due & ViewListing) {
        setScroll(VScroll2, m_listScroll);
        setBox(0, views::listingText(m, m_listScroll, m_inInstruction));
    }
    if (due & ViewIRAM)
        setBox(2, views::iramText(ram));
    if (due & ViewBits)
        setBox(4, views::bitAreaText(ram));
    if (due & ViewSFR) {
        setBox(5, views::sfrText(ram));
        for (int k = 0; k < 32; ++k) {
            const QString caption(views::pinCaption(ram, k));
            if (Command10[size_t(k)]->text() != caption)
                Command10[size_t(k)]->setText(caption);
        }
    }
    if (due & ViewPSW)
        setBox(6, views::pswText(ram));
    if (due & ViewRegs)
        setBox(3, views::regsText(ram));
    if (due & ViewDump) {
        setScroll(VScroll1, m_dumpScroll);
        setBox(1, views::dumpText(m, m_dumpTop));
    }
    flushSerial(due);
}

void emluator::ShowPC() { refresh(ViewPC); }
void emluator::ShowRegs() { refresh(ViewRegs); }
void emluator::ShowPSW() { refresh(ViewPSW); }
void emluator::ShowSFR() { refresh(ViewSFR); }
void emluator::ShowIRAM() { refresh(ViewIRAM); }
void emluator::ShowBitArea() { refresh(ViewBits); }
void emluator::BuildXramDump()
{
    m_dumpTop = m_dumpScroll;
    refresh(ViewDump);
}

void emluator::VScroll1_Change()
{
    int v = VScroll1->value();
    if (v > views::kDumpScrollMax) {
        v = views::kDumpScrollMax;
        setScroll(VScroll1, v);
    }
    if (m.CodeViewShown)
        m.CodeScrollPos = v;
    else
        m.XramScrollPos = v;
    m_dumpScroll = v;
    m_dumpTop = v;
    refresh(ViewDump);
}

void emluator::VScroll2_Change()
{
    int v = VScroll2->value();
    if (m.ListingCount > 14 && v > m.ListingCount - 14) {
        v = m.ListingCount - 14;
        setScroll(VScroll2, v);
    }
    m_listScroll = v;
    refresh(ViewListing);
}

void emluator::TabStrip1_Click()
{
    flushViews();
    const int tab = TabStrip1->currentIndex();
    static constexpr int pageOfTab[5] = {1, 0, 0, 2, 3};
    if (tab < 0 || tab > 4)
        return;
    for (int k = 0; k < 4; ++k)
        Frame5[size_t(k)]->setVisible(k == pageOfTab[tab]);
    if (tab <= 2)
        m.CodeViewShown = tab == 2;
    // Both dump pages redraw, also when the scroll bar already stands at
    // the saved position, so that switching always changes the memory shown.
    if (tab == 1 || tab == 2) {
        setScroll(VScroll1, tab == 2 ? m.CodeScrollPos : m.XramScrollPos);
        VScroll1_Change();
    }
}

void emluator::Text1_MouseDown(int index)
{
    if (index != 0) {
        if (Command1->isEnabled())
            Command1->setFocus();
        return;
    }
    // The line under the caret in the listing as shown, before a run's
    // due views are drawn.
    Module1::GetCaretLineCol(*Text1[0], m.CaretLine, m.CaretColumn);
    m.CaretLine += VScroll2->value();
    flushViews();
    const int line = m.CaretLine - 1;
    // A line below the end of the listing moves nothing.
    if (m.listingLine(line).isEmpty())
        return;
    m.setMarker(m.CurrentLine, 1, u' ');
    m.CurrentLine = line;
    m.setMarker(m.CurrentLine, 1, u'>');
    m.PC = m.hex_bin(m.CurrentLine);
    ShowPC();
    VScroll2_Change();
}

void emluator::Text1_KeyUp(int index)
{
    Text1_MouseDown(index);
}

// --- hooks of the interpreter ---------------------------------------------------

void emluator::xramWrite(std::uint16_t address, std::uint8_t)
{
    // The dump is drawn from external RAM itself; a write only moves the
    // page to the written line while external RAM is shown. Past the
    // scroll range the bar stops at its maximum, yet the written line
    // still comes first, followed by empty lines.
    if (m.CodeViewShown)
        return;
    m_dumpTop = address / 16;
    m_dumpScroll = std::min<int>(m_dumpTop, views::kDumpScrollMax);
    m.XramScrollPos = m_dumpScroll;
    m_due |= ViewDump;
}

void emluator::xramReadIndirect()
{
    m_dumpTop = m_dumpScroll;
    m_due |= ViewDump;
}

void emluator::xramCleared()
{
    m_dumpTop = m_dumpScroll;
    m_due |= ViewDump;
}
