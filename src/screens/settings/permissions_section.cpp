#include "screens/settings/permissions_section.h"

#include "services/permission_store.h"
#include "views/controls/list_row.h"
#include "views/controls/section_header.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

PermissionsSection::PermissionsSection(PermissionStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_rows(new QVBoxLayout)
{
    setObjectName(QStringLiteral("permissionsSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SectionHeader(QStringLiteral("Ruxsatlar"), this));
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    column->addLayout(m_rows);
    column->addWidget(makeSectionDivider(this));
    connect(&m_store, &PermissionStore::changed, this, &PermissionsSection::rebuild);
    rebuild();
}

QString PermissionsSection::featureLabel(SiteFeature feature)
{
    switch (feature) {
    case SiteFeature::Notifications:
        return QStringLiteral("Bildirishnomalar");
    case SiteFeature::Camera:
        return QStringLiteral("Kamera");
    case SiteFeature::Microphone:
        return QStringLiteral("Mikrofon");
    case SiteFeature::Location:
        break;
    }
    return QStringLiteral("Joylashuv");
}

QString PermissionsSection::rowText(const RememberedAnswer& answer)
{
    return answer.host + QStringLiteral(": ") + featureLabel(answer.feature)
           + (answer.granted ? QStringLiteral(" — ruxsat berilgan")
                             : QStringLiteral(" — rad etilgan"));
}

void PermissionsSection::rebuild()
{
    // Later: the click that forgot an answer comes from a button of these rows.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    const QList<RememberedAnswer> answers = m_store.answers();
    if (answers.isEmpty()) {
        auto* none = new ListRow(QStringLiteral("Saqlangan ruxsatlar yo'q"), this);
        none->setObjectName(QStringLiteral("noPermissionsRow"));
        none->setSubtitle(QStringLiteral("Sahifa so'raganda javobingiz shu yerda ko'rinadi"));
        m_rows->addWidget(none);
        return;
    }
    for (const RememberedAnswer& answer : answers) {
        auto* row = new ListRow(rowText(answer), this);
        row->setObjectName(QStringLiteral("permissionRow"));
        auto* forget = new QPushButton(QStringLiteral("Bekor qilish"));
        forget->setObjectName(QStringLiteral("forgetPermissionButton"));
        // Every row's button reads alike: a screen reader also says which answer.
        forget->setAccessibleDescription(rowText(answer));
        forget->setCursor(Qt::PointingHandCursor);
        forget->setStyleSheet(
            QStringLiteral("QPushButton { background: #F3F4F6; color: #374151; border: none;"
                           " border-radius: 16px; padding: 6px 14px; font-weight: 600; }"
                           " QPushButton:hover { background: #E5E7EB; }"
                           " QPushButton:focus { border: 2px solid #9CA3AF; }"));
        connect(forget, &QPushButton::clicked, this,
                [this, host = answer.host, feature = answer.feature] {
                    m_store.forget(host, feature);
                });
        row->setTrailing(forget);
        m_rows->addWidget(row);
    }
}

} // namespace zv
