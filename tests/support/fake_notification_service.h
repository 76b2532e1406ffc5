#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

namespace zv::test {

// One Notify call as the service received it.
struct NotifyCall {
    uint id = 0; // what the service answered
    QString appName;
    uint replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions;
    QString desktopEntry;
    QSize image; // of the "image-data" hint; empty without one
};

class NotificationServiceObject;

// A freedesktop notification service of the test's own on the session bus: it
// records what it is asked, and emits what a user's click or dismissal would.
// It serves from a thread and a bus connection of its own, so an engine on the
// test's UI thread never holds up its answers.
class FakeNotificationService {
public:
    // capabilities: what GetCapabilities answers.
    explicit FakeNotificationService(QStringList capabilities = {QStringLiteral("actions"),
                                                                 QStringLiteral("body")});
    ~FakeNotificationService();
    FakeNotificationService(const FakeNotificationService&) = delete;
    FakeNotificationService& operator=(const FakeNotificationService&) = delete;

    // Whether it holds the service's name on the bus.
    bool isRegistered() const { return m_registered; }

    QList<NotifyCall> notifies() const;
    QList<uint> closes() const; // CloseNotification calls
    // The user clicked it (the default action), or dismissed it.
    void invoke(uint id, const QString& action = QStringLiteral("default"));
    void dismiss(uint id);

private:
    friend class NotificationServiceObject;
    void record(const NotifyCall& call);
    void recordClose(uint id);

    QThread m_thread;
    NotificationServiceObject* m_object = nullptr; // lives on m_thread
    QStringList m_capabilities;
    bool m_registered = false;
    mutable QMutex m_mutex; // guards the two lists
    QList<NotifyCall> m_notifies;
    QList<uint> m_closes;
};

} // namespace zv::test
