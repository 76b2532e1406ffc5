// The browser screen's start-up tasks: the stored flags, the start page, and the
// links the system hands over.
#include "screens/browser/browser_screen.h"

#include "models/browser_model.h"
#include "models/service_catalog.h"
#include "models/service_flags.h"
#include "platform/deep_link_source.h"
#include "services/settings_service.h"
#include "utils/deep_links.h"
#include "utils/guarded.h"
#include "utils/navigation.h"

namespace zv {

void BrowserScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_startedTasks)
        return;
    m_startedTasks = true;
    // Before the first frame, so the home page shows the right list at once. The
    // flags are read on this thread before the start page is looked up, so the
    // choice of production or test addresses never depends on timing.
    _loadTestMode();
    _loadAdminState();
    _loadStartPage();
    _initDeepLinks();
}

void BrowserScreen::_loadTestMode()
{
    guarded("BrowserScreen", "_loadTestMode",
            [this] { m_flags.setTestMode(m_settings.isTestMode()); });
}

void BrowserScreen::_loadAdminState()
{
    guarded("BrowserScreen", "_loadAdminState",
            [this] { m_flags.setAdminUnlocked(m_settings.isAdminUnlocked()); });
}

void BrowserScreen::_loadStartPage()
{
    const bool pending = guarded("BrowserScreen", "_loadStartPage", [this] {
        const QString startPage = m_settings.load().startPage;
        if (startPage == QLatin1String("home"))
            return;
        m_startPagePause =
            m_timers->start(startPagePause, [this, startPage] { openStartPage(startPage); });
    });
    if (!pending || !m_startPagePause)
        settleStartUp();
}

void BrowserScreen::openStartPage(const QString& id)
{
    const bool unlocked = m_flags.isAdminUnlocked();
    const std::optional<ServiceEntry> entry = startPageEntry(id, m_flags.isTestMode(), unlocked);
    if (entry && (id != QLatin1String("admin") || unlocked))
        openService(entry->url, entry->name);
    settleStartUp();
}

void BrowserScreen::settleStartUp()
{
    // A link that came before the start page opened is what the user asked to
    // see: its tab stays the current one.
    const QPointer<WebViewModel> link = std::exchange(m_earlyLink, nullptr);
    m_startUpSettled = true;
    if (!link)
        return;
    const qsizetype index = m_model.tabs().indexOf(link.data());
    if (index >= 0 && index != m_model.currentIndex())
        m_model.switchTab(int(index));
}

void BrowserScreen::_initDeepLinks()
{
    if (!m_deepLinks)
        return;
    // The link the app was started with. A failure here is neither shown nor
    // logged, and never stops the stream of later links.
    try {
        if (const std::optional<QUrl> link = m_deepLinks->initialLink())
            handleDeepLink(*link);
    } catch (...) {
    }
    m_deepLinkSubscription =
        connect(m_deepLinks, &DeepLinkSource::linkArrived, this, &BrowserScreen::handleDeepLink);
}

void BrowserScreen::handleDeepLink(const QUrl& link)
{
    // Nothing else happens to a link before this test.
    const QString text = link.toString(QUrl::FullyEncoded);
    if (!isAllowedDomain(text))
        return;
    const qsizetype before = m_model.tabs().size();
    openService(text, deepLinkServiceName(link.host()));
    if (!m_startUpSettled && m_model.tabs().size() > before)
        m_earlyLink = m_model.currentTab();
}

void BrowserScreen::openLinkInNewTab(const QUrl& link)
{
    handleDeepLink(link);
}

} // namespace zv
