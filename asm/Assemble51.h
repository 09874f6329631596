#pragma once
// The two-pass MCS-51 assembly run.

#include "asm/AsmState.h"
#include "asm/AssemblyRun.h"

namespace asmcore {

// Assembles st.SourcePath into the code image st.OutputPath and its .lst,
// .lt and .err companions. The source is first rewritten in place in the
// canonical layout. Pass 1 defines the labels, pass 2 encodes and writes
// each listing line as it is made. The listing files are deleted at the
// start; the .err and .bin are replaced (atomically) only at the end.
// view may be nullptr.
RunOutcome assemble51(AsmState& st, RunView* view);

} // namespace asmcore
