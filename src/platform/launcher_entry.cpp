#include "platform/launcher_entry.h"

#include "utils/log.h"

#include <QDBusMessage>
#include <QTimer>
#include <QVariantMap>

namespace zv {

LauncherEntry::LauncherEntry(QDBusConnection bus, const QString& desktopFile, QObject* parent)
    : AppBadge(parent)
    , m_bus(std::move(bus))
    , m_appUri(QStringLiteral("application://") + desktopFile)
{
}

void LauncherEntry::showCount(int count)
{
    m_wanted = std::max(0, count);
    if (std::exchange(m_queued, true))
        return;
    QTimer::singleShot(0, this, &LauncherEntry::send);
}

void LauncherEntry::send()
{
    m_queued = false;
    if (m_wanted == m_sent)
        return;
    if (!m_bus.isConnected()) {
        if (!std::exchange(m_toldNoBus, true))
            qCInfo(lcApp).noquote() << QStringLiteral(
                "Unseen notifications not counted on the app's icon: no session bus");
        return;
    }
    QDBusMessage update = QDBusMessage::createSignal(path, interface, QStringLiteral("Update"));
    update << m_appUri
           << QVariantMap{{QStringLiteral("count"), qint64(m_wanted)},
                          {QStringLiteral("count-visible"), m_wanted > 0}};
    if (m_bus.send(update))
        m_sent = m_wanted;
}

} // namespace zv
