/*
 * Starts each program on the animated page and turns two sources, the display watcher's frame
 * times and the CPU ticks of the program's process tree, into one frame rate and one CPU share per
 * launch. runAnimation swaps the served page and orders the launches; recordAnimation takes one
 * launch from start to stop and adds its figures to the shared results.
 */
#include "animation_runs.h"

#include "bench_pages.h"
#include "bench_platform.h"
#include "clock.h"
#include "display_watcher.h"
#include "launcher.h"
#include "process_tree.h"

#include <QTest>

#include <cstdio>

namespace zv::bench {

namespace {

// The first frames, and the start's own work, stay out of the window.
constexpr int settleMs = 1000;
constexpr int windowMs = 5000;

void recordAnimation(RunContext& context, Program program, bool record)
{
    Launcher& launcher = context.launcher;
    // A beacon left from an earlier launch would end the wait below before this page has loaded.
    context.platform.beacons().clear();
    // The animated page is served at the start page's address, so each program
    // shows it as it shows the bench page.
    auto launch = launcher.startOnStartPage(program);
    const QString who = nameOf(program);
    if (!context.platform.waitForBeacons(1)) {
        std::fprintf(stderr, "zv-bench: %s gave no beacon\n%s\n", qPrintable(who),
                     launch->output.constData());
        return launcher.stop(*launch);
    }
    if (!record)
        return launcher.stop(*launch);
    DisplayWatcher& display = context.display;
    display.watchFrames(true);
    QTest::qWait(settleMs);
    const int root = int(launch->process->processId());
    // The ticks are read just outside the two clock readings, so the CPU figure covers the whole
    // window.
    const qint64 ticks = treeCpuTicks(root);
    const qint64 from = nowNs();
    QTest::qWait(windowMs);
    const qint64 to = nowNs();
    const double cpu = double(treeCpuTicks(root) - ticks) / double(ticksPerSecond());
    display.watchFrames(false);
    const double seconds = double(to - from) / 1e9;
    if (display.isWatching())
        context.results[QStringLiteral("animation_fps|%1").arg(who)].add(
            double(display.framesBetween(from, to)) / seconds);
    // One core kept busy is 100: 2.5 s of CPU in a 5 s window gives 50, and a tree busy on several
    // cores can pass 100.
    context.results[QStringLiteral("animation_cpu_percent|%1").arg(who)].add(100.0 * cpu / seconds);
    launcher.stop(*launch);
}

} // namespace

void runAnimation(RunContext& context, const QList<Program>& programs, int runs)
{
    context.platform.servePage(animatedPage);
    for (const Program program : programs)
        recordAnimation(context, program, false);
    for (int run = 0; run < runs; ++run)
        for (const Program program : programs)
            recordAnimation(context, program, true);
    context.platform.servePage(benchPage);
}

} // namespace zv::bench
