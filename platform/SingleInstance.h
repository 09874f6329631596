#pragma once

namespace platform {

// True when another copy of the program is already running. The first call
// takes a per-user lock that is held until the process ends.
bool previousInstanceRunning();

// Tests skip the lock (several test processes run at once).
enum class InstanceCheck { Real, PretendAlone, PretendRunning };
void overrideInstanceCheck(InstanceCheck mode);

// Ends the program at once, as the refusals at start-up do. Returns only
// when a test hook is set.
void endProgram(int code = 0);
// Tests replace the process end with a recorded call.
void setEndProgramHook(void (*hook)(int));

} // namespace platform
