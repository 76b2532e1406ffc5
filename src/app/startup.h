#pragma once

#include "app/zv_browser_app.h"
#include "models/theme_model.h"
#include "platform/network_reachability.h"
#include "platform/web_profile.h"
#include "platform/window_manager.h"
#include "utils/timer.h"

#include <QPointer>

#include <memory>

class QMainWindow;

namespace zv {

class AppBadge;
class DeepLinkSource;
class SessionKeeper;
class SessionTracker;
class SystemAppearance;

// The app's start-up inside the runner's main window. Owns the ThemeModel for
// the life of the process.
class Startup {
public:
    static inline const QSize windowSize{1280, 800};
    static inline const QSize minimumWindowSize{800, 600};
    static inline const QString windowTitle = QStringLiteral("Zarvona Uz");

    // links: where system links come from; none: the app takes none. timers:
    // none means the system's.
    explicit Startup(QMainWindow& window, DeepLinkSource* links = nullptr,
                     const TimerSource* timers = nullptr);
    ~Startup();

    void run();

    ThemeModel& themeModel() { return m_themeModel; }
    ZVBrowserApp* root() const { return m_root; }

private:
    void bringWindowForward();
    // A clean end: the session file goes, so the next start opens as usual.
    void endSession();

    QMainWindow& m_window;
    DeepLinkSource* m_links;
    const TimerSource* m_timers;
    WindowManager m_windowManager;
    ThemeModel m_themeModel;
    std::unique_ptr<WebProfile> m_webProfile;
    // The count of unseen notifications on the app's icon.
    std::unique_ptr<AppBadge> m_badge;
    // What the tabs hear of the network; the system's watcher tells it once loaded.
    NetworkReachability m_network;
    std::unique_ptr<NetworkReachability> m_systemNetwork;
    std::unique_ptr<SessionKeeper> m_sessionKeeper;
    std::unique_ptr<SessionTracker> m_sessionTracker;
    bool m_sessionEnded = false;
    SystemAppearance* m_appearance;
    QPointer<ZVBrowserApp> m_root;
};

} // namespace zv
