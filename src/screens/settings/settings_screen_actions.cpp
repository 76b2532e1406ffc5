// What the settings page does beyond itself: the test-mode switch, clearing the
// engine's stored data, and unlocking or locking the administrator panel.
#include "screens/settings/settings_screen.h"

#include "models/service_flags.h"
#include "screens/settings/admin_password_dialog.h"
#include "screens/settings/admin_unlock.h"
#include "services/settings_service.h"
#include "services/stored_data_clearing.h"
#include "utils/guarded.h"
#include "utils/theme.h"
#include "views/controls/confirm_dialog.h"
#include "views/controls/message_bar.h"

#include <QPointer>

namespace zv {

namespace {

using status::green;
using status::orange;
using status::red;

} // namespace

// With tapsToSwitch at 5, four taps only raise the count and the fifth brings it to 5, resets it
// and switches. The count has no time limit, so slow taps add up too.
void SettingsScreen::_onVersionTap()
{
    if (++m_versionTapCount >= tapsToSwitch) {
        m_versionTapCount = 0;
        toggleTestMode();
    }
}

// The store is written first. If that fails, the shared flag, the message and the page all stay as
// they were.
void SettingsScreen::toggleTestMode()
{
    const bool on = !m_flags.isTestMode();
    if (!guarded("SettingsScreen", "toggleTestMode", [on] { SettingsService::setTestMode(on); }))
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
    // Comes last because it ends the page; the receiver learns the new mode from the result.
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
        if (!ConfirmDialog::toChoice(result).value_or(false))
            return;
        // The bar is the app's: the outcome is still told if the page has
        // closed meanwhile (a notification's click closes it).
        QPointer<MessageBar> messages(&m_messages);
        clearStoredData(m_browsingData, [messages](const ClearingOutcome& outcome) {
            if (!messages)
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
    const AdminUnlock::Outcome before = AdminUnlock::beforeAsking();
    // Any kind but MayAsk stops here without a dialog: a running lock-out shows its message, a
    // store failure shows nothing.
    if (before.kind != AdminUnlock::Outcome::Kind::MayAsk)
        return showOutcome(before);
    auto* dialog = new AdminPasswordDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        // Stays empty unless the dialog was accepted, and submit() counts no attempt for an empty
        // answer.
        std::optional<QString> password;
        if (result == QDialog::Accepted)
            password = dialog->takePassword();
        showOutcome(AdminUnlock::submit(password));
    });
    dialog->openOver();
}

void SettingsScreen::lockAdmin()
{
    // The flag follows only a successful store write, so a failed lock leaves the panel shown as
    // unlocked.
    if (AdminUnlock::lock())
        m_flags.setAdminUnlocked(false);
}

// Both the test before the dialog and the answer after it end here, so the shared unlock flag is
// raised in one place. Kinds with an empty message pass silently.
void SettingsScreen::showOutcome(const AdminUnlock::Outcome& outcome)
{
    if (outcome.kind == AdminUnlock::Outcome::Kind::Unlocked)
        m_flags.setAdminUnlocked(true);
    if (!outcome.message.isEmpty())
        m_messages.showMessage(outcome.message, outcome.colour);
}

} // namespace zv
