#pragma once

#include <QList>
#include <QProcess>

namespace zv::bench {

// The bench's eyes on the display: runs zv-bench-display for the whole bench
// and keeps the times, on the steady clock, at which the page's marker colour
// came on screen, and on request each new frame of a moving page. The same
// watcher serves every program, so the app, the floor and Chromium are read alike.
class DisplayWatcher {
public:
    DisplayWatcher(const QString& program, const QString& colour);
    ~DisplayWatcher();
    DisplayWatcher(const DisplayWatcher&) = delete;
    DisplayWatcher& operator=(const DisplayWatcher&) = delete;

    bool isWatching() const { return m_ready; }
    // The first time at or after `since` at which the marker came on screen; 0
    // until it has.
    qint64 seenAfter(qint64 since);

    // Starts or stops counting frames: the times at which the watcher's row
    // across the screen changed. Starting forgets the frames counted before.
    void watchFrames(bool on);
    // The frames that came from `from` to `to`.
    qsizetype framesBetween(qint64 from, qint64 to);

private:
    void read();

    QProcess m_process;
    QByteArray m_pending;
    QList<qint64> m_seen;
    QList<qint64> m_frames;
    bool m_ready = false;
};

} // namespace zv::bench
