#pragma once

#include <QObject>
#include <QUrl>

#include <memory>

class QWebEngineNotification;

namespace zv {

// Where the pages' notifications go: the desktop's own notification service.
// Shows what a page shows, replaces what it replaces, closes what it closes,
// and tells the page when the user clicks or dismisses one. Where no service
// answers, a notification is logged and dropped; nothing else changes.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void show(std::unique_ptr<QWebEngineNotification> notification) = 0;
    // Takes every notification off the desktop: the pages that showed them have
    // gone (their profile is being replaced).
    virtual void withdrawAll() = 0;

    // The desktop's service where the platform has one, else a sink that logs.
    static DesktopNotifications* createForPlatform(QObject* parent = nullptr);

signals:
    // The user clicked a notification of this origin; its page was told first.
    void activated(const QUrl& origin);

protected:
    // The log line for a notification nothing shows, with the reason.
    static void logDropped(const QWebEngineNotification& notification, const QString& why);
};

} // namespace zv
