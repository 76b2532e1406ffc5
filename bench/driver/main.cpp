// Measures the app side by side with the floor program (the least Qt WebEngine
// program) and Chromium's app mode, against the local HTTPS platform, alternating
// the programs run by run. Prints a Markdown table and writes JSON.
//   zv-bench --app PATH --floor PATH --tabs PATH --history PATH --display PATH
//            [--chromium PATH] [--runs N] [--json FILE]
#include "display_watcher.h"
#include "process_tree.h"

#include "https_platform.h"
#include "test_certificates.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>

using namespace zv;
using namespace zv::bench;

namespace {

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A small static page that tells the platform when its load event fired. Its
// marker block, in a colour nothing else on screen has, tells the display
// watcher when the page is on screen.
const QByteArray benchPage = R"(<!doctype html><html lang="uz"><head><meta charset="utf-8">
<title>Savdo</title><style>body{font-family:sans-serif;margin:40px;background:#F5F6F8}
.card{background:#fff;border-radius:14px;padding:16px;margin:8px 0}
.mark{position:fixed;left:0;right:0;top:55%;height:30%;background:#1D6F5A}</style></head><body>
<h1>Savdo</h1><p>Bugungi buyurtmalar va mahsulotlar</p>
<div class="card"><b>Buyurtmalar</b><p>12 ta yangi buyurtma kutmoqda</p></div>
<div class="card"><b>Mahsulotlar</b><p>348 ta mahsulot omborda</p></div>
<div class="mark"></div>
<script>addEventListener('load', () => fetch('/zv-beacon?' + location.host + location.pathname,
 {cache: 'no-store'}));</script></body></html>)";

constexpr char markerColour[] = "1D6F5A";

struct Series {
    QList<double> values;
    void add(double value) { values.append(value); }
    double median() const
    {
        if (values.isEmpty())
            return 0;
        QList<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const qsizetype n = sorted.size();
        return n % 2 ? sorted.at(n / 2) : (sorted.at(n / 2 - 1) + sorted.at(n / 2)) / 2;
    }
    double min() const
    {
        return values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end());
    }
    double max() const
    {
        return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
    }
};

// Where a tree's memory lies, process by process, when ZV_BENCH_BREAKDOWN is set.
void printBreakdown(const QString& what, int root)
{
    if (qEnvironmentVariableIsSet("ZV_BENCH_BREAKDOWN"))
        std::fprintf(stderr, "%s:\n%s", qPrintable(what), treeBreakdown(root).constData());
}

// The first paint of the page's surface after its load event, as the app and
// the floor mark it in their output: when the user can see it. 0 before.
qint64 surfaceAfter(const QByteArray& output, qint64 loaded)
{
    static const QRegularExpression mark(QStringLiteral("zv-bench surface (\\d+)"));
    for (const QRegularExpressionMatch& match : mark.globalMatch(QString::fromUtf8(output))) {
        if (const qint64 at = match.captured(1).toLongLong(); at >= loaded)
            return at;
    }
    return 0;
}

// FloorLoadingFirst: the floor starting its load before its window shows, as
// the app does, for the warm starts only: it tells what showing first costs.
enum class Program { App, Floor, FloorLoadingFirst, Chromium };

QString nameOf(Program program)
{
    switch (program) {
    case Program::App:
        return QStringLiteral("app");
    case Program::Floor:
        return QStringLiteral("floor");
    case Program::FloorLoadingFirst:
        return QStringLiteral("floor-load-first");
    case Program::Chromium:
        return QStringLiteral("chromium");
    }
    return {};
}

// The load beacons the platform received, by the time they arrived: the server
// records them on its own thread.
class Beacons {
public:
    void add(qint64 at, const QString& what)
    {
        const QMutexLocker lock(&m_mutex);
        m_arrivals.append({at, what});
    }
    qsizetype size() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_arrivals.size();
    }
    qint64 firstArrival() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_arrivals.at(0).first;
    }
    void clear()
    {
        const QMutexLocker lock(&m_mutex);
        m_arrivals.clear();
    }

private:
    mutable QMutex m_mutex;
    QList<std::pair<qint64, QString>> m_arrivals;
};

