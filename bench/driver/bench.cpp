#include "bench.h"

#include "animation_runs.h"
#include "bench_pages.h"
#include "idle_runs.h"
#include "memory_runs.h"
#include "restored_runs.h"
#include "start_runs.h"
#include "tool_runs.h"

#include <QDateTime>
#include <QSysInfo>
#include <QThread>

namespace zv::bench {

// Members are built in the order the class declares them, and that order matters: the home folder
// must exist before the platform and launcher take its path, and the platform before the launcher
// asks for its resolver rule. The tools are copied into the launcher, not moved, because the
// display watcher's path is looked up afterwards.
Bench::Bench(QMap<QString, QString> tools, int runs, QString only)
    : m_runs(runs)
    , m_only(std::move(only))
    , m_platform(m_home.path())
    , m_launcher(m_home.path(), tools, m_platform.hostResolverRule())
    , m_display(tools.value(QStringLiteral("display")), QString::fromLatin1(markerColour))
{
}

// A name that matches no part runs nothing, and runAll then returns just the date, machine, run
// count and empty metrics.
bool Bench::wants(const char* part) const
{
    return m_only.isEmpty() || m_only == QLatin1String(part);
}

QJsonObject Bench::runAll()
{
    QList<Program> programs{Program::App, Program::Floor};
    if (!m_launcher.tool(QStringLiteral("chromium")).isEmpty())
        programs << Program::Chromium;
    // "busy" is its own run, under the busy loops bench/run starts around it.
    if (m_only == QLatin1String("busy"))
        return runBusy(programs);
    // The floor drawing in software, beside the floor where drawing counts.
    QList<Program> drawn = programs;
    drawn.insert(drawn.indexOf(Program::Floor) + 1, Program::FloorInSoftware);
    // The starts also run it with the app's start page pause before its load.
    QList<Program> starts = drawn;
    starts.insert(starts.indexOf(Program::FloorInSoftware) + 1, Program::FloorInSoftwarePaused);
    RunContext runs = context();
    if (wants("starts")) {
        runFirstStarts(runs, starts, m_runs);
        runWarmStarts(runs, starts, m_runs);
    }
    if (wants("memory"))
        runTabMemory(runs, m_runs);
    if (wants("restored"))
        runRestoredStarts(runs, m_runs);
    if (wants("idle"))
        runIdle(runs, programs);
    if (wants("animation"))
        runAnimation(runs, drawn, m_runs);

    QJsonObject out;
    out.insert(QStringLiteral("date"), QDateTime::currentDateTime().toString(Qt::ISODate));
    out.insert(QStringLiteral("machine"), QStringLiteral("%1, %2 cores, %3")
                                              .arg(QSysInfo::prettyProductName())
                                              .arg(QThread::idealThreadCount())
                                              .arg(QSysInfo::currentCpuArchitecture()));
    out.insert(QStringLiteral("runs"), m_runs);
    out.insert(QStringLiteral("metrics"), metricsJson(m_results, true));
    if (wants("tabs"))
        out.insert(QStringLiteral("tabs"), runTool(m_launcher, QStringLiteral("tabs"), {}));
    if (wants("history"))
        out.insert(QStringLiteral("history"),
                   runTool(m_launcher, QStringLiteral("history"), {QStringLiteral("2000")}));
    return out;
}

QJsonObject Bench::runBusy(const QList<Program>& programs)
{
    // On a busy machine: first starts, alternating, and the tab cycles, counting
    // the new pages that never finished.
    RunContext runs = context();
    runFirstStarts(runs, programs, m_runs);
    QJsonObject out;
    out.insert(QStringLiteral("date"), QDateTime::currentDateTime().toString(Qt::ISODate));
    out.insert(QStringLiteral("runs"), m_runs);
    out.insert(QStringLiteral("metrics"), metricsJson(m_results, false));
    out.insert(QStringLiteral("tabs"),
               runTool(m_launcher, QStringLiteral("tabs"), {QStringLiteral("--cycles-only")}));
    return out;
}

} // namespace zv::bench
