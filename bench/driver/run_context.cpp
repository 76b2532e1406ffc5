/*
 * Steps shared by the runs: timing the page's arrival on the display, and printing a memory
 * breakdown to standard error.
 */
#include "run_context.h"

#include "display_watcher.h"
#include "process_tree.h"

#include <QTest>

#include <cstdio>

namespace zv::bench {

void recordOnDisplay(RunContext& context, const QString& key, qint64 started)
{
    const auto seen = [&] { return context.display.seenAfter(started); };
    // A page not seen in time adds no value, so a series may be shorter than the runs.
    if (context.display.isWatching() && QTest::qWaitFor([&] { return seen() > 0; }, 5000))
        context.results[key].add(double(seen() - started) / 1e6);
}

void printBreakdown(const QString& what, int root)
{
    if (qEnvironmentVariableIsSet("ZV_BENCH_BREAKDOWN"))
        std::fprintf(stderr, "%s:\n%s", qPrintable(what), treeBreakdown(root).constData());
}

} // namespace zv::bench
