#pragma once

#include <QString>

// Every key of the preference store, and the defaults that more than one reader
// relies on. The theme keys are read by ThemeModel and read and written whole
// with the other settings by SettingsService, so they are spelled here once.
namespace zv::prefkey {

inline const QString homepage = QStringLiteral("homepage");
inline const QString searchEngine = QStringLiteral("search_engine");
inline const QString clearHistoryOnExit = QStringLiteral("clear_history_on_exit");
inline const QString doNotTrack = QStringLiteral("do_not_track");
inline const QString theme = QStringLiteral("theme");
inline const QString appMode = QStringLiteral("app_mode");
inline const QString startPage = QStringLiteral("start_page");
inline const QString themeColor = QStringLiteral("theme_color");
inline const QString isTestMode = QStringLiteral("is_test_mode");
inline const QString adminUnlocked = QStringLiteral("admin_unlocked");
inline const QString adminPasswordHash = QStringLiteral("admin_password_hash");
inline const QString adminFailedAttempts = QStringLiteral("admin_failed_attempts");
inline const QString adminLockUntil = QStringLiteral("admin_lock_until");
// One key per platform host and feature below it: "<host>/<feature>".
inline const QString sitePermissions = QStringLiteral("site_permissions");

inline const QString defaultTheme = QStringLiteral("light");
inline const QString defaultThemeColor = QStringLiteral("#F5E6A3");

} // namespace zv::prefkey
