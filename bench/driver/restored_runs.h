#pragma once

#include "run_context.h"

namespace zv::bench {

// The app reopening a session of 1 and of 20 tabs, alternating run by run.
void runRestoredStarts(RunContext& context, int runs);

} // namespace zv::bench
