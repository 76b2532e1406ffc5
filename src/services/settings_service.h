#pragma once

#include "models/browser_settings.h"
#include "utils/clock.h"

#include <chrono>
#include <optional>

namespace zv {

// The app's settings, flags and administrator lock in the preference store. Every
// operation opens the store itself and keeps nothing between calls. Store
// failures reach the caller as StoreError.
class SettingsService {
public:
    static constexpr int maxFailedAttempts = 5;
    static constexpr std::chrono::seconds lockOutLength{60};

    static BrowserSettings defaults();
    static BrowserSettings load();
    static void save(const BrowserSettings& settings);

    static bool isTestMode();
    static void setTestMode(bool on);
    static bool isAdminUnlocked();
    static void setAdminUnlocked(bool unlocked);

    // Administrator lock
    static bool verifyAdminPassword(const QString& password);
    static QString hashPassword(const QString& password);
    static int failedAttempts();
    // The count a stored value stands for.
    static int failedAttemptsFrom(std::optional<int> stored);
    static void recordFailedAttempt();
    static void resetFailedAttempts();
    // The end of the lock-out while one is in force (the end itself included).
    static std::optional<std::chrono::microseconds> lockedUntil();

    // The clock of the lock-out; tests set their own.
    static void setClock(const Clock& clock);
    static const Clock& clock() { return *s_clock; }

private:
    static const Clock* s_clock;
};

} // namespace zv
