#pragma once

#include "program.h"
#include "run_context.h"

#include <QList>

namespace zv::bench {

// The tree's CPU over 10 s: the app on its home page, then every program on a
// loaded static page; three rounds.
void runIdle(RunContext& context, const QList<Program>& programs);

} // namespace zv::bench
