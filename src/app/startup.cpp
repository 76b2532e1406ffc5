#include "app/startup.h"

#include "app/zv_browser_app.h"
#include "platform/deep_link_source.h"
#include "platform/first_frame.h"
#include "platform/system_appearance.h"
#include "platform/user_agent.h"
#include "screens/browser/browser_screen.h"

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
    m_webProfile = std::make_unique<WebProfile>(buildUserAgent());
    // The engine starts once the first frame is up, while the start page waits
    // for its turn: the window never waits for the engine, nor the page for both.
    afterFirstFrame(m_window, false, [this] { m_webProfile->warmUp(); });
    m_themeModel.load();
    ZVBrowserApp::Collaborators collaborators;
    collaborators.profile = m_webProfile.get();
    collaborators.deepLinks = m_links;
    collaborators.timers = m_timers;
    m_root = new ZVBrowserApp(m_themeModel, *m_appearance, std::move(collaborators));
    m_window.setCentralWidget(m_root);
    if (m_links) {
        QObject::connect(m_links, &DeepLinkSource::raiseRequested, m_root,
                         [this] { bringWindowForward(); });
    }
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
