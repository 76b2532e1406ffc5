#include "launcher.h"

#include "clock.h"
#include "marks.h"
#include "process_tree.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace zv::bench {

Launcher::Launcher(QString home, QMap<QString, QString> tools, QString hostResolverRule)
    : m_home(std::move(home))
    , m_tools(std::move(tools))
    , m_hostResolverRule(std::move(hostResolverRule))
{
}

QString Launcher::dataFolder(Program program) const
{
    switch (program) {
    case Program::App:
        return m_home + QStringLiteral("/.local/share/Zarvona");
    case Program::Floor:
    case Program::FloorLoadingFirst:
    case Program::FloorInSoftware:
    case Program::FloorInSoftwarePaused:
        return m_home + QStringLiteral("/.local/share/zv-bench-floor");
    case Program::Chromium:
        return m_home + QStringLiteral("/chromium-profile");
    }
    return {};
}

QProcessEnvironment Launcher::environment() const
{
    // Starting from the system's environment keeps what the programs need to reach the display;
    // the entries below then move their files under m_home.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), m_hostResolverRule);
    env.insert(QStringLiteral("ZV_BENCH_MARKS"), QStringLiteral("1"));
    // Chromium's engine refuses to run as root with its sandbox on; chromiumArguments does the
    // same for the browser.
    if (getuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    return env;
}

void Launcher::wipe(Program program)
{
    QDir(dataFolder(program)).removeRecursively();
    if (program == Program::App) {
        QDir(m_home + QStringLiteral("/.config/Zarvona")).removeRecursively();
        QDir(m_home + QStringLiteral("/.cache/Zarvona")).removeRecursively();
        // The settings folder stays, empty.
        QDir().mkpath(m_home + QStringLiteral("/.config/Zarvona"));
    }
    if (program == Program::Floor || program == Program::FloorLoadingFirst
        || program == Program::FloorInSoftware || program == Program::FloorInSoftwarePaused)
        QDir(m_home + QStringLiteral("/.cache/zv-bench-floor")).removeRecursively();
}

void Launcher::writeAppSettings(bool testMode, const QString& startPage)
{
    // This is where QSettings looks under XDG_CONFIG_HOME, as folder and file name; a different
    // name would leave the app on its defaults. Other keys in the file are kept.
    QSettings settings(m_home + QStringLiteral("/.config/Zarvona/Zarvona Uz.conf"),
                       QSettings::IniFormat);
    settings.setValue(QStringLiteral("is_test_mode"), testMode);
    settings.setValue(QStringLiteral("start_page"), startPage);
    // Puts the values on disk now, for a start() that follows.
    settings.sync();
}

QProcessEnvironment Launcher::inSoftware(QProcessEnvironment env)
{
    // What the app sets for itself on such a display (platform/rendering).
    env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    // Appended to the existing flags: replacing them would lose the resolver rule, and the page
    // would no longer come from the local platform.
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
               env.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"))
                   + QStringLiteral(" --disable-gpu"));
    return env;
}

QStringList Launcher::chromiumArguments(const QString& url) const
{
    // The resolver rule loses its quotes because QProcess passes arguments without a shell, so
    // they would reach Chromium as part of the value.
    QStringList arguments{QStringLiteral("--app=") + url,
                          QStringLiteral("--user-data-dir=") + dataFolder(Program::Chromium),
                          QString(m_hostResolverRule).remove(u'"'),
                          QStringLiteral("--start-fullscreen"),
                          QStringLiteral("--no-first-run"),
                          QStringLiteral("--no-default-browser-check"),
                          QStringLiteral("--disable-background-networking"),
                          QStringLiteral("--disable-component-update"),
                          QStringLiteral("--disable-sync"),
                          QStringLiteral("--disable-default-apps")};
    if (getuid() == 0)
        arguments << QStringLiteral("--no-sandbox");
    return arguments;
}

std::unique_ptr<Launch> Launcher::start(Program program, const QStringList& urls)
{
    QDir().mkpath(m_home + QStringLiteral("/runtime"));
    QFile::setPermissions(m_home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto launch = std::make_unique<Launch>();
    launch->process = std::make_unique<QProcess>();
    QProcess& process = *launch->process;
    process.setProcessEnvironment(environment());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList arguments = urls;
    switch (program) {
    case Program::App:
        process.setProgram(tool(QStringLiteral("app")));
        break;
    case Program::Floor:
        process.setProgram(tool(QStringLiteral("floor")));
        break;
    case Program::FloorLoadingFirst:
        process.setProgram(tool(QStringLiteral("floor")));
        arguments.prepend(QStringLiteral("--load-first"));
        break;
    case Program::FloorInSoftware:
        process.setProgram(tool(QStringLiteral("floor")));
        process.setProcessEnvironment(inSoftware(process.processEnvironment()));
        break;
    case Program::FloorInSoftwarePaused:
        process.setProgram(tool(QStringLiteral("floor")));
        process.setProcessEnvironment(inSoftware(process.processEnvironment()));
        arguments = QStringList{QStringLiteral("--pause-ms"), QString::number(startPagePauseMs)}
                    + arguments;
        break;
    case Program::Chromium:
        process.setProgram(tool(QStringLiteral("chromium")));
        arguments = chromiumArguments(urls.value(0));
        break;
    }
    process.setArguments(arguments);
    Launch* raw = launch.get();
    QObject::connect(&process, &QProcess::readyReadStandardError, &process, [raw] {
        raw->output += raw->process->readAllStandardError();
        if (!raw->window)
            raw->window = windowMark(raw->output);
    });
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                     [raw] { raw->process->readAllStandardOutput(); });
    launch->started = nowNs();
    process.start();
    return launch;
}

// The app gets no address and opens what its start_page setting names.
std::unique_ptr<Launch> Launcher::startOnStartPage(Program program)
{
    return start(program, program == Program::App
                              ? QStringList()
                              : QStringList{QStringLiteral("https://zarvona.test/")});
}

// Asks politely first and returns at once if the process has already ended, so it can be called on
// any launch.
void Launcher::stop(Launch& launch)
{
    QProcess& process = *launch.process;
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(process.processId()), SIGTERM);
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 8000)) {
        // The tree is listed while its root still runs. Killing the root alone could leave engine
        // child processes behind to use CPU during the next measurement.
        for (const int pid : processTree(int(process.processId())))
            ::kill(pid_t(pid), SIGKILL);
        process.waitForFinished(3000);
    }
    QTest::qWait(300);
}

} // namespace zv::bench