class Bench {
public:
    Bench(QMap<QString, QString> tools, int runs, QString only)
        : m_tools(std::move(tools))
        , m_runs(runs)
        , m_only(std::move(only))
        , m_certificates(m_home.path() + QStringLiteral("/certificates"),
                         {QStringLiteral("zarvona.test"), QStringLiteral("*.zarvona.test")})
        , m_platform(m_certificates)
        , m_display(m_tools.value(QStringLiteral("display")), QString::fromLatin1(markerColour))
    {
        m_certificates.trustIn(m_home.path());
        m_platform.setFallback([](const test::PlatformRequest&) {
            test::PlatformResponse response = test::PlatformResponse::html(benchPage);
            return response;
        });
        m_platform.route(QStringLiteral("*"), QStringLiteral("/zv-beacon"),
                         [this](const test::PlatformRequest& request) {
                             m_beacons.add(nowNs(), request.host + request.path);
                             return test::PlatformResponse::html("");
                         });
        m_platform.route(
            QStringLiteral("*"), QStringLiteral("/favicon.ico"),
            [](const test::PlatformRequest&) { return test::PlatformResponse::html("", 404); });
        if (!m_platform.listen())
            qFatal("the bench platform cannot listen");
    }

    QJsonObject runAll();

private:
    struct Launch {
        std::unique_ptr<QProcess> process;
        qint64 started = 0;
        qint64 window = 0;
        QByteArray output;
    };

    QProcessEnvironment environment() const;
    void wipe(Program program);
    void writeAppSettings(bool testMode, const QString& startPage);
    std::unique_ptr<Launch> start(Program program, const QStringList& urls);
    bool waitForBeacons(qsizetype count, int timeoutMs = 30000);
    void recordOnDisplay(const QString& key, qint64 started);
    void stop(Launch& launch);
    void recordStartRun(Program program, bool warm, bool record = true);
    std::optional<double> recordTabs(Program program, qsizetype count);
    void recordRestoredStart(qsizetype count);
    void recordIdle(Program program, bool homePage);
    QJsonObject runTool(const QString& tool, const QStringList& arguments);
    QJsonObject runBusy(const QList<Program>& programs);
    QString dataFolder(Program program) const;

    QMap<QString, QString> m_tools;
    int m_runs;
    QString m_only; // one part of the run, for a quicker look; empty: all
    QTemporaryDir m_home;
    test::TestCertificates m_certificates;
    Beacons m_beacons; // before the platform, which writes to it until it ends
    test::HttpsPlatform m_platform;
    DisplayWatcher m_display;
    QMap<QString, Series> m_results; // "metric|program" -> values
};

QString Bench::dataFolder(Program program) const
{
    switch (program) {
    case Program::App:
        return m_home.path() + QStringLiteral("/.local/share/Zarvona");
    case Program::Floor:
    case Program::FloorLoadingFirst:
        return m_home.path() + QStringLiteral("/.local/share/zv-bench-floor");
    case Program::Chromium:
        return m_home.path() + QStringLiteral("/chromium-profile");
    }
    return {};
}

QProcessEnvironment Bench::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = m_home.path();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), m_platform.hostResolverRule());
    env.insert(QStringLiteral("ZV_BENCH_MARKS"), QStringLiteral("1"));
    if (getuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    return env;
}

void Bench::wipe(Program program)
{
    QDir(dataFolder(program)).removeRecursively();
    if (program == Program::App) {
        QDir(m_home.path() + QStringLiteral("/.config/Zarvona")).removeRecursively();
        QDir(m_home.path() + QStringLiteral("/.cache/Zarvona")).removeRecursively();
    }
    if (program == Program::Floor || program == Program::FloorLoadingFirst)
        QDir(m_home.path() + QStringLiteral("/.cache/zv-bench-floor")).removeRecursively();
}

