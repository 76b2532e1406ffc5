#include "screens/settings/admin_password_dialog.h"

#include "views/controls/list_row.h"
#include "views/controls/text_button.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

AdminPasswordDialog::AdminPasswordDialog(QWidget* parent)
    : OverlayDialog(Placement::Centre, parent)
    , m_field(new QLineEdit(card()))
    , m_cancel(makeTextButton(QStringLiteral("Bekor qilish"), {}, card()))
    , m_enter(makeTextButton(QStringLiteral("Kirish"), {}, card()))
{
    setObjectName(QStringLiteral("adminPasswordDialog"));
    setWindowTitle(QStringLiteral("Admin kirish"));
    auto* heading = new QLabel(QStringLiteral("Admin kirish"), card());
    heading->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600;"));
    auto* label = new QLabel(QStringLiteral("Parol"), card());
    label->setStyleSheet(QStringLiteral("font-size: 12px; color: palette(highlight);"));
    label->setBuddy(m_field);

    m_field->setObjectName(QStringLiteral("adminPasswordField"));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setPlaceholderText(QStringLiteral("Admin parolini kiriting"));
    m_field->setAccessibleName(QStringLiteral("Parol"));
    // Nothing typed here may leave through the clipboard or a drag.
    m_field->setContextMenuPolicy(Qt::NoContextMenu);
    m_field->setDragEnabled(false);
    m_field->setStyleSheet(
        // Every typed character shows as U+2022 ("•"), whatever the style's own mask.
        QStringLiteral("QLineEdit { border: 1px solid palette(mid); "
                       "border-radius: 4px; padding: 10px 12px; "
                       "font-size: 16px; lineedit-password-character: 8226; } "
                       "QLineEdit:focus { border: 2px solid palette(highlight); }"));
    m_cancel->setObjectName(QStringLiteral("adminCancelButton"));
    m_enter->setObjectName(QStringLiteral("adminEnterButton"));
    m_cancel->setAutoDefault(false);
    m_enter->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_enter, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_field, &QLineEdit::returnPressed, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_enter);
    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(8);
    column->addWidget(heading);
    column->addSpacing(8);
    column->addWidget(label);
    column->addWidget(m_field);
    column->addSpacing(8);
    column->addLayout(buttons);
    m_field->setFocus();
}

void AdminPasswordDialog::showEvent(QShowEvent* event)
{
    OverlayDialog::showEvent(event);
    // The field takes its mask character when its style changes; the card's own
    // style sheet is applied around it on the first show, after the field's, and
    // leaves the style's mask in place. Asking again gives the field's "•".
    QEvent styleChange(QEvent::StyleChange);
    QCoreApplication::sendEvent(m_field, &styleChange);
}

QString AdminPasswordDialog::takePassword()
{
    QString text = m_field->text();
    m_field->clear();
    return text;
}

} // namespace zv
