#include "app/session_tracker.h"

#include "models/browser_model.h"
#include "models/page_controller.h"
#include "models/service_flags.h"
#include "screens/browser/browser_screen.h"
#include "services/session_keeper.h"

#include <utility>

namespace zv {

SessionTracker::SessionTracker(BrowserModel& model, BrowserScreen& screen,
                               const ServiceFlags& flags, SessionKeeper& keeper,
                               const TimerSource& timers)
    : m_model(model)
    , m_screen(screen)
    , m_flags(flags)
    , m_keeper(keeper)
    , m_timers(timers)
{
    connect(&model, &BrowserModel::tabAdded, this, [this](WebViewModel* tab) {
        follow(tab);
        changed();
    });
    connect(&model, &BrowserModel::tabClosed, this, &SessionTracker::changed);
    connect(&model, &BrowserModel::allTabsClosed, this, &SessionTracker::changed);
    connect(&model, &BrowserModel::currentTabChanged, this, &SessionTracker::changed);
    connect(&screen, &BrowserScreen::shownTabChanged, this, &SessionTracker::changed);
    connect(&flags, &ServiceFlags::changed, this, &SessionTracker::changed);
    // tabAdded tells only of later tabs; those already open are followed here.
    for (WebViewModel* tab : model.tabs())
        follow(tab);
    changed();
    refreshLater();
}

SessionTracker::~SessionTracker() = default;

void SessionTracker::follow(WebViewModel* tab)
{
    // Only its address and name are written: a load's progress ticks change
    // nothing kept, and each look streams every tab's history.
    const auto kept = [tab] {
        return std::pair(tab->url(), tab->serviceName().value_or(tab->title()));
    };
    // last begins as the values at connection and lives in the lambda, so each tab has its own.
    connect(tab, &WebViewModel::changed, this, [this, kept, last = kept()]() mutable {
        if (auto now = kept(); now != last) {
            last = std::move(now);
            changed();
        }
    });
}

SessionState SessionTracker::snapshot() const
{
    SessionState state;
    state.testServers = m_flags.isTestMode();
    state.currentIndex = m_model.currentIndex();
    state.showingHomePage = m_screen.isShowingHomePage();
    for (const WebViewModel* tab : m_model.tabs()) {
        SessionTab saved;
        if (tab->url())
            saved.address = *tab->url();
        saved.serviceName = tab->serviceName().value_or(tab->title());
        const PageController* page = m_screen.controllerFor(tab->id());
        // A tab that has no page controller keeps the history it was restored with, which would
        // otherwise drop out of the session.
        saved.history = page ? page->history() : tab->restoredHistory();
        state.tabs.append(saved);
    }
    return state;
}

void SessionTracker::saveNow(std::function<void(bool saved)> done)
{
    // Ending: the keeper removes the file.
    if (m_stopped) {
        done(true);
        return;
    }
    SessionState state = snapshot();
    m_written = state;
    m_keeper.writeNow(state, std::move(done));
}

void SessionTracker::stop()
{
    m_stopped = true;
    m_pendingLook.reset();
    m_refresh.reset();
}

void SessionTracker::changed()
{
    // A look already due covers this change too and is not put off: changes at 0, 100 and 240 ms
    // give one look at 250 ms.
    if (m_stopped || m_lookPending)
        return;
    m_lookPending = true;
    m_pendingLook = m_timers.start(settleTime, [this] {
        m_lookPending = false;
        look();
    });
}

void SessionTracker::look()
{
    if (m_stopped)
        return;
    SessionState state = snapshot();
    // m_written is empty before the first look, so that one always reaches the keeper.
    if (m_written && *m_written == state)
        return;
    m_written = state;
    m_keeper.update(state);
}

void SessionTracker::refreshLater()
{
    m_refresh = m_timers.start(refreshInterval, [this] {
        look();
        // Not from inside the timer's own call, which the next one replaces.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // stop() may come between the timer and this queued call; without the test the
                // refresh would start again.
                if (!m_stopped)
                    refreshLater();
            },
            Qt::QueuedConnection);
    });
}

} // namespace zv
