#include "restored_runs.h"

#include "bench_platform.h"
#include "launcher.h"
#include "marks.h"
#include "process_tree.h"

#include <QTest>

#include <csignal>
#include <cstdio>

namespace zv::bench {

namespace {

// A session of `count` tabs that a killed app left behind, opened as links (the
// last one current), and the start that reopens it: launch to the shown tab's
// page loaded and on screen, and 3 s later the tree's memory and how many pages
// had loaded (only the shown one should).
void recordRestoredStart(RunContext& context, qsizetype count)
{
    Launcher& launcher = context.launcher;
    BenchPlatform& platform = context.platform;
    Beacons& beacons = platform.beacons();
    Results& results = context.results;
    const QString row = QString::number(count);
    const auto address = [](qsizetype i) {
        return QStringLiteral("https://savdo-test.zarvona.test/restored/%1").arg(i + 1);
    };
    launcher.writeAppSettings(true, QStringLiteral("home"));
    beacons.clear();
    const std::unique_ptr<Launch> killed = launcher.start(Program::App, {address(0)});
    bool opened = platform.waitForBeacons(1);
    for (qsizetype i = 1; opened && i < count; ++i) {
        const std::unique_ptr<Launch> later = launcher.start(Program::App, {address(i)});
        QProcess& handOver = *later->process;
        opened = handOver.waitForFinished(5000) && handOver.exitStatus() == QProcess::NormalExit
                 && handOver.exitCode() == 0 && platform.waitForBeacons(i + 1);
    }
    // The session is written within a second or so of the last change.
    QTest::qWait(3000);
    for (const int pid : processTree(int(killed->process->processId())))
        ::kill(pid_t(pid), SIGKILL);
    killed->process->waitForFinished(3000);
    QTest::qWait(300);
    if (!opened) {
        std::fprintf(stderr, "zv-bench: the app did not open its %lld tabs to restore\n",
                     static_cast<long long>(count));
        launcher.writeAppSettings(false, QStringLiteral("savdo"));
        return;
    }

    beacons.clear();
    const std::unique_ptr<Launch> launch = launcher.start(Program::App, {});
    if (platform.waitForBeacons(1)) {
        const qint64 loaded = beacons.firstArrival();
        results[QStringLiteral("restored_loaded_ms_%1|app").arg(row)].add(
            double(loaded - launch->started) / 1e6);
        if (QTest::qWaitFor([&] { return surfaceAfter(launch->output, loaded) > 0; }, 5000))
            results[QStringLiteral("restored_shown_ms_%1|app").arg(row)].add(
                double(surfaceAfter(launch->output, loaded) - launch->started) / 1e6);
        recordOnDisplay(context, QStringLiteral("restored_screen_ms_%1|app").arg(row),
                        launch->started);
        QTest::qWait(3000);
        const int root = int(launch->process->processId());
        results[QStringLiteral("restored_pss_mb_%1|app").arg(row)].add(double(treePssKb(root))
                                                                       / 1024.0);
        results[QStringLiteral("restored_pages_loaded_%1|app").arg(row)].add(
            double(beacons.size()));
        printBreakdown(QStringLiteral("%1 restored tabs").arg(count), root);
    } else {
        std::fprintf(stderr, "zv-bench: the restored app gave no beacon\n%s\n",
                     launch->output.constData());
    }
    // A clean end: nothing is left to reopen at the next start.
    launcher.stop(*launch);
    launcher.writeAppSettings(false, QStringLiteral("savdo"));
}

} // namespace

void runRestoredStarts(RunContext& context, int runs)
{
    for (int run = 0; run < runs; ++run)
        for (const qsizetype tabs : {1, 20})
            recordRestoredStart(context, tabs);
}

} // namespace zv::bench
