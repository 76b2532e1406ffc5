#pragma once

#include "models/session_state.h"
#include "services/settings_reader.h"
#include "utils/timer.h"
#include "views/web/tab_page.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QStackedWidget;

namespace zv {

class AppBadge;
class BrowserModel;
class BrowserScreen;
class DeepLinkSource;
class DesktopNotifications;
class MessageBar;
class NetworkReachability;
class PermissionStore;
class PreparedPage;
class ServiceFlags;
class SettingsScreen;
class SystemAppearance;
class ThemeModel;
class UnseenNotifications;
class WebProfile;

// What the root works with besides its models.
struct ZVBrowserAppCollaborators {
    // Tabs show web pages of it; none: plain placeholders.
    WebProfile* profile = nullptr;
    // Links handed over by the system; none: the app takes none.
    DeepLinkSource* deepLinks = nullptr;
    SettingsReader settings = SettingsReader::store();
    // none: the system's timers.
    const TimerSource* timers = nullptr;
    // Tells when the network is back; none: a page that could not be reached
    // comes back on its countdown alone.
    NetworkReachability* network = nullptr;
    // The tabs of a run that ended abnormally, opened in place of the start page.
    std::optional<SessionState> restoredSession;
    // Those tabs were not reopened, since the app stopped while it last reopened
    // them; the user is told.
    bool restoreWithheld = false;
    // Writes the session file before a reopened tab's list reaches the engine;
    // none: no session file is kept.
    SaveSession saveSession;
    // Where the count of unseen notifications shows (the app's icon); none:
    // nowhere.
    AppBadge* badge = nullptr;
};

// The root view: owns the one BrowserModel, hosts the browser screen (the only
// top-level screen; others are pushed over it) and applies the theme.
class ZVBrowserApp : public QWidget {
    Q_OBJECT
public:
    using Collaborators = ZVBrowserAppCollaborators;

    ZVBrowserApp(ThemeModel& theme, SystemAppearance& appearance, Collaborators collaborators = {},
                 QWidget* parent = nullptr);
    ~ZVBrowserApp() override;

    BrowserModel& browserModel() const { return *m_browserModel; }
    ThemeModel& themeModel() const { return m_theme; }
    BrowserScreen& browserScreen() const { return *m_browserScreen; }
    ServiceFlags& serviceFlags() const { return *m_flags; }
    MessageBar& messageBar() const { return *m_messageBar; }
    // The answers the user gave pages; none without a web profile.
    PermissionStore* permissionStore() const { return m_permissions; }
    // The page got ready for the start page's tab during its pause; none
    // before or after.
    PreparedPage* preparedPage() const { return m_preparedPage.get(); }

    // Whether the theme in force is the dark one.
    bool isDarkThemeApplied() const { return m_darkApplied; }

protected:
    bool event(QEvent* event) override;

private:
    void applyTheme();
    // The settings page over the browser screen, until it closes with its result.
    void pushSettings();
    // Tells which tab's page the user has in front: none while the settings
    // page covers the browser screen.
    void followShownTab();
    void followNotifications(DesktopNotifications& notifications);

    ThemeModel& m_theme;
    SystemAppearance& m_appearance;
    BrowserModel* m_browserModel;
    ServiceFlags* m_flags;
    QStackedWidget* m_screens;
    MessageBar* m_messageBar;
    WebProfile* m_profile;
    PermissionStore* m_permissions = nullptr;
    // Until the tab that opens at its address takes it.
    std::unique_ptr<PreparedPage> m_preparedPage;
    BrowserScreen* m_browserScreen = nullptr;
    QPointer<SettingsScreen> m_settingsPage;
    UnseenNotifications* m_unseen;
    bool m_darkApplied = false;
    bool m_themeApplied = false;
};

} // namespace zv
