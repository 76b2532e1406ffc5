#include "platform/desktop_notifications.h"

#include "utils/log.h"

#if defined(Q_OS_LINUX)
#include "platform/freedesktop_notifications.h"

#include <QDBusConnection>
#elif defined(Q_OS_MACOS)
#include "platform/mac_notifications.h"
#endif

#include <QWebEngineNotification>

namespace zv {

namespace {

#if !defined(Q_OS_LINUX) && !defined(Q_OS_MACOS)
class DroppedNotifications final : public DesktopNotifications {
public:
    using DesktopNotifications::DesktopNotifications;
    void show(std::unique_ptr<QWebEngineNotification> notification) override
    {
        logDropped(*notification, QStringLiteral("no notification service on this system"));
    }
    void withdrawAll() override {}
};
#endif

} // namespace

void DesktopNotifications::logDropped(const QWebEngineNotification& notification,
                                      const QString& why)
{
    qCWarning(lcWeb).noquote() << QStringLiteral("Notification dropped (%1): %2 - %3")
                                      .arg(why, pageText(notification.origin().toString()),
                                           pageText(notification.title()));
}

DesktopNotifications* DesktopNotifications::createForPlatform(QObject* parent)
{
#if defined(Q_OS_LINUX)
    return new FreedesktopNotifications(QDBusConnection::sessionBus(), parent);
#elif defined(Q_OS_MACOS)
    return new MacNotifications(parent);
#else
    return new DroppedNotifications(parent);
#endif
}

} // namespace zv
