#pragma once
// The two-pass MCS-48 assembly run.

#include "asm/AsmState.h"
#include "asm/AssemblyRun.h"

namespace asmcore {

// Assembles st.SourcePath for the MCS-48 into st.OutputPath and its .lst,
// .lt and .err companions. English mnemonics only. The listing is built in
// memory and every file is written (atomically) after pass 2, so a run
// that fails leaves the files of the earlier run as they were. view may be
// nullptr.
RunOutcome assemble48(AsmState& st, RunView* view);

} // namespace asmcore
