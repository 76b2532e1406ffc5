#include "screens/browser/startup_tasks.h"

#include "models/browser_model.h"
#include "models/service_flags.h"
#include "platform/deep_link_source.h"
#include "screens/browser/browser_screen.h"
#include "utils/guarded.h"

namespace zv {

StartupTasks::StartupTasks(BrowserScreen& screen, BrowserModel& model, ServiceFlags& flags,
                           SettingsReader settings, DeepLinkSource* links,
                           std::optional<SessionState> restored, bool withheld)
    : m_screen(screen)
    , m_model(model)
    , m_flags(flags)
    , m_settings(std::move(settings))
    , m_links(links)
    , m_restored(std::move(restored))
    , m_withheld(withheld)
{
}

StartupTasks::~StartupTasks()
{
    // No link opens a tab once the screen is gone.
    disconnect(m_linkSubscription);
}

void StartupTasks::run()
{
    if (std::exchange(m_started, true))
        return;
    // Before the first frame, so the home page shows the right list at once.
    _loadTestMode();
    _loadAdminState();
    _loadStartPage();
    _initDeepLinks();
}

void StartupTasks::loadFlags()
{
    _loadAdminState();
    _loadTestMode();
}

void StartupTasks::_loadTestMode()
{
    guarded("BrowserScreen", "_loadTestMode",
            [this] { m_flags.setTestMode(m_settings.isTestMode()); });
}

void StartupTasks::_loadAdminState()
{
    guarded("BrowserScreen", "_loadAdminState",
            [this] { m_flags.setAdminUnlocked(m_settings.isAdminUnlocked()); });
}

void StartupTasks::_loadStartPage()
{
    // The tabs an abnormal end left open come back instead, at once; a link the
    // app starts with opens after them.
    if (const std::optional<SessionState> restored = std::exchange(m_restored, std::nullopt)) {
        m_screen.restoreTabs(*restored);
        settleStartUp();
        return;
    }
    // The start page opens as usual, and the user learns why the tabs did not.
    if (std::exchange(m_withheld, false))
        m_screen.tellRestoreWithheld();
    const bool pending = guarded("BrowserScreen", "_loadStartPage", [this] {
        const QString startPage = m_settings.load().startPage;
        if (startPage == QLatin1String("home"))
            return;
        m_startPagePause = m_screen.timers().start(startPagePause,
                                                   [this, startPage] { openStartPage(startPage); });
        // What the tab's load needs and the user does not see, meanwhile.
        if (const std::optional<ServiceEntry> entry = startService(startPage)) {
            m_preparing = true;
            m_screen.preparePage(QUrl(entry->url));
        }
    });
    if (!pending || !m_startPagePause)
        settleStartUp();
}

std::optional<ServiceEntry> StartupTasks::startService(const QString& id) const
{
    const bool unlocked = m_flags.isAdminUnlocked();
    const std::optional<ServiceEntry> entry = startPageEntry(id, m_flags.isTestMode(), unlocked);
    if (entry && (id != QLatin1String("admin") || unlocked))
        return entry;
    return std::nullopt;
}

void StartupTasks::openStartPage(const QString& id)
{
    // A tab the user opened in the pause (from a card, the menu) is what they
    // asked to see, as an early link's is.
    if (!m_earlyLink && !m_model.tabs().isEmpty())
        m_earlyLink = m_model.currentTab();
    if (const std::optional<ServiceEntry> entry = startService(id))
        m_screen.openService(entry->url, entry->name);
    settleStartUp();
}

void StartupTasks::settleStartUp()
{
    // A link that came before the start page opened is what the user asked to
    // see: its tab stays the current one.
    const QPointer<WebViewModel> link = std::exchange(m_earlyLink, nullptr);
    m_settled = true;
    // The start page's tab has taken its page, or will not open: nothing more
    // is kept ready.
    if (std::exchange(m_preparing, false))
        m_screen.preparePage({});
    if (!link)
        return;
    const qsizetype index = m_model.tabs().indexOf(link.data());
    if (index >= 0 && index != m_model.currentIndex())
        m_model.switchTab(int(index));
}

void StartupTasks::_initDeepLinks()
{
    if (!m_links)
        return;
    // The link the app was started with. A failure here is neither shown nor
    // logged, and never stops the stream of later links.
    try {
        if (const std::optional<QUrl> link = m_links->initialLink())
            onLink(*link);
    } catch (...) {
    }
    m_linkSubscription =
        connect(m_links, &DeepLinkSource::linkArrived, this, &StartupTasks::onLink);
}

void StartupTasks::onLink(const QUrl& link)
{
    WebViewModel* opened = m_screen.handleDeepLink(link);
    if (opened && !m_settled)
        m_earlyLink = opened;
}

} // namespace zv
