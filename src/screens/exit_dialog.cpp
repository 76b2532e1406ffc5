/*
 * Fills the ConfirmDialog base with the Uzbek exit wording and a red colour, then names its two
 * buttons, which exist once the base constructor has run.
 */
#include "screens/exit_dialog.h"

#include <QPushButton>

namespace zv {

ExitDialog::ExitDialog(QWidget* parent)
    : ConfirmDialog(QStringLiteral("Chiqish"), QStringLiteral("Ilovadan chiqishni xohlaysizmi?"),
                    QStringLiteral("Yo'q"), QStringLiteral("Ha, chiqish"),
                    QColor::fromRgba(0xFFF44336), parent)
{
    setObjectName(QStringLiteral("exitDialog"));
    noButton()->setObjectName(QStringLiteral("exitNoButton"));
    yesButton()->setObjectName(QStringLiteral("exitYesButton"));
}

} // namespace zv
