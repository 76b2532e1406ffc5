#include "memory_runs.h"

#include "bench_platform.h"
#include "launcher.h"
#include "process_tree.h"

#include <QTest>

#include <cstdio>
#include <optional>

namespace zv::bench {

namespace {

// The same shape for one tab as for four, so the difference is the tabs': the
// app opens them as links (the first over its home page), the floor as tabs of
// its window, each a second after the previous one's page loaded (a page in
// front only for a moment keeps less, so each is looked at, as a user would).
// Returns the process tree's PSS in MB, or nothing when a tab did not open.
std::optional<double> recordTabs(RunContext& context, Program program, qsizetype count)
{
    Launcher& launcher = context.launcher;
    BenchPlatform& platform = context.platform;
    const QStringList urls =
        QStringList{QStringLiteral("https://savdo-test.zarvona.test/"),
                    QStringLiteral("https://fazo-test.zarvona.test/test/test/"),
                    QStringLiteral("https://chizmakor-test.zarvona.test/"),
                    QStringLiteral("https://hamkor-test.zarvona.test/")}
            .mid(0, count);
    platform.beacons().clear();
    std::unique_ptr<Launch> launch;
    bool opened = true;
    if (program == Program::App) {
        launcher.writeAppSettings(true, QStringLiteral("home"));
        launch = launcher.start(program, {urls.at(0)});
        opened = platform.waitForBeacons(1);
        for (qsizetype i = 1; opened && i < urls.size(); ++i) {
            QTest::qWait(1000);
            // A later launch that opened the page itself would load it outside
            // the measured tree: only a hand-over counts.
            auto later = launcher.start(program, {urls.at(i)});
            QProcess& handOver = *later->process;
            opened = handOver.waitForFinished(5000) && handOver.exitStatus() == QProcess::NormalExit
                     && handOver.exitCode() == 0 && platform.waitForBeacons(i + 1);
        }
        launcher.writeAppSettings(false, QStringLiteral("savdo"));
    } else {
        launch = launcher.start(program, QStringList{QStringLiteral("--tabs")} + urls);
        opened = platform.waitForBeacons(count);
    }
    if (!opened) {
        std::fprintf(stderr, "zv-bench: %s did not open its %lld tabs\n",
                     qPrintable(nameOf(program)), static_cast<long long>(count));
        launcher.stop(*launch);
        return std::nullopt;
    }
    QTest::qWait(3000);
    const int root = int(launch->process->processId());
    const double megabytes = double(treePssKb(root)) / 1024.0;
    printBreakdown(QStringLiteral("%1 tabs, %2").arg(count).arg(nameOf(program)), root);
    launcher.stop(*launch);
    return megabytes;
}

} // namespace

void runTabMemory(RunContext& context, int runs)
{
    for (int run = 0; run < runs; ++run)
        for (const Program program : {Program::App, Program::Floor}) {
            constexpr qsizetype tabs = 4;
            const QString who = nameOf(program);
            const std::optional<double> one = recordTabs(context, program, 1);
            const std::optional<double> four = recordTabs(context, program, tabs);
            if (one)
                context.results[QStringLiteral("pss_mb_one_tab|%1").arg(who)].add(*one);
            if (four)
                context.results[QStringLiteral("pss_mb_four_tabs|%1").arg(who)].add(*four);
            if (one && four) // paired run by run
                context.results[QStringLiteral("pss_mb_each_further_tab|%1").arg(who)].add(
                    (*four - *one) / double(tabs - 1));
        }
}

} // namespace zv::bench