void Bench::writeAppSettings(bool testMode, const QString& startPage)
{
    QSettings settings(m_home.path() + QStringLiteral("/.config/Zarvona/Zarvona Uz.conf"),
                       QSettings::IniFormat);
    settings.setValue(QStringLiteral("is_test_mode"), testMode);
    settings.setValue(QStringLiteral("start_page"), startPage);
    settings.sync();
}

std::unique_ptr<Bench::Launch> Bench::start(Program program, const QStringList& urls)
{
    QDir().mkpath(m_home.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(m_home.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto launch = std::make_unique<Launch>();
    launch->process = std::make_unique<QProcess>();
    QProcess& process = *launch->process;
    process.setProcessEnvironment(environment());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList arguments = urls;
    switch (program) {
    case Program::App:
        process.setProgram(m_tools.value(QStringLiteral("app")));
        break;
    case Program::Floor:
        process.setProgram(m_tools.value(QStringLiteral("floor")));
        break;
    case Program::FloorLoadingFirst:
        process.setProgram(m_tools.value(QStringLiteral("floor")));
        arguments.prepend(QStringLiteral("--load-first"));
        break;
    case Program::Chromium:
        process.setProgram(m_tools.value(QStringLiteral("chromium")));
        arguments = {QStringLiteral("--app=") + urls.value(0),
                     QStringLiteral("--user-data-dir=") + dataFolder(program),
                     m_platform.hostResolverRule().remove(u'"'),
                     QStringLiteral("--start-fullscreen"),
                     QStringLiteral("--no-first-run"),
                     QStringLiteral("--no-default-browser-check"),
                     QStringLiteral("--disable-background-networking"),
                     QStringLiteral("--disable-component-update"),
                     QStringLiteral("--disable-sync"),
                     QStringLiteral("--disable-default-apps")};
        if (getuid() == 0)
            arguments << QStringLiteral("--no-sandbox");
        break;
    }
    process.setArguments(arguments);
    Launch* raw = launch.get();
    QObject::connect(&process, &QProcess::readyReadStandardError, &process, [raw] {
        raw->output += raw->process->readAllStandardError();
        static const QRegularExpression mark(QStringLiteral("zv-bench window (\\d+)"));
        const QRegularExpressionMatch match = mark.match(QString::fromUtf8(raw->output));
        if (match.hasMatch() && !raw->window)
            raw->window = match.captured(1).toLongLong();
    });
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                     [raw] { raw->process->readAllStandardOutput(); });
    launch->started = nowNs();
    process.start();
    return launch;
}

bool Bench::waitForBeacons(qsizetype count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_beacons.size() >= count; }, timeoutMs);
}

// Launch to the page on the display, once the watcher has seen it (5 s at most).
void Bench::recordOnDisplay(const QString& key, qint64 started)
{
    const auto seen = [&] { return m_display.seenAfter(started); };
    if (m_display.isWatching() && QTest::qWaitFor([&] { return seen() > 0; }, 5000))
        m_results[key].add(double(seen() - started) / 1e6);
}

void Bench::stop(Launch& launch)
{
    QProcess& process = *launch.process;
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(process.processId()), SIGTERM);
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 8000)) {
        for (const int pid : processTree(int(process.processId())))
            ::kill(pid_t(pid), SIGKILL);
        process.waitForFinished(3000);
    }
    QTest::qWait(300);
}

