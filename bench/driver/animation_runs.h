#pragma once

#include "program.h"
#include "run_context.h"

#include <QList>

namespace zv::bench {

// How smoothly each program draws a page that animates: frames on the display
// per second, and its tree's CPU meanwhile, over 5 s once the page has been up
// a second; the programs alternating run by run, each warmed by one start first.
void runAnimation(RunContext& context, const QList<Program>& programs, int runs);

} // namespace zv::bench
