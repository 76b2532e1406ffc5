#pragma once

#include <QtGlobal>

#include <chrono>

namespace zv::bench {

// The steady clock in nanoseconds: the clock of the programs' marks and of the
// display watcher, so their times compare.
inline qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace zv::bench
