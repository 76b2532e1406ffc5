#include "views/web/permission_bar.h"

#include "views/controls/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zv {

PermissionBar::PermissionBar(QWidget* parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
    , m_allow(new QPushButton(QStringLiteral("Ruxsat berish"), this))
    , m_deny(new QPushButton(QStringLiteral("Rad etish"), this))
{
    setObjectName(QStringLiteral("permissionBar"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#permissionBar { background: #F8FAFC; border-bottom: 1px solid #E5E7EB; }"
        " #permissionText { color: #111827; font-size: 14px; }"
        " QPushButton { border-radius: 6px; padding: 6px 14px; font-weight: 600; }"
        " #permissionAllowButton { background: #2563EB; color: white; border: none; }"
        " #permissionAllowButton:hover { background: #1D4ED8; }"
        " #permissionDenyButton { background: white; color: #374151; border: 1px solid #D1D5DB; }"
        " #permissionDenyButton:hover { background: #F3F4F6; }"
        " QPushButton:focus { outline: none; border: 2px solid #93C5FD; }"));
    m_text->setObjectName(QStringLiteral("permissionText"));
    // The host comes from the page's address: never markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_allow->setObjectName(QStringLiteral("permissionAllowButton"));
    m_deny->setObjectName(QStringLiteral("permissionDenyButton"));
    for (QPushButton* button : {m_allow, m_deny})
        button->setCursor(Qt::PointingHandCursor);
    m_arming.setSingleShot(true);
    m_arming.setInterval(armDelayMs);
    connect(&m_arming, &QTimer::timeout, this, [this] {
        m_allow->setEnabled(true);
        m_deny->setEnabled(true);
    });
    connect(m_allow, &QPushButton::clicked, this, &PermissionBar::allowed);
    connect(m_deny, &QPushButton::clicked, this, &PermissionBar::denied);

    auto* icon = new QLabel(this);
    icon->setPixmap(makeIcon(Icon::Shield, QColor::fromRgba(0xFF2563EB)).pixmap(20, 20));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(10);
    row->addWidget(icon);
    row->addWidget(m_text, 1);
    row->addWidget(m_deny);
    row->addWidget(m_allow);
}

QString PermissionBar::question(const QString& host, PermissionAsk ask)
{
    switch (ask) {
    case PermissionAsk::Notifications:
        return host + QStringLiteral(" sizga bildirishnomalar yubormoqchi");
    case PermissionAsk::Camera:
        return host + QStringLiteral(" kamerangizdan foydalanmoqchi");
    case PermissionAsk::Microphone:
        return host + QStringLiteral(" mikrofoningizdan foydalanmoqchi");
    case PermissionAsk::CameraAndMicrophone:
        return host + QStringLiteral(" kamera va mikrofoningizdan foydalanmoqchi");
    case PermissionAsk::Location:
        return host + QStringLiteral(" joylashuvingizni bilmoqchi");
    case PermissionAsk::ScreenShare:
        break;
    }
    return host + QStringLiteral(" ekraningizni ko'rsatmoqchi");
}

void PermissionBar::ask(const QString& host, PermissionAsk ask)
{
    m_text->setText(question(host, ask));
    // What the two buttons answer, for a screen reader that reaches them first.
    for (QPushButton* button : {m_allow, m_deny})
        button->setAccessibleDescription(m_text->text());
    m_allow->setEnabled(false);
    m_deny->setEnabled(false);
    m_arming.start();
}

QString PermissionBar::text() const
{
    return m_text->text();
}

} // namespace zv
