#pragma once

#include "models/browser_settings.h"

#include <functional>

namespace zv {

// Where a screen reads the stored flags and record: the settings store, or a
// stand-in in tests.
struct SettingsReader {
    std::function<bool()> isTestMode;
    std::function<bool()> isAdminUnlocked;
    std::function<BrowserSettings()> load;

    static SettingsReader store();
};

} // namespace zv
