#pragma once

#include "platform/desktop_notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <memory>
#include <vector>

class QDBusPendingCallWatcher;

namespace zv {

// The pages' notifications on the freedesktop notification service
// ("org.freedesktop.Notifications"), spoken to without ever waiting for an
// answer: a call's reply comes back to the event loop.
class FreedesktopNotifications final : public DesktopNotifications {
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");
    // How long a call may wait for the service before the notification is dropped.
    static constexpr int callTimeoutMs = 5000;

    explicit FreedesktopNotifications(QDBusConnection bus, QObject* parent = nullptr);
    ~FreedesktopNotifications() override;

    void show(std::unique_ptr<QWebEngineNotification> notification) override;
    void withdrawAll() override;

private slots:
    // Connected by name: QtDBus delivers signals only to slots.
    void onActionInvoked(uint id, const QString& action, const QDBusMessage& message);
    void onNotificationClosed(uint id, uint reason, const QDBusMessage& message);
    void onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner,
                            const QDBusMessage& message);

private:
    struct Shown;
    void send(Shown& shown);
    void answered(Shown* shown, QDBusPendingCallWatcher* call);
    void closedByPage(Shown* shown);
    void closeOnDesktop(uint id);
    void askCapabilities();
    void askOwner();
    // Sends what waited for the capabilities and the owner.
    void sendWaiting();
    Shown* find(uint id) const;
    void forget(Shown* shown);

    QDBusConnection m_bus;
    std::vector<std::unique_ptr<Shown>> m_shown;
    bool m_capabilitiesAsked = false;
    // Notifications wait for the answer: the body is escaped where the service
    // reads markup in it ("body-markup"), and shown as it is elsewhere.
    bool m_capabilitiesKnown = false;
    bool m_escapeBody = true;
    quint64 m_lastKey = 0;
    // The service's unique name on the bus, as the bus tells it: the sender of
    // its signals. (Qt 6.8 gives a reply from it without its sender.)
    QString m_owner;
    bool m_ownerKnown = false;
};

} // namespace zv
