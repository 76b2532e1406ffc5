/*
 * Reads and writes the browser settings, two mode flags and the administrator lock as separate
 * entries in the preference store. The lock rests on two of them: recordFailedAttempt() raises a
 * count and, from the limit on, stores an end time, while lockedUntil() goes by that end alone and
 * clears both entries once it has passed. verifyAdminPassword() neither looks at the lock-out nor
 * counts a failure; that is left to its caller.
 */
#include "services/settings_service.h"

#include "config/deployment.h"
#include "models/preference_keys.h"
#include "platform/preference_store.h"
#include "services/settings_reader.h"
#include "utils/stored_time.h"

#include <QCryptographicHash>

#include <limits>

namespace zv {

namespace key = prefkey;

// Clock::system() builds its clock on first use, so this does not depend on the order in which
// source files are initialized.
const Clock* SettingsService::s_clock = &Clock::system();

void SettingsService::setClock(const Clock& clock)
{
    // Keeps the address, not a copy: the clock must outlive every later lock-out call.
    s_clock = &clock;
}

BrowserSettings SettingsService::defaults()
{
    return {QStringLiteral("https://") + deployment().platformDomain,
            QStringLiteral("google"),
            false,
            true,
            prefkey::defaultTheme,
            QStringLiteral("normal"),
            QStringLiteral("savdo"),
            prefkey::defaultThemeColor};
}

BrowserSettings SettingsService::load()
{
    const PreferenceStore store;
    const BrowserSettings d = defaults();
    BrowserSettings s;
    // Each entry falls back by itself: a store holding just a theme gives that theme and defaults
    // for the rest.
    s.homepage = store.text(key::homepage).value_or(d.homepage);
    s.searchEngine = store.text(key::searchEngine).value_or(d.searchEngine);
    s.clearHistoryOnExit = store.flag(key::clearHistoryOnExit).value_or(d.clearHistoryOnExit);
    s.doNotTrack = store.flag(key::doNotTrack).value_or(d.doNotTrack);
    s.theme = store.text(key::theme).value_or(d.theme);
    s.appMode = store.text(key::appMode).value_or(d.appMode);
    s.startPage = store.text(key::startPage).value_or(d.startPage);
    s.themeColorHex = store.text(key::themeColor).value_or(d.themeColorHex);
    return s;
}

void SettingsService::save(const BrowserSettings& s)
{
    PreferenceStore store;
    store.setText(key::homepage, s.homepage);
    store.setText(key::searchEngine, s.searchEngine);
    store.setFlag(key::clearHistoryOnExit, s.clearHistoryOnExit);
    store.setFlag(key::doNotTrack, s.doNotTrack);
    store.setText(key::theme, s.theme);
    store.setText(key::appMode, s.appMode);
    store.setText(key::startPage, s.startPage);
    store.setText(key::themeColor, s.themeColorHex);
}

bool SettingsService::isTestMode()
{
    return PreferenceStore().flag(key::isTestMode).value_or(false);
}

void SettingsService::setTestMode(bool on)
{
    PreferenceStore().setFlag(key::isTestMode, on);
}

bool SettingsService::isAdminUnlocked()
{
    return PreferenceStore().flag(key::adminUnlocked).value_or(false);
}

void SettingsService::setAdminUnlocked(bool unlocked)
{
    PreferenceStore().setFlag(key::adminUnlocked, unlocked);
}

QString SettingsService::hashPassword(const QString& password)
{
    // toHex() gives 64 lowercase digits and verifyAdminPassword() compares case-sensitively, so a
    // stored hash must be lowercase too.
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool SettingsService::verifyAdminPassword(const QString& password)
{
    PreferenceStore store;
    std::optional<QString> stored = store.text(key::adminPasswordHash);
    if (!stored) {
        // The installation's default password, kept only as its hash.
        stored = deployment().adminPasswordSha256;
        // Stored before the comparison, so even a wrong password fixes the hash; a default changed
        // later in the deployment no longer counts.
        store.setText(key::adminPasswordHash, *stored);
    }
    return hashPassword(password) == *stored;
}

// The app counts up by ones from 0: a negative count, or one at the integer's
// limit, was written by someone else, and counts as locked rather than wrap or
// undo the lock-out.
int SettingsService::failedAttemptsFrom(std::optional<int> stored)
{
    const int count = stored.value_or(0);
    if (count < 0 || count == std::numeric_limits<int>::max())
        return maxFailedAttempts;
    return count;
}

int SettingsService::failedAttempts()
{
    return failedAttemptsFrom(PreferenceStore().integer(key::adminFailedAttempts));
}

void SettingsService::recordFailedAttempt()
{
    PreferenceStore store;
    // Adding 1 cannot overflow: a stored 2147483647 is read as 5 and becomes 6.
    const int attempts = failedAttemptsFrom(store.integer(key::adminFailedAttempts)) + 1;
    store.setInteger(key::adminFailedAttempts, attempts);
    // A stored 4 becomes 5 and starts the lock-out; each further failure from there sets the end
    // anew, 60 s from that moment.
    if (attempts >= maxFailedAttempts)
        store.setText(key::adminLockUntil, formatStoredTime(s_clock->sinceEpoch() + lockOutLength));
}

void SettingsService::resetFailedAttempts()
{
    PreferenceStore store;
    store.remove(key::adminFailedAttempts);
    store.remove(key::adminLockUntil);
}

std::optional<std::chrono::microseconds> SettingsService::lockedUntil()
{
    PreferenceStore store;
    const std::optional<QString> stored = store.text(key::adminLockUntil);
    if (!stored)
        return std::nullopt;
    // An unreadable end counts as no lock-out; the count stays, so the next
    // failure stores a fresh, readable end.
    const std::optional<std::chrono::microseconds> until = parseStoredTime(*stored);
    if (!until)
        return std::nullopt;
    const std::chrono::microseconds now = s_clock->sinceEpoch();
    if (now > *until) {
        store.remove(key::adminLockUntil);
        // The count goes with the end: left at 5 or more, it would make the first new mistake lock
        // again.
        store.remove(key::adminFailedAttempts);
        return std::nullopt;
    }
    // A lock-out never lasts longer than it was set for, even after the clock
    // went back (or the time zone changed): an end further ahead is brought in.
    if (*until - now > lockOutLength) {
        const std::chrono::microseconds clamped = now + lockOutLength;
        // At 12:00:00 a stored end of 13:00:00 becomes 12:01:00. It is written back so that later
        // calls count down to it; otherwise each would give a fresh 60 s while the old end was
        // still far ahead.
        store.setText(key::adminLockUntil, formatStoredTime(clamped));
        return clamped;
    }
    return until;
}

SettingsReader SettingsReader::store()
{
    return {&SettingsService::isTestMode, &SettingsService::isAdminUnlocked,
            &SettingsService::load};
}

} // namespace zv
