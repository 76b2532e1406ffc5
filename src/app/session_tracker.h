#pragma once

#include "models/session_state.h"
#include "utils/timer.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zv {

class BrowserModel;
class BrowserScreen;
class ServiceFlags;
class SessionKeeper;
class WebViewModel;

// Keeps the session file in step with what is open while the app runs, so that
// the next start can reopen it after an abnormal end: the tabs in order with
// each one's address, service name and back and forward list, the current tab,
// the home page, the servers. A change is looked at shortly after it, and the
// pages are looked at now and then anyway: their scroll positions and form state
// change without a word. The keeper writes only what differs, at most once a
// second, off the UI thread.
class SessionTracker : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds settleTime{250};
    static constexpr std::chrono::seconds refreshInterval{5};

    SessionTracker(BrowserModel& model, BrowserScreen& screen, const ServiceFlags& flags,
                   SessionKeeper& keeper, const TimerSource& timers = TimerSource::system());
    ~SessionTracker() override;

    // What would be written now.
    SessionState snapshot() const;
    // Writes what is open now, without waiting for the settle time or the rest of
    // the keeper's second; `done` hears whether it reached the disk. A reopened
    // tab asks for this before the engine reads its list, which it keeps out of
    // the snapshot meanwhile.
    void saveNow(std::function<void(bool saved)> done);
    // No more looks: the app is ending.
    void stop();

private:
    void follow(WebViewModel* tab);
    void changed();
    void look();
    void refreshLater();

    BrowserModel& m_model;
    BrowserScreen& m_screen;
    const ServiceFlags& m_flags;
    SessionKeeper& m_keeper;
    const TimerSource& m_timers;
    std::unique_ptr<OneShotTimer> m_pendingLook;
    std::unique_ptr<OneShotTimer> m_refresh;
    bool m_lookPending = false;
    std::optional<SessionState> m_written;
    bool m_stopped = false;
};

} // namespace zv
