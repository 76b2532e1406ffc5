#pragma once

#include "program.h"
#include "run_context.h"

#include <QList>

namespace zv::bench {

// One start: launch to window, to loaded, to the page on the display and to its
// first paint; a warm start also reads one page's memory. record false: a start
// that only fills the profile and the disk cache.
void recordStartRun(RunContext& context, Program program, bool warm, bool record = true);

// First starts, from an empty data folder, alternating the programs run by run.
void runFirstStarts(RunContext& context, const QList<Program>& programs, int runs);

// Warm starts: one start a program fills its profile, then the runs, with the
// floor loading first beside the floor.
void runWarmStarts(RunContext& context, const QList<Program>& programs, int runs);

} // namespace zv::bench
