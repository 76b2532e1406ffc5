/*
 * Counts the loads underway, gathers why they failed, and picks the panel once the last of them
 * ends. loadBegan() clears the reasons of earlier loads, so a failure or refusal must be told
 * after it and before loadEnded(); only a refused file may also come later.
 */
#include "views/web/load_outcome.h"

#include "views/web/load_failure.h"

#include <algorithm>

namespace zv {

void LoadOutcome::loadBegan()
{
    ++m_loadsUnderway;
    m_failure.reset();
    m_redirectRefused = false;
    m_fileRefused = false;
}

void LoadOutcome::loadFailed(QWebEngineLoadingInfo::ErrorDomain domain, int code)
{
    m_failure = unreachableReason(domain, code);
}

void LoadOutcome::fileRefused()
{
    m_fileRefused = true;
    // loadEnded() may already have shown a panel with another reason; this one replaces it.
    if (!m_hasShownPage && m_loadsUnderway == 0)
        show(Panel::Unreachable, unshownReason());
}

// With two loads begun, the first end takes the count from 2 to 1 and gives false, so a replaced
// load that got no answer raises no panel; the second end gives true.
bool LoadOutcome::loadEnded(bool answered)
{
    m_loadsUnderway = std::max(m_loadsUnderway - 1, 0);
    const bool latest = m_loadsUnderway == 0;
    if (answered) {
        m_hasShownPage = true;
        if (m_panel == Panel::Unreachable)
            show(Panel::None, {});
    } else if (latest && !m_hasShownPage) {
        // A page already shown stays as it is; a tab that never showed one says why.
        show(Panel::Unreachable, unshownReason());
    }
    return latest;
}

void LoadOutcome::rendererCrashed()
{
    // One automatic recovery; a second crash asks the user.
    if (!std::exchange(m_recoveredOnce, true)) {
        emit reloadWanted();
        return;
    }
    show(Panel::Crash, QStringLiteral("Sahifa kutilmaganda to'xtadi."));
}

// The panel and the spent automatic recovery carry over to the new page.
void LoadOutcome::pageReplaced()
{
    m_hasShownPage = false;
    m_loadsUnderway = 0;
}

void LoadOutcome::dismissPanel()
{
    show(Panel::None, {});
}

// A refusal outranks the engine's failure, and a load with neither counts as stopped.
QString LoadOutcome::unshownReason() const
{
    if (m_fileRefused)
        return fileLinkReason;
    if (m_redirectRefused)
        return offPlatformRedirectReason;
    return m_failure.value_or(stoppedLoadReason);
}

void LoadOutcome::show(Panel panel, const QString& reason)
{
    m_panel = panel;
    m_reason = reason;
    emit panelChanged();
}

} // namespace zv
