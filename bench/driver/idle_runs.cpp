/*
 * Measures how much CPU a program's process tree uses once it has settled and nothing is asked of
 * it. Each launch waits for a sign of readiness, rests 3 s, then compares CPU ticks across a 10 s
 * wait. The app is measured twice a round, under separate keys for home and page.
 */
#include "idle_runs.h"

#include "bench_platform.h"
#include "launcher.h"
#include "process_tree.h"

#include <QElapsedTimer>
#include <QTest>

namespace zv::bench {

namespace {

void recordIdle(RunContext& context, Program program, bool homePage)
{
    Launcher& launcher = context.launcher;
    if (homePage)
        launcher.writeAppSettings(false, QStringLiteral("home"));
    context.platform.beacons().clear();
    auto launch = launcher.startOnStartPage(program);
    // launch->window is set by the launcher's output handler, which can run because qWaitFor turns
    // the event loop.
    const bool ready = homePage ? QTest::qWaitFor([&] { return launch->window != 0; }, 30000)
                                : context.platform.waitForBeacons(1);
    // Put back before the ready check, so a failed start can't leave the next launch on the home
    // page.
    if (homePage)
        launcher.writeAppSettings(false, QStringLiteral("savdo"));
    if (!ready)
        return launcher.stop(*launch);
    QTest::qWait(3000);
    const int pid = int(launch->process->processId());
    const qint64 before = treeCpuTicks(pid);
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(10000);
    const double cpu = double(treeCpuTicks(pid) - before) / double(ticksPerSecond());
    // Divides by the time really elapsed: 1.5 s of CPU over 10 s gives 15.
    const double share = 100.0 * cpu / (double(clock.elapsed()) / 1000.0);
    context
        .results[QStringLiteral("idle_cpu_percent_%1|%2")
                     .arg(homePage ? QStringLiteral("home") : QStringLiteral("page"),
                          nameOf(program))]
        .add(share);
    launcher.stop(*launch);
}

} // namespace

void runIdle(RunContext& context, const QList<Program>& programs)
{
    for (int run = 0; run < 3; ++run) {
        recordIdle(context, Program::App, true);
        for (const Program program : programs)
            recordIdle(context, program, false);
    }
}

} // namespace zv::bench
