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
    // A notification reached the desktop, anew or in place of one with the same
    // tag; `key` names it, the same for its replacements.
    void delivered(const QString& key, const QUrl& origin);
    // The user clicked it, or its page closed it (told before `activated`). One
    // the desktop closed by itself, or the user dismissed there, is not.
    void settled(const QString& key);
    // The user clicked a notification of this origin; its page was told first.
    void activated(const QUrl& origin);

protected:
    // The log line for a notification nothing shows, with the reason.
    static void logDropped(const QWebEngineNotification& notification, const QString& why);
};

} // namespace zv