void Bench::recordStartRun(Program program, bool warm, bool record)
{
    if (!warm)
        wipe(program);
    if (program == Program::App && !warm)
        QDir().mkpath(m_home.path() + QStringLiteral("/.config/Zarvona"));
    m_beacons.clear();
    // The app opens its default start page, the store's address; the others are told it.
    auto launch = start(program, program == Program::App
                                     ? QStringList()
                                     : QStringList{QStringLiteral("https://zarvona.test/")});
    const QString mode = warm ? QStringLiteral("warm") : QStringLiteral("first");
    const QString who = nameOf(program);
    if (!waitForBeacons(1)) {
        std::fprintf(stderr, "zv-bench: %s gave no beacon\n%s\n", qPrintable(who),
                     launch->output.constData());
        stop(*launch);
        return;
    }
    if (!record)
        return stop(*launch);
    // On the display, for every program alike.
    recordOnDisplay(QStringLiteral("screen_ms_%1|%2").arg(mode, who), launch->started);
    // Only the app and the floor mark their paints.
    const qint64 loaded = m_beacons.firstArrival();
    const auto shownAt = [&] { return surfaceAfter(launch->output, loaded); };
    if (program != Program::Chromium && QTest::qWaitFor([&] { return shownAt() > 0; }, 5000))
        m_results[QStringLiteral("shown_ms_%1|%2").arg(mode, who)].add(
            double(shownAt() - launch->started) / 1e6);
    if (qEnvironmentVariableIsSet("ZV_BENCH_DEBUG"))
        std::fprintf(stderr, "%s output: %s\n", qPrintable(who), launch->output.constData());
    m_results[QStringLiteral("loaded_ms_%1|%2").arg(mode, who)].add(
        double(m_beacons.firstArrival() - launch->started) / 1e6);
    if (launch->window)
        m_results[QStringLiteral("window_ms_%1|%2").arg(mode, who)].add(
            double(launch->window - launch->started) / 1e6);
    if (warm) {
        QTest::qWait(3000);
        m_results[QStringLiteral("pss_mb_one_page|%1").arg(who)].add(
            double(treePssKb(int(launch->process->processId()))) / 1024.0);
        printBreakdown(QStringLiteral("one page, %1").arg(who), int(launch->process->processId()));
    }
    stop(*launch);
}

// The same shape for one tab as for four, so the difference is the tabs': the
// app opens them as links (the first over its home page), the floor as tabs of
// its window, each a second after the previous one's page loaded (a page in
// front only for a moment keeps less, so each is looked at, as a user would).
// Returns the process tree's PSS in MB, or nothing when a tab did not open.
std::optional<double> Bench::recordTabs(Program program, qsizetype count)
{
    const QStringList urls =
        QStringList{QStringLiteral("https://savdo-test.zarvona.test/"),
                    QStringLiteral("https://fazo-test.zarvona.test/test/test/"),
                    QStringLiteral("https://chizmakor-test.zarvona.test/"),
                    QStringLiteral("https://hamkor-test.zarvona.test/")}
            .mid(0, count);
    m_beacons.clear();
    std::unique_ptr<Launch> launch;
    bool opened = true;
    if (program == Program::App) {
        writeAppSettings(true, QStringLiteral("home"));
        launch = start(program, {urls.at(0)});
        opened = waitForBeacons(1);
        for (qsizetype i = 1; opened && i < urls.size(); ++i) {
            QTest::qWait(1000);
            // A later launch that opened the page itself would load it outside
            // the measured tree: only a hand-over counts.
            auto later = start(program, {urls.at(i)});
            QProcess& handOver = *later->process;
            opened = handOver.waitForFinished(5000) && handOver.exitStatus() == QProcess::NormalExit
                     && handOver.exitCode() == 0 && waitForBeacons(i + 1);
        }
        writeAppSettings(false, QStringLiteral("savdo"));
    } else {
        launch = start(program, QStringList{QStringLiteral("--tabs")} + urls);
        opened = waitForBeacons(count);
    }
    if (!opened) {
        std::fprintf(stderr, "zv-bench: %s did not open its %lld tabs\n",
                     qPrintable(nameOf(program)), static_cast<long long>(count));
        stop(*launch);
        return std::nullopt;
    }
    QTest::qWait(3000);
    const int root = int(launch->process->processId());
    const double megabytes = double(treePssKb(root)) / 1024.0;
    printBreakdown(QStringLiteral("%1 tabs, %2").arg(count).arg(nameOf(program)), root);
    stop(*launch);
    return megabytes;
}

