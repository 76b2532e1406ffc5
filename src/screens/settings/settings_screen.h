#pragma once

#include "models/browser_settings.h"
#include "models/settings_result.h"
#include "screens/settings/admin_unlock.h"
#include "services/settings_reader.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedLayout;

namespace zv {

class AccentPalette;
class BrowsingData;
class ListRow;
class MessageBar;
class PermissionStore;
class ServiceFlags;
class ThemeModel;

// The settings page, pushed over the browser screen: start page, accent colour,
// theme, cache clearing, the administrator panel in test mode, and the version
// row whose fifth tap switches test mode. It ends with a result for the browser
// screen. It reads the two flags from the store when it opens, into the app's one
// copy of them, and changes both together.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QList<QColor> accentColors{
        QColor::fromRgba(0xFFF5E6A3), QColor::fromRgba(0xFF4285F4), QColor::fromRgba(0xFF34A853),
        QColor::fromRgba(0xFFEA4335), QColor::fromRgba(0xFFFBBC05), QColor::fromRgba(0xFF9C27B0),
        QColor::fromRgba(0xFF00BCD4), QColor::fromRgba(0xFFFF5722), QColor::fromRgba(0xFF607D8B)};
    static constexpr int tapsToSwitch = 5;

    SettingsScreen(ThemeModel& theme, ServiceFlags& flags, MessageBar& messages,
                   BrowsingData* browsingData, SettingsReader reader = SettingsReader::store(),
                   PermissionStore* permissions = nullptr, QWidget* parent = nullptr);

    // The name a start page's id shows as: its service's, or "Bosh sahifa".
    static QString startPageName(const QString& startPage);

    void showStartPagePicker();
    // Switches test mode, says so, and closes the page with the new mode.
    void toggleTestMode();
    // "Yopish": the administrator panel locked again.
    void lockAdmin();
    // The back control: leaves without a result.
    void leave();

    const std::optional<BrowserSettings>& settings() const { return m_settings; }
signals:
    void finished(SettingsResult result);

private:
    void _saveSettings();
    void _onVersionTap();
    void _clearCache();
    void _showAdminPasswordDialog();
    void _loadSettings();
    void _loadAdminState();
    void _loadTestMode();
    void buildPage();
    QWidget* buildTitleBar();
    QWidget* buildTestBanner();
    QWidget* buildCacheRow();
    void refresh();
    void finish(SettingsResult result);
    void showOutcome(const AdminUnlock::Outcome& outcome);

    ThemeModel& m_theme;
    ServiceFlags& m_flags;
    MessageBar& m_messages;
    BrowsingData* m_browsingData;
    SettingsReader m_reader;
    PermissionStore* m_permissions;

    // Private state
    std::optional<BrowserSettings> m_settings;
    int m_versionTapCount = 0;

    bool m_finished = false;
    QColor m_openedAccent; // the record's accent colour when the page opened
    QStackedLayout* m_pages = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_failed = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_titleBar = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_banner = nullptr;
    ListRow* m_startPageRow = nullptr;
    AccentPalette* m_palette = nullptr;
    QComboBox* m_themeChoice = nullptr;
    ListRow* m_versionRow = nullptr;
    QWidget* m_versionSquare = nullptr;
};

} // namespace zv
