#pragma once

#include "bench_platform.h"
#include "display_watcher.h"
#include "launcher.h"
#include "program.h"
#include "run_context.h"
#include "series.h"

#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

namespace zv::bench {

// The whole bench: a home folder, the platform and the display watcher for
// every program, and the parts run one after another.
class Bench {
public:
    // only: one part of the run, for a quicker look; empty: all.
    Bench(QMap<QString, QString> tools, int runs, QString only);

    // What was measured, as bench/results.json keeps it.
    QJsonObject runAll();

private:
    // First starts and the tab cycles, under the busy loops bench/run starts.
    QJsonObject runBusy(const QList<Program>& programs);
    bool wants(const char* part) const;
    RunContext context() { return {m_launcher, m_platform, m_display, m_results}; }

    int m_runs;
    QString m_only;
    QTemporaryDir m_home;
    BenchPlatform m_platform;
    Launcher m_launcher;
    DisplayWatcher m_display;
    Results m_results;
};

} // namespace zv::bench
