// The browser screen's start-up tasks: the stored flags, the start page, and the
// links the system hands over.
#include "screens/browser_screen.h"

#include "models/browser_model.h"
#include "models/service_catalog.h"
#include "platform/deep_link_source.h"
#include "services/settings_service.h"
#include "utils/deep_links.h"
#include "utils/guarded.h"
#include "utils/navigation.h"

namespace zv {

void BrowserScreen::setSettingsReader(SettingsReader reader)
{
    m_settings = std::move(reader);
}

void BrowserScreen::setDeepLinkSource(DeepLinkSource* source)
{
    m_deepLinks = source;
}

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
    guarded("BrowserScreen", "_loadTestMode", [this] {
        const bool on = m_settings.isTestMode();
        _isTestMode = on;
        rebuild();
    });
}

void BrowserScreen::_loadAdminState()
{
    guarded("BrowserScreen", "_loadAdminState", [this] {
        const bool unlocked = m_settings.isAdminUnlocked();
        _isAdminUnlocked = unlocked;
        rebuild();
    });
}

void BrowserScreen::_loadStartPage()
{
    guarded("BrowserScreen", "_loadStartPage", [this] {
        const QString startPage = m_settings.load().startPage;
        if (startPage == QLatin1String("home"))
            return;
        m_startPagePause =
            m_timers->start(startPagePause, [this, startPage] { openStartPage(startPage); });
    });
}

void BrowserScreen::openStartPage(const QString& id)
{
    const std::optional<ServiceEntry> entry = startPageEntry(id, _isTestMode, _isAdminUnlocked);
    if (!entry)
        return;
    if (id == QLatin1String("admin") && !_isAdminUnlocked)
        return;
    _openService(entry->url, entry->name);
}

void BrowserScreen::_initDeepLinks()
{
    if (!m_deepLinks)
        return;
    // The link the app was started with; a failure here never stops the stream.
    guarded("BrowserScreen", "_initDeepLinks", [this] {
        if (const std::optional<QUrl> link = m_deepLinks->initialLink())
            _handleDeepLink(*link);
    });
    _deepLinkSubscription =
        connect(m_deepLinks, &DeepLinkSource::linkArrived, this, &BrowserScreen::_handleDeepLink);
}

void BrowserScreen::_handleDeepLink(const QUrl& link)
{
    // Nothing else happens to a link before this test.
    const QString text = link.toString(QUrl::FullyEncoded);
    if (!isAllowedDomain(text))
        return;
    _openService(text, deepLinkServiceName(link.host()));
}

void BrowserScreen::openLinkInNewTab(const QUrl& link)
{
    _handleDeepLink(link);
}

} // namespace zv
