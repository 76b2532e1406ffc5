#include "fake_notification_service.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QMutexLocker>

namespace zv::test {

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString connectionName = QStringLiteral("zv-fake-notifications");

QSize imageSize(const QVariant& hint)
{
    if (!hint.canConvert<QDBusArgument>())
        return {};
    const QDBusArgument argument = hint.value<QDBusArgument>();
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    bool alpha = false;
    int bits = 0;
    int channels = 0;
    QByteArray bytes;
    argument.beginStructure();
    argument >> width >> height >> rowBytes >> alpha >> bits >> channels >> bytes;
    argument.endStructure();
    if (bits != 8 || channels != 4 || bytes.size() < qsizetype(rowBytes) * height)
        return {};
    return {width, height};
}

} // namespace

// The object on the bus, on the service's thread.
class NotificationServiceObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit NotificationServiceObject(FakeNotificationService& owner)
        : m_owner(owner)
    {
    }

public slots:
    QStringList GetCapabilities() { return m_owner.m_capabilities; }

    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int /*timeout*/)
    {
        NotifyCall call;
        call.id = replacesId ? replacesId : ++m_lastId;
        call.appName = appName;
        call.replacesId = replacesId;
        call.appIcon = appIcon;
        call.summary = summary;
        call.body = body;
        call.actions = actions;
        call.desktopEntry = hints.value(QStringLiteral("desktop-entry")).toString();
        call.image = imageSize(hints.value(QStringLiteral("image-data")));
        m_owner.record(call);
        return call.id;
    }

    void CloseNotification(uint id)
    {
        m_owner.recordClose(id);
        emit NotificationClosed(id, 3);
    }

    // Called on the service's thread.
    void emitInvoked(uint id, const QString& action) { emit ActionInvoked(id, action); }
    void emitDismissed(uint id) { emit NotificationClosed(id, 2); }

signals:
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);

private:
    FakeNotificationService& m_owner;
    uint m_lastId = 0;
};

FakeNotificationService::FakeNotificationService(QStringList capabilities)
    : m_capabilities(std::move(capabilities))
{
    m_thread.start();
    m_object = new NotificationServiceObject(*this);
    m_object->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_object,
        [this] {
            QDBusConnection bus =
                QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
            m_registered = bus.isConnected()
                           && bus.registerObject(objectPath, m_object,
                                                 QDBusConnection::ExportAllSlots
                                                     | QDBusConnection::ExportAllSignals)
                           && bus.registerService(serviceName);
        },
        Qt::BlockingQueuedConnection);
}

FakeNotificationService::~FakeNotificationService()
{
    QMetaObject::invokeMethod(
        m_object,
        [this] {
            {
                QDBusConnection bus(connectionName);
                bus.unregisterService(serviceName);
                bus.unregisterObject(objectPath);
            }
            QDBusConnection::disconnectFromBus(connectionName);
            delete m_object;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QList<NotifyCall> FakeNotificationService::notifies() const
{
    QMutexLocker lock(&m_mutex);
    return m_notifies;
}

QList<uint> FakeNotificationService::closes() const
{
    QMutexLocker lock(&m_mutex);
    return m_closes;
}

void FakeNotificationService::invoke(uint id, const QString& action)
{
    QMetaObject::invokeMethod(m_object, [this, id, action] { m_object->emitInvoked(id, action); });
}

void FakeNotificationService::dismiss(uint id)
{
    QMetaObject::invokeMethod(m_object, [this, id] { m_object->emitDismissed(id); });
}

void FakeNotificationService::record(const NotifyCall& call)
{
    QMutexLocker lock(&m_mutex);
    m_notifies << call;
}

void FakeNotificationService::recordClose(uint id)
{
    QMutexLocker lock(&m_mutex);
    m_closes << id;
}

} // namespace zv::test

#include "fake_notification_service.moc"
