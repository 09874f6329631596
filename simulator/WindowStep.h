#pragma once
// The simulator window's instruction step, without drawing: the window
// builds its texts from `StepView` only when the event loop next runs, so a
// run costs no string work per instruction.
//
//   StepView view;
//   const StepResult r = windowStep(machine, listScroll, view);
//   if (r.refreshed) ...views now show `view` and the listing at listScroll
//   if (r.failure != RunFailure::None) ...the run ends with failureText()

#include "simulator/EmulatorCore.h"

#include <QString>
#include <array>
#include <cstdint>

namespace sim {

// What the register and memory views show: the machine as it stood when
// the last step refreshed them (before that step's interrupt acceptance).
struct StepView {
    std::array<std::uint8_t, 256> ram{};
    std::int32_t pc = 0;
};

enum class RunFailure : std::uint8_t {
    None,
    Fetch,
    StackOverflow,
    StackUnderflow,
    CodeAddress,
    ProgramCounter, // PC outside 0000H-FFFFH after an instruction
};

struct StepResult {
    RunFailure failure = RunFailure::None;
    // Steps 2-6 ran: PC box, marker, scroll and views are due.
    bool refreshed = false;
};

// One instruction as the step, run and run-to-breakpoint commands execute
// it: Exec51; PC shown; the ">" moved to the line of PC; that line kept in
// sight by listScroll; the derived fields rebuilt; view taken; then
// interrupt acceptance.
StepResult windowStep(EmulatorCore& m, std::int32_t& listScroll, StepView& view);

// The scroll value that keeps a listing line in sight.
inline std::int32_t keepInSight(const EmulatorCore& m, std::int32_t line, std::int32_t scroll)
{
    const std::int32_t max = m.listingScrollMax();
    if (line > max)
        return max;
    if (line < scroll || line > scroll + 13)
        return line;
    return scroll;
}

// The reason shown when a run ends by a failure.
QString failureText(RunFailure f);

} // namespace sim
