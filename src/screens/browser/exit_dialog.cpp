/*
 * Fills ConfirmDialog with the texts and colour for leaving the app, and names the dialog and its
 * two buttons so they can be found by object name.
 */
#include "screens/browser/exit_dialog.h"
#include "utils/theme.h"

#include <QPushButton>

namespace zv {

ExitDialog::ExitDialog(QWidget* parent)
    : ConfirmDialog(QStringLiteral("Chiqish"), QStringLiteral("Ilovadan chiqishni xohlaysizmi?"),
                    QStringLiteral("Yo'q"), QStringLiteral("Ha, chiqish"), status::red, parent)
{
    setObjectName(QStringLiteral("exitDialog"));
    noButton()->setObjectName(QStringLiteral("exitNoButton"));
    yesButton()->setObjectName(QStringLiteral("exitYesButton"));
}

} // namespace zv