// A session of `count` tabs that a killed app left behind, opened as links (the
// last one current), and the start that reopens it: launch to the shown tab's
// page loaded and on screen, and 3 s later the tree's memory and how many pages
// had loaded (only the shown one should).
void Bench::recordRestoredStart(qsizetype count)
{
    const QString row = QString::number(count);
    const auto address = [](qsizetype i) {
        return QStringLiteral("https://savdo-test.zarvona.test/restored/%1").arg(i + 1);
    };
    writeAppSettings(true, QStringLiteral("home"));
    m_beacons.clear();
    const std::unique_ptr<Launch> killed = start(Program::App, {address(0)});
    bool opened = waitForBeacons(1);
    for (qsizetype i = 1; opened && i < count; ++i) {
        const std::unique_ptr<Launch> later = start(Program::App, {address(i)});
        QProcess& handOver = *later->process;
        opened = handOver.waitForFinished(5000) && handOver.exitStatus() == QProcess::NormalExit
                 && handOver.exitCode() == 0 && waitForBeacons(i + 1);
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
        writeAppSettings(false, QStringLiteral("savdo"));
        return;
    }

    m_beacons.clear();
    const std::unique_ptr<Launch> launch = start(Program::App, {});
    if (waitForBeacons(1)) {
        const qint64 loaded = m_beacons.firstArrival();
        m_results[QStringLiteral("restored_loaded_ms_%1|app").arg(row)].add(
            double(loaded - launch->started) / 1e6);
        if (QTest::qWaitFor([&] { return surfaceAfter(launch->output, loaded) > 0; }, 5000))
            m_results[QStringLiteral("restored_shown_ms_%1|app").arg(row)].add(
                double(surfaceAfter(launch->output, loaded) - launch->started) / 1e6);
        recordOnDisplay(QStringLiteral("restored_screen_ms_%1|app").arg(row), launch->started);
        QTest::qWait(3000);
        const int root = int(launch->process->processId());
        m_results[QStringLiteral("restored_pss_mb_%1|app").arg(row)].add(double(treePssKb(root))
                                                                         / 1024.0);
        m_results[QStringLiteral("restored_pages_loaded_%1|app").arg(row)].add(
            double(m_beacons.size()));
        printBreakdown(QStringLiteral("%1 restored tabs").arg(count), root);
    } else {
        std::fprintf(stderr, "zv-bench: the restored app gave no beacon\n%s\n",
                     launch->output.constData());
    }
    // A clean end: nothing is left to reopen at the next start.
    stop(*launch);
    writeAppSettings(false, QStringLiteral("savdo"));
}

void Bench::recordIdle(Program program, bool homePage)
{
    if (homePage)
        writeAppSettings(false, QStringLiteral("home"));
    m_beacons.clear();
    auto launch = start(program, program == Program::App
                                     ? QStringList()
                                     : QStringList{QStringLiteral("https://zarvona.test/")});
    const bool ready =
        homePage ? QTest::qWaitFor([&] { return launch->window != 0; }, 30000) : waitForBeacons(1);
    if (homePage)
        writeAppSettings(false, QStringLiteral("savdo"));
    if (!ready)
        return stop(*launch);
    QTest::qWait(3000);
    const int pid = int(launch->process->processId());
    const qint64 before = treeCpuTicks(pid);
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(10000);
    const double cpu = double(treeCpuTicks(pid) - before) / double(ticksPerSecond());
    const double share = 100.0 * cpu / (double(clock.elapsed()) / 1000.0);
    m_results[QStringLiteral("idle_cpu_percent_%1|%2")
                  .arg(homePage ? QStringLiteral("home") : QStringLiteral("page"), nameOf(program))]
        .add(share);
    stop(*launch);
}

QJsonObject Bench::runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(m_tools.value(tool), arguments);
    QJsonObject values;
    // The 500 tab cycles and the day of loads take over half an hour here; a
    // tool that gives up says so rather than leaving its group empty without a
    // word.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 5400000)) {
        std::fprintf(stderr, "zv-bench: %s did not finish within 90 minutes\n", qPrintable(tool));
        process.kill();
        process.waitForFinished(3000);
        return values;
    }
    static const QRegularExpression line(QStringLiteral("^zv-bench (\\S+) ([-0-9.eE]+)$"),
                                         QRegularExpression::MultilineOption);
    auto matches = line.globalMatch(QString::fromUtf8(process.readAllStandardOutput()));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        values.insert(match.captured(1), match.captured(2).toDouble());
    }
    return values;
}

