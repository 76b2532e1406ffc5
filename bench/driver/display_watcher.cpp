/*
 * Runs the display program as a child process and turns its output lines into lists of times.
 * Commands go to its input, and read() sorts whatever has arrived so far into m_seen, m_frames and
 * m_ready; the queries call it first, so their answers are up to date with the output received.
 */
#include "display_watcher.h"

#include <algorithm>
#include <cstdio>

namespace zv::bench {

DisplayWatcher::DisplayWatcher(const QString& program, const QString& colour)
{
    // With no program m_ready stays false, and watchFrames then does nothing.
    if (program.isEmpty())
        return;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, {colour});
    // Reading the display takes a moment; the first launch waits for it.
    while (!m_ready && m_process.waitForReadyRead(10000))
        read();
    if (!m_ready)
        std::fprintf(stderr, "zv-bench: the display watcher did not start\n");
}

DisplayWatcher::~DisplayWatcher()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The display program quits when its input closes; killing it is the fallback after 3 s.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

qint64 DisplayWatcher::seenAfter(qint64 since)
{
    read();
    for (const qint64 at : std::as_const(m_seen))
        if (at >= since)
            return at;
    return 0;
}

void DisplayWatcher::watchFrames(bool on)
{
    if (!m_ready)
        return;
    // Takes in lines already received, so that frames from an earlier watch are cleared with the
    // rest and not counted later.
    read();
    if (on)
        m_frames.clear();
    m_process.write(on ? "frames on\n" : "frames off\n");
    m_process.waitForBytesWritten(1000);
}

qsizetype DisplayWatcher::framesBetween(qint64 from, qint64 to)
{
    read();
    return std::count_if(m_frames.cbegin(), m_frames.cend(),
                         [&](qint64 at) { return at >= from && at <= to; });
}

// Output can arrive cut in the middle of a line, so the unfinished tail stays in m_pending for the
// next call. The offsets 14 and 15 are the lengths of the prefixes before the time; "gone" lines
// are dropped.
void DisplayWatcher::read()
{
    m_pending += m_process.readAllStandardOutput();
    qsizetype end = 0;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end).trimmed();
        m_pending.remove(0, end + 1);
        if (line == "zv-bench ready")
            m_ready = true;
        else if (line.startsWith("zv-bench seen "))
            m_seen.append(line.mid(14).toLongLong());
        else if (line.startsWith("zv-bench frame "))
            m_frames.append(line.mid(15).toLongLong());
    }
}

} // namespace zv::bench
