#include "app/zv_browser_app.h"

#include "app/tab_views.h"

#include "models/browser_model.h"
#include "models/service_flags.h"
#include "models/theme_model.h"
#include "models/unseen_notifications.h"
#include "platform/app_badge.h"
#include "platform/desktop_notifications.h"
#include "platform/freed_memory.h"
#include "platform/system_appearance.h"
#include "platform/web_profile.h"
#include "screens/browser/browser_screen.h"
#include "screens/settings/settings_screen.h"
#include "services/permission_store.h"
#include "utils/theme.h"
#include "views/controls/message_bar.h"
#include "views/web/prepared_page.h"
#include "views/web/site_permissions.h"
#include "views/web/web_view_tab.h"

#include <QApplication>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zv {

ZVBrowserApp::ZVBrowserApp(ThemeModel& theme, SystemAppearance& appearance,
                           Collaborators collaborators, QWidget* parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_appearance(appearance)
    , m_browserModel(new BrowserModel(Clock::system(), this))
    , m_flags(new ServiceFlags(this))
    , m_screens(new QStackedWidget(this))
    , m_messageBar(new MessageBar(this))
    , m_profile(collaborators.profile)
    , m_unseen(new UnseenNotifications(*m_browserModel, this))
{
    setObjectName(QStringLiteral("root"));
    setWindowTitle(QStringLiteral("Zarvona Uz"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    BrowserScreen::Collaborators screen;
    screen.timers = collaborators.timers;
    screen.settings = std::move(collaborators.settings);
    screen.deepLinks = collaborators.deepLinks;
    screen.restoredSession = std::move(collaborators.restoredSession);
    screen.restoreWithheld = collaborators.restoreWithheld;
    if (WebProfile* profile = m_profile) {
        // What closed tabs' pages held goes back to the system, not just to the
        // allocator, once their views and the engine have let go of it.
        auto* freedMemory = new FreedMemoryRelease(collaborators.timers ? *collaborators.timers
                                                                        : TimerSource::system(),
                                                   releaseFreedMemory, this);
        freedMemory->setObjectName(QStringLiteral("freedMemoryRelease"));
        connect(m_browserModel, &BrowserModel::tabClosed, freedMemory,
                &FreedMemoryRelease::request);
        connect(m_browserModel, &BrowserModel::allTabsClosed, freedMemory,
                &FreedMemoryRelease::request);
        screen.browsingData = profile;
        m_permissions = new PermissionStore({}, {}, this);
        TabPageCollaborators pages;
        if (collaborators.timers)
            pages.timers = collaborators.timers;
        pages.network = collaborators.network;
        auto* permissions = new SitePermissions(*m_permissions, *profile, this);
        pages.permissions = permissions;
        pages.saveSession = std::move(collaborators.saveSession);
        screen.preparePage = [this, profile, permissions](const QUrl& address) {
            m_preparedPage.reset();
            if (!address.isEmpty())
                m_preparedPage =
                    std::make_unique<PreparedPage>(address, *profile, *window(), permissions);
        };
        screen.tabViews = [this, profile, pages](WebViewModel& tab, QWidget* stack,
                                                 PageStart start) -> TabView {
            // The page got ready for this address is this tab's, and only its.
            std::unique_ptr<QWebEngineView> prepared;
            if (m_preparedPage && tab.url() == m_preparedPage->address())
                prepared = std::exchange(m_preparedPage, nullptr)->takeView();
            WebViewTab* view = makeTabView(tab, *m_browserModel, *profile, stack, start, pages,
                                           std::move(prepared));
            connect(view, &WebViewTab::openInNewTabRequested, m_browserScreen,
                    &BrowserScreen::openLinkInNewTab);
            connect(view, &WebViewTab::messageRequested, m_messageBar,
                    [this](const QString& text, const QColor& background) {
                        m_messageBar->showMessage(text, background);
                    });
            return {view, view->controller()};
        };
    }
    m_browserScreen = new BrowserScreen(*m_browserModel, *m_flags, theme, *m_messageBar,
                                        std::move(screen), m_screens);
    m_screens->addWidget(m_browserScreen);

    connect(m_browserScreen, &BrowserScreen::settingsRequested, this, &ZVBrowserApp::pushSettings);
    // A tab called forward from outside: the settings page goes as Escape takes it.
    connect(m_browserScreen, &BrowserScreen::calledForward, this, [this] {
        if (m_settingsPage)
            m_settingsPage->leave();
    });
    connect(m_browserScreen, &BrowserScreen::shownTabChanged, this, &ZVBrowserApp::followShownTab);
    connect(m_screens, &QStackedWidget::currentChanged, this, &ZVBrowserApp::followShownTab);
    followShownTab();
    if (m_profile && m_profile->notifications())
        followNotifications(*m_profile->notifications());
    if (AppBadge* badge = collaborators.badge) {
        connect(
            m_browserModel, &BrowserModel::unseenNotificationsChanged, badge,
            [model = m_browserModel, badge] { badge->showCount(model->unseenNotifications()); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_screens);
    // The message bar lies over every screen.
    m_messageBar->raise();

    connect(&m_theme, &ThemeModel::changed, this, &ZVBrowserApp::applyTheme);
    connect(&m_appearance, &SystemAppearance::changed, this, &ZVBrowserApp::applyTheme);
    applyTheme();
}

ZVBrowserApp::~ZVBrowserApp()
{
    // The screens refer to the model: let them go first, telling nobody here.
    m_screens->disconnect(this);
    m_browserScreen->disconnect(this);
    delete m_screens;
}

void ZVBrowserApp::followNotifications(DesktopNotifications& notifications)
{
    connect(&notifications, &DesktopNotifications::delivered, m_unseen,
            &UnseenNotifications::delivered);
    connect(&notifications, &DesktopNotifications::settled, m_unseen,
            &UnseenNotifications::settled);
    // Cleared stored data: the pages start afresh, and their notifications have
    // left the desktop.
    connect(m_profile, &WebProfile::profileReplaced, m_unseen, &UnseenNotifications::dropAll);
}

void ZVBrowserApp::followShownTab()
{
    m_unseen->setShownTab(
        m_screens->currentWidget() == m_browserScreen ? m_browserScreen->shownTab() : nullptr);
}

bool ZVBrowserApp::event(QEvent* event)
{
    // Handed down from the window to the widgets in it.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        m_unseen->setWindowActive(event->type() == QEvent::WindowActivate);
    return QWidget::event(event);
}

void ZVBrowserApp::pushSettings()
{
    // The browser screen stays alive underneath, tabs and all.
    auto* page = new SettingsScreen(m_theme, *m_flags, *m_messageBar, m_profile,
                                    SettingsReader::store(), m_permissions, m_screens);
    m_settingsPage = page;
    m_screens->addWidget(page);
    m_screens->setCurrentWidget(page);
    page->setFocus();
    connect(page, &SettingsScreen::finished, this, [this, page](SettingsResult result) {
        m_screens->setCurrentWidget(m_browserScreen);
        m_screens->removeWidget(page);
        page->deleteLater();
        m_browserScreen->settingsClosed(result);
    });
}

void ZVBrowserApp::applyTheme()
{
    bool dark = false;
    switch (m_theme.themeMode()) {
    case ThemeMode::Dark:
        dark = true;
        break;
    case ThemeMode::System:
        // The system's appearance counts in this mode only; in the others its changes give the
        // same value as before and stop at the test below.
        dark = m_appearance.isDark();
        break;
    case ThemeMode::Light:
        break;
    }
    // m_darkApplied starts as false, which looks like a light theme already in force. On a first
    // call with dark false the two are equal, and only m_themeApplied, still false, lets the light
    // palette be set.
    if (m_themeApplied && dark == m_darkApplied)
        return;
    m_themeApplied = true;
    m_darkApplied = dark;
    QApplication::setPalette(
        AppTheme::palette(dark ? AppTheme::darkTheme() : AppTheme::lightTheme()));
}

} // namespace zv
