#pragma once

#include <QString>

namespace zv {

// The persisted settings, read and written whole by SettingsService.
struct BrowserSettings {
    QString homepage;
    QString searchEngine;
    bool clearHistoryOnExit = false;
    bool doNotTrack = true;
    QString theme;
    QString appMode;
    QString startPage;
    QString themeColorHex;

    friend bool operator==(const BrowserSettings&, const BrowserSettings&) = default;
};

} // namespace zv
