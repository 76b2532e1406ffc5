#pragma once

#include <QString>

namespace zv {

// What the settings page hands back when it closes, for the browser screen to act on.
enum class SettingsResult {
    None,        // left in any other way
    OpenAdmin,   // enter the administrator panel
    TestModeOn,  // test mode switched on (already stored)
    TestModeOff, // test mode switched off (already stored)
};

// The result's code as the settings page's texts name it: "open_admin",
// "test_mode_on", "test_mode_off", or empty.
inline QString resultCode(SettingsResult result)
{
    switch (result) {
    case SettingsResult::OpenAdmin:
        return QStringLiteral("open_admin");
    case SettingsResult::TestModeOn:
        return QStringLiteral("test_mode_on");
    case SettingsResult::TestModeOff:
        return QStringLiteral("test_mode_off");
    case SettingsResult::None:
        break;
    }
    return {};
}

} // namespace zv
