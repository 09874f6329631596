/*
 * Executes one instruction for the simulator window and records what its views are to show,
 * without building any text. windowStep runs Exec51, rejects a PC beyond four hex digits, moves
 * the ">" to the line of PC and keeps that line in sight. It then rebuilds the derived fields,
 * copies internal RAM and PC into the StepView, and accepts interrupts last. Machine faults map
 * one-to-one onto RunFailure; failureText gives the reason shown when a run stops.
 */
#include "simulator/WindowStep.h"

namespace sim {

namespace {

RunFailure toFailure(Fault f)
{
    switch (f) {
    case Fault::None: return RunFailure::None;
    case Fault::Fetch: return RunFailure::Fetch;
    case Fault::StackOverflow: return RunFailure::StackOverflow;
    case Fault::StackUnderflow: return RunFailure::StackUnderflow;
    case Fault::CodeAddress: return RunFailure::CodeAddress;
    }
    return RunFailure::None;
}

} // namespace

StepResult windowStep(EmulatorCore& m, std::int32_t& listScroll, StepView& view)
{
    StepResult r;
    r.failure = toFailure(m.Exec51());
    if (r.failure != RunFailure::None)
        return r;
    // The PC box holds four digits; a PC past FFFFH cannot be shown.
    if (static_cast<std::uint32_t>(m.PC) > 0xFFFF) {
        r.failure = RunFailure::ProgramCounter;
        return r;
    }
    view.pc = m.PC;
    m.CurrentLine = m.codelineAt(m.PC);
    m.setMarker(m.CurrentLine, 1, u'>');
    listScroll = keepInSight(m, m.CurrentLine, listScroll);
    m.UpdateDerivedFields();
    view.ram = m.InternalRam;
    r.refreshed = true;
    // Interrupt acceptance comes after the view copy, so a failed acceptance still leaves
    // refreshed true and the caller both draws and stops.
    r.failure = toFailure(m.TakeInterrupt());
    return r;
}

QString failureText(RunFailure f)
{
    switch (f) {
    case RunFailure::None: return QString();
    case RunFailure::Fetch: return QStringLiteral("取指令地址超出 0000H-FFFFH");
    case RunFailure::StackOverflow: return QStringLiteral("堆栈溢出");
    case RunFailure::StackUnderflow: return QStringLiteral("堆栈下溢");
    case RunFailure::CodeAddress: return QStringLiteral("MOVC 地址超出 FFFFH");
    case RunFailure::ProgramCounter: return QStringLiteral("程序指针超出 0000H-FFFFH");
    }
    return QString();
}

} // namespace sim
