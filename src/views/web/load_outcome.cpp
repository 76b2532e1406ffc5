#include "views/web/load_outcome.h"

#include "views/web/load_failure.h"

#include <algorithm>
#include <array>

namespace zv {

namespace {

// Soon at first, for a network that only blinked; then no more than once a
// minute, which a server that is down for a while does not notice.
constexpr std::array<int, 6> retryDelaysS{2, 4, 8, 16, 30, 60};

constexpr std::chrono::seconds tickLength{1};

} // namespace

LoadOutcome::LoadOutcome(const TimerSource& timers, QObject* parent)
    : QObject(parent)
    , m_timers(timers)
{
}

LoadOutcome::~LoadOutcome() = default;

std::chrono::seconds LoadOutcome::retryDelay(int failures)
{
    const int index = std::clamp(failures - 1, 0, int(retryDelaysS.size()) - 1);
    return std::chrono::seconds(retryDelaysS[std::size_t(index)]);
}

bool LoadOutcome::comesBackByItself() const
{
    return m_panel == Panel::Unreachable && m_passes && !m_left;
}

std::optional<int> LoadOutcome::secondsToRetry() const
{
    if (!m_tick)
        return std::nullopt;
    return m_secondsLeft;
}

void LoadOutcome::loadBegan()
{
    ++m_loadsUnderway;
    m_failure.reset();
    m_redirectRefused = false;
    m_fileRefused = false;
    m_nothingToShow = false;
    m_retryAsked = false;
    keepCountdown();
}

void LoadOutcome::loadFailed(QWebEngineLoadingInfo::ErrorDomain domain, int code)
{
    m_failure = Failure{unreachableReason(domain, code), isPassingFailure(domain, code)};
    m_nothingToShow = false;
}

void LoadOutcome::nothingToShow()
{
    // The last load to tell how it ended speaks, as with a failure.
    m_failure.reset();
    m_nothingToShow = true;
}

void LoadOutcome::fileRefused()
{
    m_fileRefused = true;
    if (!m_hasShownPage && m_loadsUnderway == 0) {
        m_passingFailures = 0;
        show(Panel::Unreachable, unshownReason());
    }
    keepCountdown();
}

bool LoadOutcome::loadEnded(bool answered)
{
    m_loadsUnderway = std::max(m_loadsUnderway - 1, 0);
    const bool latest = m_loadsUnderway == 0;
    if (answered) {
        m_hasShownPage = true;
        m_passingFailures = 0;
        if (m_panel == Panel::Unreachable)
            show(Panel::None, {});
    } else if (latest && !m_hasShownPage && !leftAsItWas()) {
        // A page already shown stays as it is; a tab that never showed one says why.
        const Failure why = unshownReason();
        m_passingFailures = why.passes ? m_passingFailures + 1 : 0;
        show(Panel::Unreachable, why);
    }
    keepCountdown();
    return latest;
}

void LoadOutcome::rendererCrashed()
{
    // One automatic recovery; a second crash asks the user.
    if (!std::exchange(m_recoveredOnce, true)) {
        emit reloadWanted();
        return;
    }
    show(Panel::Crash, {QStringLiteral("Sahifa kutilmaganda to'xtadi."), false});
    keepCountdown();
}

void LoadOutcome::pageReplaced()
{
    m_hasShownPage = false;
    m_loadsUnderway = 0;
    m_passingFailures = 0;
    // The fresh page starts a load of its own.
    if (std::exchange(m_tick, nullptr))
        emit countdownChanged();
}

void LoadOutcome::dismissPanel()
{
    show(Panel::None, {});
    keepCountdown();
}

void LoadOutcome::tabShown()
{
    // A tab that waited out of sight tries as soon as it is seen.
    if (!std::exchange(m_inFront, true) && mayRetryNow())
        retryNow();
    else
        keepCountdown();
}

void LoadOutcome::tabHidden()
{
    m_inFront = false;
    keepCountdown();
}

void LoadOutcome::networkReturned()
{
    if (mayRetryNow())
        retryNow();
}

void LoadOutcome::leave()
{
    m_left = true;
    keepCountdown();
}

LoadOutcome::Failure LoadOutcome::unshownReason() const
{
    if (m_fileRefused)
        return {fileLinkReason, false};
    if (m_redirectRefused)
        return {offPlatformRedirectReason, false};
    return m_failure.value_or(Failure{stoppedLoadReason, false});
}

bool LoadOutcome::leftAsItWas() const
{
    return m_nothingToShow && !m_fileRefused && !m_redirectRefused;
}

void LoadOutcome::show(Panel panel, const Failure& why)
{
    m_panel = panel;
    m_reason = why.reason;
    m_passes = why.passes;
    emit panelChanged();
}

bool LoadOutcome::mayRetryNow() const
{
    // One try at a time: a load under way is one, whoever started it.
    return comesBackByItself() && m_loadsUnderway == 0 && !m_retryAsked;
}

void LoadOutcome::keepCountdown()
{
    if (!mayRetryNow() || !m_inFront) {
        if (std::exchange(m_tick, nullptr))
            emit countdownChanged();
        return;
    }
    if (m_tick)
        return;
    m_secondsLeft = int(retryDelay(m_passingFailures).count());
    m_tick = m_timers.start(tickLength, [this] { tick(); });
    emit countdownChanged();
}

void LoadOutcome::tick()
{
    // Kept, not dropped, from inside its own call.
    m_spentTick = std::move(m_tick);
    if (--m_secondsLeft > 0) {
        m_tick = m_timers.start(tickLength, [this] { tick(); });
        emit countdownChanged();
        return;
    }
    retryNow();
}

void LoadOutcome::retryNow()
{
    m_retryAsked = true;
    m_tick.reset();
    emit countdownChanged();
    emit retryWanted();
}

} // namespace zv
