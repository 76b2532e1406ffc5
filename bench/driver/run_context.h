#pragma once

#include "series.h"

#include <QString>

namespace zv::bench {

class BenchPlatform;
class DisplayWatcher;
class Launcher;

// What every run uses, and where it records its values.
struct RunContext {
    Launcher& launcher;
    BenchPlatform& platform;
    DisplayWatcher& display;
    Results& results;
};

// Launch to the page on the display, once the watcher has seen it (5 s at most).
void recordOnDisplay(RunContext& context, const QString& key, qint64 started);

// Where a tree's memory lies, process by process, when ZV_BENCH_BREAKDOWN is set.
void printBreakdown(const QString& what, int root);

} // namespace zv::bench
