#pragma once

#include "models/session_state.h"
#include "utils/timer.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zv {

// Keeps the session file up to date while the app runs. The UI thread only
// hands over the newest state; it is encoded and written on a worker thread of
// the keeper's own, one piece of work after the other, at most about once a
// second.
class SessionKeeper : public QObject {
    Q_OBJECT
public:
    // Encodes and writes the file; runs on the worker thread. Tests wrap
    // SessionFile's.
    using WriteFile =
        std::function<bool(const QString& folder, const SessionState& state, QString* why)>;
    // Hears, on the keeper's thread, whether a state reached the disk.
    using Written = std::function<void(bool written)>;
    static constexpr std::chrono::milliseconds writeInterval{1000};
    // How long a run started from a restored session must live before its start
    // counts as one that works.
    static constexpr std::chrono::milliseconds freshLength{30'000};

    explicit SessionKeeper(QString folder, const TimerSource& timers = TimerSource::system(),
                           WriteFile writeFile = {}, QObject* parent = nullptr);
    // Writes a change still waiting for its second, then waits for the worker.
    ~SessionKeeper() override;

    // The newest state. The first change after a quiet second is written at
    // once, later ones within that second together at its end. The state's own
    // freshFromRestore is not used: the keeper sets it.
    void update(const SessionState& state);
    // The newest state, written without waiting for the rest of the second:
    // `written` hears once it, or a newer one, is on the disk, or could not be
    // put there. After a clean end the file is gone: true.
    void writeNow(const SessionState& state, Written written);
    // This run opened a restored session, marked as SessionRecovery does: every
    // write says so until freshLength has passed, and the newest state is
    // written once more after that. The mark goes once a state written after
    // freshLength is on the disk: until then it is the only copy of the tabs.
    void startedFromRestore();
    // A clean end: nothing waiting is written and the file goes, after any write
    // under way, with the mark of a restore. Later changes are ignored.
    void endCleanly();
    // Waits until the worker has nothing left to do; gives whether it got there.
    bool waitForIdle(std::chrono::milliseconds timeout);

private:
    void changed();
    void windowEnded();
    // Writes now and opens the window.
    void send();
    // Hands the newest state to the worker; `written` hears how its write went.
    void post(Written written = {});
    // On the worker.
    void writeNext();
    // On this object's thread, from any.
    void tell(QList<Written> written, bool ok);

    const QString m_folder;
    const TimerSource& m_timers;
    WriteFile m_writeFile;
    std::optional<SessionState> m_latest;
    // A change came while the window was open.
    bool m_waiting = false;
    bool m_fresh = false;
    bool m_restored = false;
    bool m_ended = false;
    // Open for writeInterval after each write.
    std::unique_ptr<OneShotTimer> m_window;
    std::unique_ptr<OneShotTimer> m_freshTimer;

    // The state the worker writes next, once: a slow disk never lets writes pile
    // up, and a state replaced before its write is never encoded.
    QMutex m_mutex;
    std::optional<SessionState> m_next;
    QList<Written> m_nextWritten;
    bool m_queued = false;
    // freshLength has passed: the next write that works takes the mark away.
    bool m_markDue = false;
    // Only on the worker: a failure is logged once until a write works again.
    bool m_failing = false;
    QThreadPool m_pool;
};

} // namespace zv
