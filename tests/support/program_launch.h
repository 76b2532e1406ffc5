#pragma once

#include <QProcess>
#include <QStringList>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace zv::test {

// The real program (ZV_RUNNER), started as a user or the system starts it. In a
// process group of its own when asked, so that the group can be killed whole,
// the app and every engine process it started, as a power cut ends them.
class Launch {
public:
    explicit Launch(const QStringList& arguments, mode_t umask = 022, bool ownGroup = false)
    {
        m_process.setChildProcessModifier([umask, ownGroup] {
            ::umask(umask);
            if (ownGroup)
                ::setpgid(0, 0);
        });
        m_process.setProgram(QStringLiteral(ZV_RUNNER));
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start();
        m_ownGroup = ownGroup;
    }
    ~Launch()
    {
        if (m_process.state() != QProcess::NotRunning) {
            if (m_ownGroup)
                killGroup();
            else
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 pid() const { return m_process.processId(); }
    // Waits (serving the platform meanwhile) until it ends; its exit code, or -1.
    int waitForExit(int timeoutMs = 10000)
    {
        if (!QTest::qWaitFor([&] { return !isRunning(); }, timeoutMs))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }
    void killGroup() { ::kill(-pid_t(m_process.processId()), SIGKILL); }
    QString output() { return QString::fromUtf8(m_process.readAll()); }

private:
    QProcess m_process;
    bool m_ownGroup = false;
};

} // namespace zv::test