QJsonObject Bench::runAll()
{
    QList<Program> programs{Program::App, Program::Floor};
    if (!m_tools.value(QStringLiteral("chromium")).isEmpty())
        programs << Program::Chromium;
    // "busy" is its own run, under the busy loops bench/run starts around it.
    if (m_only == QLatin1String("busy"))
        return runBusy(programs);
    const auto part = [this](const char* name) {
        return m_only.isEmpty() || m_only == QLatin1String(name);
    };

    if (part("starts")) {
        // First starts, from an empty data folder, alternating the programs.
        for (int run = 0; run < m_runs; ++run)
            for (const Program program : programs)
                recordStartRun(program, false);
        // Warm starts: one start fills the profile and the disk cache, then the runs.
        QList<Program> warmPrograms = programs;
        warmPrograms.insert(2, Program::FloorLoadingFirst);
        for (const Program program : programs)
            recordStartRun(program, true, false);
        for (int run = 0; run < m_runs; ++run)
            for (const Program program : warmPrograms)
                recordStartRun(program, true);
    }
    if (part("memory"))
        for (int run = 0; run < m_runs; ++run)
            for (const Program program : {Program::App, Program::Floor}) {
                constexpr qsizetype tabs = 4;
                const QString who = nameOf(program);
                const std::optional<double> one = recordTabs(program, 1);
                const std::optional<double> four = recordTabs(program, tabs);
                if (one)
                    m_results[QStringLiteral("pss_mb_one_tab|%1").arg(who)].add(*one);
                if (four)
                    m_results[QStringLiteral("pss_mb_four_tabs|%1").arg(who)].add(*four);
                if (one && four) // paired run by run
                    m_results[QStringLiteral("pss_mb_each_further_tab|%1").arg(who)].add(
                        (*four - *one) / double(tabs - 1));
            }
    if (part("restored"))
        for (int run = 0; run < m_runs; ++run)
            for (const qsizetype tabs : {1, 20})
                recordRestoredStart(tabs);
    if (part("idle"))
        for (int run = 0; run < 3; ++run) {
            recordIdle(Program::App, true);
            for (const Program program : programs)
                recordIdle(program, false);
        }

    QJsonObject out;
    out.insert(QStringLiteral("date"), QDateTime::currentDateTime().toString(Qt::ISODate));
    out.insert(QStringLiteral("machine"), QStringLiteral("%1, %2 cores, %3")
                                              .arg(QSysInfo::prettyProductName())
                                              .arg(QThread::idealThreadCount())
                                              .arg(QSysInfo::currentCpuArchitecture()));
    out.insert(QStringLiteral("runs"), m_runs);
    QJsonObject metrics;
    for (auto it = m_results.cbegin(); it != m_results.cend(); ++it) {
        const Series& series = it.value();
        QJsonArray values;
        for (const double value : series.values)
            values.append(value);
        metrics.insert(it.key(), QJsonObject{{QStringLiteral("median"), series.median()},
                                             {QStringLiteral("min"), series.min()},
                                             {QStringLiteral("max"), series.max()},
                                             {QStringLiteral("values"), values}});
    }
    out.insert(QStringLiteral("metrics"), metrics);
    if (part("tabs"))
        out.insert(QStringLiteral("tabs"), runTool(QStringLiteral("tabs"), {}));
    if (part("history"))
        out.insert(QStringLiteral("history"),
                   runTool(QStringLiteral("history"), {QStringLiteral("2000")}));
    return out;
}

