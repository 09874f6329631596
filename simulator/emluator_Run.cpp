// Run control of the simulator window: reset, step, the two runs, the
// breakpoint and clearing internal RAM.
//
// A run is a zero-interval timer that executes instructions for about 1 ms
// per timeout and then draws the views: timer ticks, the serial feed, pin
// clicks and the stop press act between two slices, that is between two
// instructions, and closing the window stops the timer.

#include "simulator/emluator.h"

#include "platform/Dialogs.h"
#include "shell/WindowManager.h"
#include "simulator/EmulatorCore.h"
#include "simulator/WindowStep.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <chrono>

namespace {

const QString RunCaption = QStringLiteral("全速运行");
const QString ToBreakpointCaption = QStringLiteral("执行到断点");
const QString StopCaption = QStringLiteral("停止运行");
const QString SetBreakpointCaption = QStringLiteral("设置断点");
const QString ClearBreakpointCaption = QStringLiteral("清除断点");
constexpr qint64 kViewIntervalMs = 16;

} // namespace

void emluator::Command1_Click()
{
    m.Reset51();
    {
        const QSignalBlocker block(VScroll2);
        VScroll2->setValue(0);
    }
    VScroll2_Change();
    refresh(ViewIRAM | ViewBits | ViewSFR | ViewPSW | ViewPC | ViewRegs);
}

void emluator::Command2_Click()
{
    if (Command2->text() == SetBreakpointCaption) {
        Command2->setText(ClearBreakpointCaption);
        m.BreakpointLine = m.CurrentLine;
        setBox(8, m.listingLine(m.BreakpointLine).mid(2, 4));
        m.setMarker(m.BreakpointLine, 2, u'*');
        m.BreakpointAddress = m.hex_bin(m.BreakpointLine);
    } else {
        Command2->setText(SetBreakpointCaption);
        setBox(8, QString());
        m.setMarker(m.BreakpointLine, 2, u' ');
        m.BreakpointAddress = 0;
    }
    VScroll2_Change();
}

void emluator::Command3_Click()
{
    if (m_run == Run::None) {
        setRunButtons(false);
        Command3->setEnabled(true);
        Command3->setText(StopCaption);
        startRun(Run::Full);
    } else if (m_run == Run::Full) {
        endRun();
    }
}

void emluator::Command4_Click()
{
    if (m.PC >= m.ProgramEnd) {
        endOfProgramPrompt();
        return;
    }
    sim::RunFailure failure;
    instructionStep(&failure); // a failure ends the step quietly
    flushViews();
    m_inInstruction = false;
}

void emluator::Command5_Click()
{
    std::fill(m.InternalRam.begin(), m.InternalRam.begin() + 0x80, std::uint8_t{0});
    refresh(ViewIRAM | ViewBits | ViewRegs);
    m.TakeInterrupt(); // a failed acceptance ends the command quietly
}

void emluator::Command6_Click()
{
    if (m.BreakpointAddress == 0)
        return;
    if (m_run == Run::ToBreakpoint) {
        endRun();
    } else if (m_run == Run::None) {
        setRunButtons(false);
        Command6->setEnabled(true);
        Command6->setText(StopCaption);
        startRun(Run::ToBreakpoint);
    }
}

// ---------------------------------------------------------------------------

bool emluator::instructionStep(sim::RunFailure* failure)
{
    m_inInstruction = true;
    ++m_instructions;
    const sim::StepResult r = sim::windowStep(m, m_listScroll, m_view);
    if (r.refreshed) {
        m_inInstruction = false;
        m_due |= StepViews;
    }
    *failure = r.failure;
    return r.failure == sim::RunFailure::None;
}

void emluator::setRunButtons(bool enabled)
{
    for (QPushButton* b : {Command1, Command2, Command3, Command4, Command5, Command6, Command7})
        b->setEnabled(enabled);
}

void emluator::startRun(Run run)
{
    m_run = run;
    m_slice->start();
    runSlice();
}

void emluator::endRun()
{
    m_slice->stop();
    m_run = Run::None;
    flushViews();
    setRunButtons(true);
    Command3->setText(RunCaption);
    Command6->setText(ToBreakpointCaption);
}

void emluator::failRun(sim::RunFailure failure)
{
    flushViews();
    m_inInstruction = false;
    endRun();
    platform::msgBox(QStringLiteral("程序运行出错，已停止运行：") + sim::failureText(failure), QString(),
                     platform::Icon::Information);
}

bool emluator::endOfProgramPrompt()
{
    QPointer<emluator> self(this);
    const platform::Answer a = platform::msgBox(QStringLiteral("程序已运行完，复位吗！"), QString(),
                                                platform::Icon::Exclamation, platform::Buttons::YesNo);
    if (!self || wm().find(QString::fromLatin1(Name)) != self.data())
        return false;
    if (a == platform::Answer::Yes)
        Command1_Click();
    return true;
}

void emluator::runSlice()
{
    if (m_inSlice || m_run == Run::None)
        return;
    // Discarded at program end: nothing runs until it is deleted.
    if (wm().find(QString::fromLatin1(Name)) != this) {
        m_slice->stop();
        m_run = Run::None;
        return;
    }
    m_inSlice = true;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(1);
    sim::RunFailure failure = sim::RunFailure::None;
    for (unsigned n = 1;; ++n) {
        if (m_run == Run::Full) {
            if (m.PC >= m.ProgramEnd) {
                // The buttons come back before the prompt.
                endRun();
                flushViews();
                m_inSlice = false;
                endOfProgramPrompt();
                return;
            }
        } else if (m_run == Run::ToBreakpoint) {
            // Tested first: a run that starts on the breakpoint executes nothing.
            if (m.PC == m.BreakpointAddress) {
                endRun();
                break;
            }
            if (m.PC >= m.ProgramEnd) {
                // The prompt comes while the buttons are still disabled.
                m_slice->stop();
                flushViews();
                m_inSlice = false;
                if (endOfProgramPrompt() && m_run == Run::ToBreakpoint)
                    endRun();
                return;
            }
        } else {
            break; // stopped from inside an instruction
        }
        if (!instructionStep(&failure)) {
            failRun(failure);
            m_inSlice = false;
            return;
        }
        if ((n & 0x3FF) == 0 && Clock::now() >= deadline)
            break;
    }
    // Painting the boxes a thousand times a second would cost more than the
    // run itself; the screen shows some sixty frames a second.
    if (m_run == Run::None || m_sinceFlush.elapsed() >= kViewIntervalMs)
        flushViews();
    m_inSlice = false;
}
