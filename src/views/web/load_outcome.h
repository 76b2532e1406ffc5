#pragma once

#include "utils/timer.h"

#include <QObject>
#include <QString>
#include <QWebEngineLoadingInfo>

#include <chrono>
#include <memory>
#include <optional>

namespace zv {

// What the latest load of a tab's page ended with, told by the page's events:
// answered, answered with nothing to show, failed with a reason, stopped, a
// refused file or redirect, or a renderer that crashed; and so which panel, if
// any, stands in the page's place and what its button does. A page the network
// or its server kept away is loaded again by itself: counted down while the tab
// is in front (2, 4, 8, 16, 30 s, then every minute), when a hidden tab is
// shown, and as soon as the network is back; never two at once, never for a tab
// that has left. Knows nothing of the engine's objects.
class LoadOutcome : public QObject {
    Q_OBJECT
public:
    enum class Panel {
        None,
        // The page could not be shown; the button loads it again.
        Unreachable,
        // The renderer crashed a second time; the button reloads the page.
        Crash,
    };
    Q_ENUM(Panel)
    // What the panel's button asks of the page.
    enum class Retry { LoadAddress, ReloadPage };
    Q_ENUM(Retry)

    explicit LoadOutcome(const TimerSource& timers, QObject* parent = nullptr);
    ~LoadOutcome() override;

    // The wait before the next try by itself, after so many failed loads.
    static std::chrono::seconds retryDelay(int failures);

    Panel panel() const { return m_panel; }
    // Why the panel shows, in the user's words; empty without one.
    QString reason() const { return m_reason; }
    Retry retry() const { return m_panel == Panel::Crash ? Retry::ReloadPage : Retry::LoadAddress; }
    // Whether a load has begun and not yet ended.
    bool isLoadUnderway() const { return m_loadsUnderway > 0; }
    // Whether the server has answered a load of this page.
    bool hasShownPage() const { return m_hasShownPage; }
    // Whether the panel's page is loaded again by itself.
    bool comesBackByItself() const;
    // Whole seconds until the next try, while the tab counts down to it.
    std::optional<int> secondsToRetry() const;

    void loadBegan();
    void loadFailed(QWebEngineLoadingInfo::ErrorDomain domain, int code);
    void redirectRefused() { m_redirectRefused = true; }
    // The server answered with nothing to show (204 No Content): the tab keeps
    // what it showed, a page or a panel, unless the load turns out refused.
    void nothingToShow();
    // The engine may tell of the file after the load has ended.
    void fileRefused();
    // Gives whether the load that ended is the latest: a load another replaced
    // ends too, cut short.
    bool loadEnded(bool answered);
    void rendererCrashed();
    // A fresh page took the old one's place: its loads end unheard.
    void pageReplaced();
    // The user pressed the panel's button.
    void dismissPanel();
    // The tab came in front, or went out of sight: only a tab in front counts down.
    void tabShown();
    void tabHidden();
    // The system says the network is reachable again.
    void networkReturned();
    // The tab is closed: nothing is tried again.
    void leave();

signals:
    void panelChanged();
    // The countdown started, moved on a second, or stopped.
    void countdownChanged();
    // Time to load the page again, by itself.
    void retryWanted();
    // The first crash is recovered from by reloading, without asking.
    void reloadWanted();

private:
    struct Failure {
        QString reason;
        bool passes = false;
    };

    Failure unshownReason() const;
    // The load that ended changes nothing the tab shows.
    bool leftAsItWas() const;
    void show(Panel panel, const Failure& why);
    // Starts or stops the countdown to match the state.
    void keepCountdown();
    void tick();
    void retryNow();
    bool mayRetryNow() const;

    const TimerSource& m_timers;
    int m_loadsUnderway = 0;
    std::optional<Failure> m_failure;
    bool m_redirectRefused = false;
    bool m_fileRefused = false;
    bool m_nothingToShow = false;
    bool m_hasShownPage = false;
    bool m_recoveredOnce = false;
    Panel m_panel = Panel::None;
    QString m_reason;
    bool m_passes = false;
    // Loads in a row that the network or the server kept away.
    int m_passingFailures = 0;
    bool m_inFront = false;
    bool m_retryAsked = false;
    bool m_left = false;
    int m_secondsLeft = 0;
    std::unique_ptr<OneShotTimer> m_tick;
    // The tick that last fired.
    std::unique_ptr<OneShotTimer> m_spentTick;
};

} // namespace zv
