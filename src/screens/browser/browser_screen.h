#pragma once

#include "models/session_state.h"
#include "models/settings_result.h"
#include "screens/browser/tab_stack.h"
#include "services/settings_reader.h"
#include "utils/timer.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace zv {

class BrowserControls;
class BrowserModel;
class BrowsingData;
class DeepLinkSource;
class HeaderBar;
class HomePage;
class MessageBar;
class PageController;
class ServiceFlags;
class StartupTasks;
class ThemeModel;
class WebViewModel;

// What the browser screen works with besides the models, each with an honest
// default.
struct BrowserScreenCollaborators {
    // What each tab shows; none: a plain placeholder per tab.
    TabStack::ViewFactory tabViews;
    // The engine's stored site data, which a hard reload clears; none:
    // nothing to clear.
    BrowsingData* browsingData = nullptr;
    // none: the system's timers.
    const TimerSource* timers = nullptr;
    SettingsReader settings = SettingsReader::store();
    // Links handed over by the system; none: the screen takes no links.
    DeepLinkSource* deepLinks = nullptr;
    // Gets the page of the next tab to open at an address ready ahead of the
    // tab (its view, its page, its renderer); an empty address drops what was
    // got ready. none: every tab makes its page when it opens.
    std::function<void(const QUrl& address)> preparePage;
    // What a confirmed exit does; none: the application ends with status 0.
    std::function<void()> exitAction;
    // The tabs of a run that ended abnormally, to open in place of the start
    // page; none: start as usual.
    std::optional<SessionState> restoredSession;
    // Those tabs were not reopened, since the app stopped while it last reopened
    // them: said once when the screen is first shown.
    bool restoreWithheld = false;
};

// The app's only top-level screen: the header over the content, which shows
// either the home page or the stack of open tabs. It follows the model: a change
// of the tab list or the current tab shows the right page, a change of the
// current tab's full screen moves the header, and nothing else touches the
// screen (a tab's title is its strip item's own business). The header's
// controls are BrowserControls'; the start-up tasks are StartupTasks'.
class BrowserScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerHeightHome = 42;
    static constexpr int headerHeightTabs = 45; // room for the progress bar
    static constexpr int slideDurationMs = 300;
    static inline const QString tabLimitMessage =
        QStringLiteral("Ko'pi bilan 20 ta tab ochish mumkin");
    static inline const QString fullScreenMessage =
        QStringLiteral("Chiqish uchun Esc tugmasini bosing");
    static inline const QString restoredMessage = QStringLiteral("Oldingi tablar tiklandi");
    static inline const QString withheldMessage =
        QStringLiteral("Oldingi tablar tiklanmadi: dastur ularni ochganda to'xtagan edi");

    using Collaborators = BrowserScreenCollaborators;

    BrowserScreen(BrowserModel& model, ServiceFlags& flags, ThemeModel& theme, MessageBar& messages,
                  Collaborators collaborators = {}, QWidget* parent = nullptr);
    ~BrowserScreen() override;

    // Opens a platform address in a new tab named after its service, and leaves
    // the home page; with 20 tabs open it says so and changes nothing.
    void openService(const QString& address, const QString& name);
    // Shows an open tab, leaving the home page.
    void showTab(int index);
    // Shows an open tab at the system's word (a notification's click), in front
    // of any page over this screen.
    void bringForward(int index);
    // Closes an open tab once its page agrees (a leave-page question).
    void closeTab(int index);
    void goHome();
    // Asks whether to leave the app: true when the user confirms, none when the
    // dialog was dismissed.
    void showExitDialog(std::function<void(std::optional<bool>)> done);
    // Asks, and leaves the app when the user confirms.
    void confirmExit();
    void openSettings();
    // The settings page has closed: the flags are read again and its result acted on.
    void settingsClosed(SettingsResult result);
    // A link from the system: opened in a new tab when it is a platform address,
    // named after its host's service, in front of any page over this screen;
    // gives that tab, if one opened.
    WebViewModel* handleDeepLink(const QUrl& link);
    // "Open in a new tab" from a page's menu: a platform link, named as a deep
    // link is.
    void openLinkInNewTab(const QUrl& link);
    // Takes the page on screen out of full screen, if it is.
    void leaveFullScreen();
    // Opens the tabs of an earlier run as it left them: in order, the same one
    // current, the home page if it showed. Each tab's page loads the first time
    // its tab is shown.
    void restoreTabs(const SessionState& session);
    // Says that the tabs of an earlier run were not reopened, since the app
    // stopped while it last reopened them.
    void tellRestoreWithheld();
    // The next tab to open at `address` finds its page ready; an empty address
    // drops what was got ready.
    void preparePage(const QUrl& address);

    bool isShowingHomePage() const;
    // The tab whose page is on screen; none while the home page shows.
    WebViewModel* shownTab() const;
    // The controller of an open tab's page, behind the home page too.
    PageController* controllerFor(const QString& tabId) const;
    HeaderBar* header() const { return m_header; }
    BrowserControls& controls() const { return *m_controls; }
    const TimerSource& timers() const { return *m_timers; }

signals:
    // The user asked for the settings page; the app pushes it over the screen.
    void settingsRequested();
    // A tab came to the front at the system's word (a notification's click, a
    // link handed over): a page over this screen gives way.
    void calledForward();
    // Whether the header is in view, told when that changes.
    void headerInViewChanged(bool inView);
    // Another tab's page is on screen, or the home page (none).
    void shownTabChanged(zv::WebViewModel* tab);
    // The regions were laid out again (for observers counting the work a change
    // costs).
    void laidOut();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A platform link in a new tab named after its host's service; gives that
    // tab, if one opened.
    WebViewModel* openLink(const QUrl& link);
    // Brings the content in line with the tab list, the current tab and the
    // home page flag: the tab stack and strip, the header's height, the header.
    void showContent();
    // The header slides away only while the page on screen is full screen.
    void followHeader();
    // A page that goes out of sight leaves full screen: nothing would show how.
    void followShownTab();
    void takeOutOfFullScreen(WebViewModel* tab);
    void layoutRegions();
    // To `to`, over slideDurationMs when animated, else at once.
    void moveTo(QVariantAnimation& animation, int to, bool animated);

    BrowserModel& m_model;
    // The model told of a change the content has not followed yet.
    bool m_contentStale = false;
    bool m_restoring = false;
    ServiceFlags& m_flags;
    ThemeModel& m_theme;
    MessageBar& m_messages;
    const TimerSource* m_timers;
    TabStack::ViewFactory m_tabViews;
    std::function<void(const QUrl&)> m_preparePage;
    std::function<void()> m_exitAction;

    // Private state
    bool m_showHomePage = true;

    HeaderBar* m_header;
    HomePage* m_homePage;
    QPointer<TabStack> m_tabStack;
    bool m_headerInView = true;
    // The tab last shown, to take out of full screen when it goes out of sight.
    QPointer<WebViewModel> m_shownTab;
    QVariantAnimation m_headerTop;
    QVariantAnimation m_contentInset;
    std::unique_ptr<BrowserControls> m_controls;
    std::unique_ptr<StartupTasks> m_startup;
};

} // namespace zv
