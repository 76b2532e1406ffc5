#include "app/startup.h"

#include "app/notification_clicks.h"
#include "app/session_tracker.h"
#include "app/zv_browser_app.h"
#include "platform/app_badge.h"
#include "platform/deep_link_source.h"
#include "platform/desktop_notifications.h"
#include "platform/first_frame.h"
#include "platform/network_reachability.h"
#include "platform/system_appearance.h"
#include "platform/user_agent.h"
#include "screens/browser/browser_screen.h"
#include "services/session_file.h"
#include "services/session_keeper.h"
#include "services/session_recovery.h"
#include "services/settings_reader.h"

#include <QCoreApplication>
#include <QMainWindow>

namespace zv {

Startup::Startup(QMainWindow& window, DeepLinkSource* links, const TimerSource* timers)
    : m_window(window)
    , m_links(links)
    , m_timers(timers)
    , m_windowManager(window)
    // Read the platform's appearance before the app's own palette hides it.
    , m_appearance(SystemAppearance::createForPlatform(&window))
{
}

Startup::~Startup()
{
    // Going away is a clean end too (the event loop has ended).
    endSession();
    // The pages of the open tabs must go before the profile they use.
    delete m_root;
}

void Startup::run()
{
    // The application object has already bound the app to the toolkit and
    // initialised the window system: nothing more to do for either.
    // The window goes full screen when ready, without holding up the rest.
    m_windowManager.waitUntilReadyToShow({windowSize, true, minimumWindowSize, windowTitle},
                                         [this] {
                                             m_windowManager.setFullScreen(true);
                                             m_windowManager.show();
                                             m_windowManager.focus();
                                         });
    m_webProfile = std::make_unique<WebProfile>(
        buildUserAgent(), QString(),
        std::unique_ptr<DesktopNotifications>(DesktopNotifications::createForPlatform()));
    // The engine starts once the first frame is up, while the start page waits
    // for its turn: the window never waits for the engine, nor the page for both.
    afterFirstFrame(m_window, false, [this] { m_webProfile->warmUp(); });
    m_themeModel.load();
    ZVBrowserApp::Collaborators collaborators;
    collaborators.profile = m_webProfile.get();
    collaborators.deepLinks = m_links;
    collaborators.timers = m_timers;
    collaborators.network = &m_network;
    m_badge.reset(AppBadge::createForPlatform());
    collaborators.badge = m_badge.get();
    // Loading the system's backend (a plugin, a bus or a netlink socket) waits
    // for the first frame too.
    afterFirstFrame(m_window, false, [this] {
        m_systemNetwork = NetworkReachability::watchSystem();
        QObject::connect(m_systemNetwork.get(), &NetworkReachability::returned, &m_network,
                         &NetworkReachability::returned);
    });
    // The tabs of a run that ended abnormally, if they belong to the servers
    // selected now (a store that cannot say counts as production).
    const QString sessionFolder = SessionFile::defaultFolder();
    bool testServers = false;
    try {
        testServers = SettingsReader::store().isTestMode();
    } catch (...) {
    }
    SessionRecovery::Outcome recovered = SessionRecovery::recover(sessionFolder, testServers);
    const bool restored = recovered.restore.has_value();
    collaborators.restoredSession = std::move(recovered.restore);
    collaborators.restoreWithheld = recovered.withheld;
    collaborators.saveSession = [this](std::function<void(bool saved)> done) {
        // Before the tracker is made this run has written nothing, and a
        // restored start has moved the file to its mark; at the end it goes.
        if (!m_sessionTracker || m_sessionEnded)
            done(true);
        else
            m_sessionTracker->saveNow(std::move(done));
    };
    m_root = new ZVBrowserApp(m_themeModel, *m_appearance, std::move(collaborators));
    m_window.setCentralWidget(m_root);
    m_sessionKeeper = std::make_unique<SessionKeeper>(sessionFolder);
    if (restored)
        m_sessionKeeper->startedFromRestore();
    m_sessionTracker = std::make_unique<SessionTracker>(
        m_root->browserModel(), m_root->browserScreen(), m_root->serviceFlags(), *m_sessionKeeper);
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, m_root, [this] { endSession(); });
    QObject::connect(m_webProfile->notifications(), &DesktopNotifications::activated, m_root,
                     [this](const QUrl& origin) {
                         bringWindowForward();
                         showNotificationOrigin(m_root->browserScreen(), m_root->browserModel(),
                                                origin);
                     });
    if (m_links) {
        QObject::connect(m_links, &DeepLinkSource::raiseRequested, m_root,
                         [this] { bringWindowForward(); });
    }
}

void Startup::endSession()
{
    if (!m_sessionKeeper || std::exchange(m_sessionEnded, true))
        return;
    // Nothing of the tabs is looked at once they start to go.
    m_sessionTracker->stop();
    m_sessionKeeper->endCleanly();
    m_sessionKeeper->waitForIdle(std::chrono::seconds(1));
}

void Startup::bringWindowForward()
{
    // Shown again if it was minimised, in front and with the keyboard.
    m_window.setWindowState((m_window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
}

} // namespace zv
