#include "start_runs.h"

#include "bench_platform.h"
#include "launcher.h"
#include "marks.h"
#include "process_tree.h"

#include <QTest>

#include <cstdio>

namespace zv::bench {

void recordStartRun(RunContext& context, Program program, bool warm, bool record)
{
    Launcher& launcher = context.launcher;
    Beacons& beacons = context.platform.beacons();
    if (!warm)
        launcher.wipe(program);
    beacons.clear();
    auto launch = launcher.startOnStartPage(program);
    const QString mode = warm ? QStringLiteral("warm") : QStringLiteral("first");
    const QString who = nameOf(program);
    if (!context.platform.waitForBeacons(1)) {
        std::fprintf(stderr, "zv-bench: %s gave no beacon\n%s\n", qPrintable(who),
                     launch->output.constData());
        launcher.stop(*launch);
        return;
    }
    if (!record)
        return launcher.stop(*launch);
    // On the display, for every program alike.
    recordOnDisplay(context, QStringLiteral("screen_ms_%1|%2").arg(mode, who), launch->started);
    // Only the app and the floor mark their paints.
    const qint64 loaded = beacons.firstArrival();
    const auto shownAt = [&] { return surfaceAfter(launch->output, loaded); };
    if (program != Program::Chromium && QTest::qWaitFor([&] { return shownAt() > 0; }, 5000))
        context.results[QStringLiteral("shown_ms_%1|%2").arg(mode, who)].add(
            double(shownAt() - launch->started) / 1e6);
    // Each step the program marks, from launch.
    const QMap<QString, qint64> marks = firstMarks(launch->output);
    for (auto it = marks.begin(); it != marks.end(); ++it)
        context.results[QStringLiteral("mark_ms_%1_%2|%3").arg(mode, it.key(), who)].add(
            double(it.value() - launch->started) / 1e6);
    if (qEnvironmentVariableIsSet("ZV_BENCH_DEBUG"))
        std::fprintf(stderr, "%s output: %s\n", qPrintable(who), launch->output.constData());
    context.results[QStringLiteral("loaded_ms_%1|%2").arg(mode, who)].add(
        double(beacons.firstArrival() - launch->started) / 1e6);
    if (launch->window)
        context.results[QStringLiteral("window_ms_%1|%2").arg(mode, who)].add(
            double(launch->window - launch->started) / 1e6);
    if (warm) {
        QTest::qWait(3000);
        const int root = int(launch->process->processId());
        context.results[QStringLiteral("pss_mb_one_page|%1").arg(who)].add(double(treePssKb(root))
                                                                           / 1024.0);
        printBreakdown(QStringLiteral("one page, %1").arg(who), root);
    }
    launcher.stop(*launch);
}

void runFirstStarts(RunContext& context, const QList<Program>& programs, int runs)
{
    for (int run = 0; run < runs; ++run)
        for (const Program program : programs)
            recordStartRun(context, program, false);
}

void runWarmStarts(RunContext& context, const QList<Program>& programs, int runs)
{
    // The floor loading first shares the floor's profile, warmed with it.
    QList<Program> warmPrograms = programs;
    // App, Floor, Chromium becomes App, Floor, FloorLoadingFirst, Chromium. Without the floor in
    // the list, indexOf gives -1 and the addition goes to the front.
    warmPrograms.insert(warmPrograms.indexOf(Program::Floor) + 1, Program::FloorLoadingFirst);
    for (const Program program : programs)
        recordStartRun(context, program, true, false);
    for (int run = 0; run < runs; ++run)
        for (const Program program : warmPrograms)
            recordStartRun(context, program, true);
}

} // namespace zv::bench
