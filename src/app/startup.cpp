#include "app/startup.h"

#include "app/zv_browser_app.h"
#include "platform/system_appearance.h"
#include "utils/user_agent.h"

#include <QMainWindow>

namespace zv {

Startup::Startup(QMainWindow& window)
    : m_window(window)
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
    // The application object already binds the app to the toolkit.
    m_windowManager.ensureInitialized();
    // The window goes full screen when ready, without holding up the rest.
    m_windowManager.waitUntilReadyToShow({windowSize, true, minimumWindowSize, windowTitle},
                                         [this] {
                                             m_windowManager.setFullScreen(true);
                                             m_windowManager.show();
                                             m_windowManager.focus();
                                         });
    m_webProfile = std::make_unique<WebProfile>(buildUserAgent());
    m_themeModel.load();
    m_root = new ZVBrowserApp(m_themeModel, *m_appearance, m_webProfile.get());
    m_window.setCentralWidget(m_root);
}

} // namespace zv