QJsonObject Bench::runBusy(const QList<Program>& programs)
{
    // On a busy machine: first starts, alternating, and the tab cycles, counting
    // the new pages that never finished.
    for (int run = 0; run < m_runs; ++run)
        for (const Program program : programs)
            recordStartRun(program, false);
    QJsonObject out;
    out.insert(QStringLiteral("date"), QDateTime::currentDateTime().toString(Qt::ISODate));
    out.insert(QStringLiteral("runs"), m_runs);
    QJsonObject metrics;
    for (auto it = m_results.cbegin(); it != m_results.cend(); ++it) {
        const Series& series = it.value();
        metrics.insert(it.key(), QJsonObject{{QStringLiteral("median"), series.median()},
                                             {QStringLiteral("min"), series.min()},
                                             {QStringLiteral("max"), series.max()}});
    }
    out.insert(QStringLiteral("metrics"), metrics);
    out.insert(QStringLiteral("tabs"),
               runTool(QStringLiteral("tabs"), {QStringLiteral("--cycles-only")}));
    return out;
}

QString cell(const QJsonObject& metrics, const QString& key)
{
    const QJsonObject m = metrics.value(key).toObject();
    if (m.isEmpty())
        return QStringLiteral("–");
    return QStringLiteral("%1 (%2–%3)")
        .arg(m.value(QStringLiteral("median")).toDouble(), 0, 'f', 1)
        .arg(m.value(QStringLiteral("min")).toDouble(), 0, 'f', 1)
        .arg(m.value(QStringLiteral("max")).toDouble(), 0, 'f', 1);
}

QString ratio(const QJsonObject& metrics, const QString& metric, const QString& other)
{
    const double app = metrics.value(metric + QStringLiteral("|app"))
                           .toObject()
                           .value(QStringLiteral("median"))
                           .toDouble();
    const double base =
        metrics.value(metric + u'|' + other).toObject().value(QStringLiteral("median")).toDouble();
    return base > 0 ? QString::number(app / base, 'f', 2) : QStringLiteral("–");
}

