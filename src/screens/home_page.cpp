/*
 * Lays out the start view with a title, a service list that can be rebuilt and an exit button,
 * centred between two stretches. The constructor fills the list once with both flags false, and
 * setFlags refills it when a flag changes. Clicks are passed on as signals, so the page itself
 * opens nothing and ends nothing.
 */
#include "screens/home_page.h"

#include "models/service_catalog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

HomePage::HomePage(QWidget* parent)
    : QWidget(parent)
    , m_services(new QVBoxLayout)
{
    setObjectName(QStringLiteral("homePage"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgba(0xFFF5F6F8));
    setPalette(p);

    auto* title = new QLabel(QStringLiteral("Zarvona Uz"), this);
    title->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: bold; color: #111827;"));
    title->setAlignment(Qt::AlignCenter);
    auto* subtitle = new QLabel(QStringLiteral("Platforma xizmatlarini tanlang"), this);
    subtitle->setStyleSheet(QStringLiteral("font-size: 14px; color: #9CA3AF;"));
    subtitle->setAlignment(Qt::AlignCenter);

    auto* exit = new QPushButton(QStringLiteral("Chiqish"), this);
    exit->setObjectName(QStringLiteral("exitButton"));
    connect(exit, &QPushButton::clicked, this, &HomePage::exitRequested);

    m_services->setSpacing(14);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 32, 20, 32);
    column->addStretch();
    column->addWidget(title);
    column->addWidget(subtitle);
    column->addSpacing(28);
    // m_services was created without a parent; adding it here gives it an owner and lets its
    // buttons be laid out with the rest.
    column->addLayout(m_services);
    column->addSpacing(28);
    column->addWidget(exit, 0, Qt::AlignHCenter);
    column->addStretch();
    rebuildServices();
}

void HomePage::setFlags(bool isTestMode, bool isAdminUnlocked)
{
    // The constructor has already built the list, so a first call with false, false returns here
    // and keeps the existing buttons.
    if (m_built && isTestMode == m_isTestMode && isAdminUnlocked == m_isAdminUnlocked)
        return;
    m_isTestMode = isTestMode;
    m_isAdminUnlocked = isAdminUnlocked;
    rebuildServices();
}

void HomePage::rebuildServices()
{
    m_built = true;
    // takeAt hands over the layout item but leaves its widget a child of the page, so both are
    // deleted; otherwise old buttons would stay on screen under the new ones.
    while (QLayoutItem* item = m_services->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ServiceEntry& service : currentServices(m_isTestMode)) {
        auto* button = new QPushButton(service.name, this);
        button->setObjectName(QStringLiteral("service_") + service.id);
        button->setMinimumWidth(260);
        button->setToolTip(service.desc);
        // The entry is captured by value because the loop's reference is gone by the time of a
        // click.
        connect(button, &QPushButton::clicked, this,
                [this, service] { emit serviceChosen(service.url, service.name); });
        m_services->addWidget(button, 0, Qt::AlignHCenter);
    }
}

} // namespace zv
