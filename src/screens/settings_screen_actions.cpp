// What the settings page does beyond itself: the test-mode switch, clearing the
// engine's stored data, and unlocking or locking the administrator panel.
#include "screens/settings_screen.h"

#include "models/service_flags.h"
#include "screens/admin_password_dialog.h"
#include "services/settings_service.h"
#include "services/stored_data_clearing.h"
#include "utils/log.h"
#include "utils/theme.h"
#include "views/confirm_dialog.h"
#include "views/message_bar.h"

#include <QPointer>

namespace zv {

namespace {

using status::green;
using status::orange;
using status::red;

// Store failures stop the flow where they happen, without a message; they are
// only logged.
bool attempt(const char* name, const std::function<void()>& step)
{
    // Runs the step and turns a thrown std::exception into false, so callers can return at once.
    // Work done by the step before the throw is not undone.
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        qCWarning(lcApp).noquote()
            << QStringLiteral("SettingsScreen.%1 xatolik: %2")
                   .arg(QLatin1String(name), QString::fromUtf8(error.what()));
        return false;
    }
}

// Nothing of the password outlives the flow.
void wipe(QString& password)
{
    // The characters are overwritten before clear(), which on its own would let go of the buffer
    // without erasing it.
    password.fill(QChar(u'\0'));
    password.clear();
}

} // namespace

// Taps one to four only count; the fifth resets the count and switches, so the next switch needs
// five more.
void SettingsScreen::_onVersionTap()
{
    if (++_versionTapCount >= tapsToSwitch) {
        _versionTapCount = 0;
        _toggleTestMode();
    }
}

void SettingsScreen::_toggleTestMode()
{
    const bool on = !m_flags.isTestMode();
    // The stored value changes before the shared flag. On a failure the method ends here, with the
    // old mode still in force and the page open.
    if (!attempt("_toggleTestMode", [on] { SettingsService::setTestMode(on); }))
        return;
    m_flags.setTestMode(on);
    refresh();
    if (on)
        m_messages.showMessage(QStringLiteral("Test rejim yoqildi. Ilovani qayta ishga tushiring."),
                               orange, std::chrono::seconds(3));
    else
        m_messages.showMessage(
            QStringLiteral("Prod rejimga qaytildi. Ilovani qayta ishga tushiring."), green,
            std::chrono::seconds(3));
    finish(on ? SettingsResult::TestModeOn : SettingsResult::TestModeOff);
}

void SettingsScreen::_clearCache()
{
    auto* dialog = new ConfirmDialog(
        QStringLiteral("Keshni tozalash"),
        QStringLiteral("Barcha saqlangan ma'lumotlar (kesh, cookies, localStorage) o'chiriladi. "
                       "Davom ettirasizmi?"),
        QStringLiteral("Bekor qilish"), QStringLiteral("Tozalash"), red, this);
    dialog->setObjectName(QStringLiteral("clearCacheDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this](int result) {
        // Closing the dialog without a choice counts as a refusal.
        if (!ConfirmDialog::toChoice(result).value_or(false))
            return;
        // The callback may run after the page has been destroyed, so it holds a guarded pointer
        // and gives up when that is null.
        QPointer<SettingsScreen> page(this);
        MessageBar* messages = &m_messages;
        clearStoredData(m_browsingData, [page, messages](const ClearingOutcome& outcome) {
            if (!page)
                return;
            if (const std::optional<QString> shortfall = clearingShortfall(outcome))
                messages->showMessage(*shortfall, red);
            else
                messages->showMessage(QStringLiteral("Kesh muvaffaqiyatli tozalandi"), green);
        });
    });
    dialog->openOver();
}

void SettingsScreen::_showAdminPasswordDialog()
{
    // Stays empty when no lock-out time is stored, and the dialog then opens.
    std::optional<std::chrono::microseconds> lockedUntil;
    if (!attempt("_showAdminPasswordDialog",
                 [&] { lockedUntil = SettingsService::getLockedUntil(); }))
        return;
    if (lockedUntil) {
        // Casting to seconds drops the fraction: 42.9 seconds left shows as 42. A time already
        // past would come out negative, which the max() below turns into 0.
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(
            *lockedUntil - SettingsService::clock().sinceEpoch());
        m_messages.showMessage(QStringLiteral("Juda ko'p urinish. %1 soniya kuting.")
                                   .arg(std::max<qint64>(left.count(), 0)),
                               orange);
        return;
    }
    auto* dialog = new AdminPasswordDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The password is taken out of the dialog whatever the result, so a typed but cancelled text
    // also reaches onPasswordGiven() and is wiped there.
    connect(dialog, &QDialog::finished, this,
            [this, dialog](int result) { onPasswordGiven(result, dialog->takePassword()); });
    dialog->openOver();
}

// Takes the password by value and wipes that copy on each path: at once when there is nothing to
// check, otherwise right after the check.
void SettingsScreen::onPasswordGiven(int result, QString password)
{
    // No answer and an empty text count no attempt; the text is taken as typed.
    if (result != QDialog::Accepted || password.isEmpty())
        return wipe(password);
    // Kept apart from checked: right says whether the password matched, checked whether the store
    // could answer. A store failure is thus not counted as a wrong password.
    bool right = false;
    const bool checked = attempt("verifyAdminPassword",
                                 [&] { right = SettingsService::verifyAdminPassword(password); });
    // Placed ahead of the returns below, so none of them can leave with the text still in memory
    // here.
    wipe(password);
    if (!checked)
        return;
    if (right) {
        // Both writes share one step. If either throws, the flag stays down and no success message
        // appears; the count is reset first, so it may already be cleared when the unlock fails.
        if (!attempt("_showAdminPasswordDialog", [] {
                SettingsService::resetFailedAttempts();
                SettingsService::setAdminUnlocked(true);
            }))
            return;
        m_flags.setAdminUnlocked(true);
        refresh();
        m_messages.showMessage(QStringLiteral("Admin panel ochildi"), green);
        return;
    }
    int failures = 0;
    // The failure is recorded before the count is read, so the number includes the attempt just
    // made.
    if (!attempt("_showAdminPasswordDialog", [&] {
            SettingsService::recordFailedAttempt();
            failures = SettingsService::getFailedAttempts();
        }))
        return;
    // One failure short of the maximum gives 1, and the message offers one more try. At the
    // maximum it gives 0 and the lock-out text is shown; the <= also covers a count beyond it.
    const int left = SettingsService::maxFailedAttempts - failures;
    m_messages.showMessage(left <= 0
                               ? QStringLiteral("Juda ko'p urinish. 60 soniya bloklandi.")
                               : QStringLiteral("Noto'g'ri parol. %1 ta urinish qoldi.").arg(left),
                           red);
}

// The panel counts as locked on screen only once the store has accepted it; a failed write changes
// nothing the user sees.
void SettingsScreen::_lockAdmin()
{
    if (!attempt("_lockAdmin", [] { SettingsService::setAdminUnlocked(false); }))
        return;
    m_flags.setAdminUnlocked(false);
    refresh();
}

} // namespace zv