void printTable(const QJsonObject& out)
{
    const QJsonObject metrics = out.value(QStringLiteral("metrics")).toObject();
    std::printf("Measured %s on %s, %d runs each; median (min–max).\n\n",
                qPrintable(out.value(QStringLiteral("date")).toString()),
                qPrintable(out.value(QStringLiteral("machine")).toString()),
                out.value(QStringLiteral("runs")).toInt());
    std::printf("| What | App | Floor | Floor loading first | Chromium --app | App ÷ floor | "
                "App ÷ Chromium |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("window_ms_first"), QStringLiteral("Launch to window, first start (ms)")},
        {QStringLiteral("window_ms_warm"), QStringLiteral("Launch to window, warm (ms)")},
        {QStringLiteral("loaded_ms_first"), QStringLiteral("Launch to loaded, first start (ms)")},
        {QStringLiteral("loaded_ms_warm"), QStringLiteral("Launch to loaded, warm (ms)")},
        {QStringLiteral("screen_ms_first"),
         QStringLiteral("Launch to the page on the display, first start (ms)")},
        {QStringLiteral("screen_ms_warm"),
         QStringLiteral("Launch to the page on the display, warm (ms)")},
        {QStringLiteral("shown_ms_first"),
         QStringLiteral("Launch to the loaded page painted, the program's mark, first start (ms)")},
        {QStringLiteral("shown_ms_warm"),
         QStringLiteral("Launch to the loaded page painted, the program's mark, warm (ms)")},
        {QStringLiteral("pss_mb_one_page"), QStringLiteral("Memory, one page (MB PSS)")},
        {QStringLiteral("pss_mb_one_tab"), QStringLiteral("Memory, one tab (MB PSS)")},
        {QStringLiteral("pss_mb_four_tabs"), QStringLiteral("Memory, four tabs (MB PSS)")},
        {QStringLiteral("pss_mb_each_further_tab"),
         QStringLiteral("Memory, each further tab (MB PSS)")},
        {QStringLiteral("idle_cpu_percent_home"),
         QStringLiteral("Idle CPU, home page (% of a core)")},
        {QStringLiteral("idle_cpu_percent_page"),
         QStringLiteral("Idle CPU, static page (% of a core)")},
    };
    for (const auto& [key, label] : rows)
        std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", qPrintable(label),
                    qPrintable(cell(metrics, key + QStringLiteral("|app"))),
                    qPrintable(cell(metrics, key + QStringLiteral("|floor"))),
                    qPrintable(cell(metrics, key + QStringLiteral("|floor-load-first"))),
                    qPrintable(cell(metrics, key + QStringLiteral("|chromium"))),
                    qPrintable(ratio(metrics, key, QStringLiteral("floor"))),
                    qPrintable(ratio(metrics, key, QStringLiteral("chromium"))));
    std::printf("\n| Restored session (the app) | 1 tab | 20 tabs | 20 ÷ 1 |\n|---|---|---|---|\n");
    const QList<std::pair<QString, QString>> restoredRows{
        {QStringLiteral("restored_loaded_ms"),
         QStringLiteral("Launch to the shown tab's page loaded (ms)")},
        {QStringLiteral("restored_screen_ms"),
         QStringLiteral("Launch to the shown tab's page on the display (ms)")},
        {QStringLiteral("restored_shown_ms"),
         QStringLiteral("Launch to the shown tab's page painted, the app's mark (ms)")},
        {QStringLiteral("restored_pss_mb"), QStringLiteral("Memory 3 s after (MB PSS)")},
        {QStringLiteral("restored_pages_loaded"), QStringLiteral("Pages loaded by then")},
    };
    for (const auto& [key, label] : restoredRows) {
        const QString one = key + QStringLiteral("_1|app");
        const QString twenty = key + QStringLiteral("_20|app");
        const double base =
            metrics.value(one).toObject().value(QStringLiteral("median")).toDouble();
        const double many =
            metrics.value(twenty).toObject().value(QStringLiteral("median")).toDouble();
        std::printf(
            "| %s | %s | %s | %s |\n", qPrintable(label), qPrintable(cell(metrics, one)),
            qPrintable(cell(metrics, twenty)),
            qPrintable(base > 0 ? QString::number(many / base, 'f', 2) : QStringLiteral("–")));
    }
    std::printf("\n| Tabs and history | App |\n|---|---|\n");
    for (const QString& group : {QStringLiteral("tabs"), QStringLiteral("history")}) {
        const QJsonObject values = out.value(group).toObject();
        for (auto it = values.begin(); it != values.end(); ++it)
            std::printf("| %s | %.2f |\n", qPrintable(it.key()), it.value().toDouble());
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QMap<QString, QString> tools;
    QList<QCommandLineOption> options;
    for (const QString& name :
         {QStringLiteral("app"), QStringLiteral("floor"), QStringLiteral("tabs"),
          QStringLiteral("history"), QStringLiteral("display"), QStringLiteral("chromium")})
        options << QCommandLineOption(name, name, QStringLiteral("path"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("runs per program"),
                                  QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("results file"),
                                  QStringLiteral("file"));
    const QCommandLineOption only(
        QStringLiteral("only"),
        QStringLiteral("starts, memory, restored, idle, tabs, history, or busy (kept under "
                       "\"busy\" in the results file, beside what it holds)"),
        QStringLiteral("part"));
    parser.addOptions(options);
    parser.addOption(runs);
    parser.addOption(json);
    parser.addOption(only);
    parser.process(app);
    for (const QCommandLineOption& option : options)
        tools.insert(option.names().constFirst(), parser.value(option));

    Bench bench(tools, parser.value(runs).toInt(), parser.value(only));
    QJsonObject out = bench.runAll();
    if (parser.value(only) == QLatin1String("busy")) {
        std::printf("%s\n", QJsonDocument(out).toJson().constData());
        QJsonObject kept;
        if (QFile file(parser.value(json)); parser.isSet(json) && file.open(QIODevice::ReadOnly))
            kept = QJsonDocument::fromJson(file.readAll()).object();
        kept.insert(QStringLiteral("busy"), out);
        out = kept;
    } else {
        printTable(out);
    }
    if (parser.isSet(json)) {
        QFile file(parser.value(json));
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(out).toJson());
    }
    return 0;
}
