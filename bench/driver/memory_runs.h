#pragma once

#include "run_context.h"

namespace zv::bench {

// The tree's memory with one tab and with four, in the app and the floor,
// alternating run by run, and each further tab paired from one run's two.
void runTabMemory(RunContext& context, int runs);

} // namespace zv::bench
