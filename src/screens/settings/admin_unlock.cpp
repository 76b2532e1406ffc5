/*
 * Runs the steps of unlocking the admin panel without any widgets: beforeAsking tells whether the
 * password may be asked for, submit judges the answer, and lock closes the panel again. The
 * lock-out, the attempt count and the unlocked flag live in SettingsService, so nothing is kept
 * here between calls. Storage calls run through guarded, and a false result from it becomes Failed
 * with no message, apart from lock, which returns it as it is.
 */
#include "screens/settings/admin_unlock.h"

#include "services/settings_service.h"
#include "utils/guarded.h"
#include "utils/theme.h"

namespace zv {

namespace {

using Kind = AdminUnlock::Outcome::Kind;

// Nothing of the password outlives the flow.
void wipe(std::optional<QString>& password)
{
    if (!password)
        return;
    // Overwriting has to come before clear(), which only lets go of the characters.
    password->fill(QChar(u'\0'));
    password->clear();
    password.reset();
}

} // namespace

QString AdminUnlock::lockedOutMessage()
{
    // Names the full lock-out length, for the moment it begins; beforeAsking gives the time left
    // instead.
    return QStringLiteral("Juda ko'p urinish. %1 soniya bloklandi.")
        .arg(SettingsService::lockOutLength.count());
}

AdminUnlock::Outcome AdminUnlock::beforeAsking()
{
    std::optional<std::chrono::microseconds> lockedUntil;
    if (!guarded("SettingsScreen", "_showAdminPasswordDialog",
                 [&] { lockedUntil = SettingsService::lockedUntil(); }))
        return {Kind::Failed, {}, {}};
    if (!lockedUntil)
        return {Kind::MayAsk, {}, {}};
    // The cast drops fractions, so 12.9 seconds left reads as 12. The clamp to 0 below covers a
    // lock-out that ends between the two clock readings.
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(
        *lockedUntil - SettingsService::clock().sinceEpoch());
    return {Kind::LockedOut,
            QStringLiteral("Juda ko'p urinish. %1 soniya kuting.")
                .arg(std::max<qint64>(left.count(), 0)),
            status::orange};
}

AdminUnlock::Outcome AdminUnlock::submit(std::optional<QString>& password)
{
    // No answer and an empty text count no attempt; the text is taken as typed.
    if (!password || password->isEmpty()) {
        wipe(password);
        return {Kind::Nothing, {}, {}};
    }
    // Kept apart from guarded's own result, so a check that could not be completed ends as Failed
    // and is not recorded as a wrong attempt.
    bool right = false;
    const bool checked = guarded("SettingsScreen", "verifyAdminPassword",
                                 [&] { right = SettingsService::verifyAdminPassword(*password); });
    // Placed before the result is looked at, so each outcome below leaves the caller's optional
    // empty.
    wipe(password);
    if (!checked)
        return {Kind::Failed, {}, {}};
    if (right) {
        if (!guarded("SettingsScreen", "_showAdminPasswordDialog", [] {
                // The count is reset first; if that throws, the panel is not unlocked.
                SettingsService::resetFailedAttempts();
                SettingsService::setAdminUnlocked(true);
            }))
            return {Kind::Failed, {}, {}};
        return {Kind::Unlocked, QStringLiteral("Admin panel ochildi"), status::green};
    }
    int failures = 0;
    if (!guarded("SettingsScreen", "_showAdminPasswordDialog", [&] {
            SettingsService::recordFailedAttempt();
            // Read after recording, so this attempt is included: a count equal to the maximum
            // leaves 0 and gives TooMany, one less leaves 1 and gives Wrong.
            failures = SettingsService::failedAttempts();
        }))
        return {Kind::Failed, {}, {}};
    const int left = SettingsService::maxFailedAttempts - failures;
    if (left <= 0)
        return {Kind::TooMany, lockedOutMessage(), status::red};
    return {Kind::Wrong, QStringLiteral("Noto'g'ri parol. %1 ta urinish qoldi.").arg(left),
            status::red};
}

bool AdminUnlock::lock()
{
    // The failure count is left as it is.
    return guarded("SettingsScreen", "lockAdmin", [] { SettingsService::setAdminUnlocked(false); });
}

} // namespace zv
