#pragma once

#include "models/browser_settings.h"
#include "models/settings_result.h"
#include "screens/browser/reload_hold.h"
#include "screens/browser/tab_stack.h"
#include "services/settings_reader.h"
#include "utils/timer.h"

#include <QColor>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QShortcut;

namespace zv {

class BrowserModel;
class BrowsingData;
class DeepLinkSource;
class HeaderBar;
class HomePage;
class MessageBar;
class PageController;
class ServiceFlags;
struct MenuEntry;
class ThemeModel;
class WebViewModel;

// The app's only top-level screen: the header over the content, which shows
// either the home page or the stack of open tabs.
class BrowserScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerHeightHome = 42;
    static constexpr int headerHeightTabs = 45; // room for the progress bar
    static constexpr int slideDurationMs = 300;
    static inline const QString hardReloadMessage =
        QStringLiteral("Cache tozalandi va sahifa yangilandi");
    static constexpr std::chrono::milliseconds startPagePause{100};
    static inline const QString tabLimitMessage =
        QStringLiteral("Ko'pi bilan 20 ta tab ochish mumkin");
    static inline const QString fullScreenMessage =
        QStringLiteral("Chiqish uchun Esc tugmasini bosing");

    BrowserScreen(BrowserModel& model, ServiceFlags& flags, ThemeModel& theme, MessageBar& messages,
                  QWidget* parent = nullptr);
    ~BrowserScreen() override;

    // What each tab shows; until set, a plain placeholder per tab.
    void setTabViewFactory(TabStack::ViewFactory factory);
    // What a confirmed exit does; by default the application ends with status 0.
    void setExitAction(std::function<void()> action);
    // The engine's stored site data, which a hard reload clears; none: nothing to clear.
    void setBrowsingData(BrowsingData* browsingData);
    void setTimerSource(const TimerSource& timers);
    void setSettingsReader(SettingsReader reader);
    // Links handed over by the system; none: the screen takes no links.
    void setDeepLinkSource(DeepLinkSource* source);

    // Opens a platform address in a new tab named after its service, and leaves
    // the home page; with 20 tabs open it says so and changes nothing.
    void openService(const QString& address, const QString& name);
    // Asks whether to leave the app: true when the user confirms, none when the
    // dialog was dismissed.
    void showExitDialog(std::function<void(std::optional<bool>)> done);
    void goHome();
    // Clears the engine's stored data and cookies, reloads the current page and
    // says how it went.
    void hardReload();
    void showServicesPopupMenu();
    void openSettings();
    // The settings page has closed: the flags are read again and its result acted on.
    void settingsClosed(SettingsResult result);
    // A link from the system: opened in a new tab when it is a platform address.
    void handleDeepLink(const QUrl& link);

    // "Open in a new tab" from a page's menu: a platform link, named as a deep
    // link is.
    void openLinkInNewTab(const QUrl& link);
    // Ctrl+P: the current page's print dialog.
    void printCurrentPage();

    bool isShowingHomePage() const;
    // The controller of an open tab's page, behind the home page too.
    PageController* controllerFor(const QString& tabId) const;
    HeaderBar* header() const { return m_header; }

signals:
    // The user asked for the settings page; the app pushes it over the screen.
    void settingsRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Header controls
    void _goBack();
    void _goForward();
    void _reload();
    void _onReloadTapDown();
    void _onReloadTapUp();
    void _onReloadTapCancel();
    void _showServicesMenu();

    // Start-up tasks, run once when the screen is first shown
    void _loadTestMode();
    void _loadAdminState();
    void _loadStartPage();
    void _initDeepLinks();

    void rebuild();
    void _buildHeader();
    void _buildHomePage();
    void layoutRegions();
    // To `to`, over slideDurationMs when animated, else at once.
    void moveTo(QVariantAnimation& animation, int to, bool animated);
    void confirmExit();
    void installShortcuts();
    void onTabClicked(int index);
    void onTabCloseClicked(int index);
    void closeCurrentTab();
    void reloadBypassingCache();
    void showAdjacentTab(int step);
    void onServicesMenuChoice(const MenuEntry& entry);
    void openStartPage(const QString& id);
    // The start page has opened, or will not: start-up has settled.
    void settleStartUp();

    void stepThroughHistory(void (PageController::*can)(std::function<void(bool)>),
                            void (PageController::*go)());
    // The current tab's page handle, while its tab shows.
    PageController* liveController() const;
    // The tab whose page is on screen; none while the home page shows.
    WebViewModel* shownTab() const;
    // Takes the tab's page out of full screen, if it is.
    void leaveFullScreen(WebViewModel* tab);
    // A page that goes out of sight leaves full screen: nothing would show how.
    void followShownTab();

    BrowserModel& m_model;
    ServiceFlags& m_flags;
    ThemeModel& m_theme;
    MessageBar& m_messages;

    // Private state
    bool m_showHomePage = true;
    ReloadHold m_reloadHold;
    QMetaObject::Connection m_deepLinkSubscription;
    const QString m_menuButtonKey = QStringLiteral("menuButton");

    TabStack::ViewFactory m_tabViewFactory;
    std::function<void()> m_exitAction;
    BrowsingData* m_browsingData = nullptr;
    const TimerSource* m_timers = &TimerSource::system();
    SettingsReader m_settings = SettingsReader::store();
    DeepLinkSource* m_deepLinks = nullptr;
    bool m_startedTasks = false;
    std::unique_ptr<OneShotTimer> m_startPagePause;
    bool m_startUpSettled = false;
    // The tab of a link that arrived before the start page opened.
    QPointer<WebViewModel> m_earlyLink;
    QColor m_accentColor;
    HeaderBar* m_header;
    HomePage* m_homePage;
    QPointer<TabStack> m_tabStack;
    bool m_headerWasInView = true;
    // The tab last shown, to take out of full screen when it goes out of sight.
    QPointer<WebViewModel> m_shownTab;
    QShortcut* m_exitFullScreenKey = nullptr;
    QVariantAnimation m_headerTop;
    QVariantAnimation m_contentInset;
};

} // namespace zv
