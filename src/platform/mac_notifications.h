#pragma once

#include "platform/desktop_notifications.h"

#include <QHash>

#include <memory>

namespace zv {

// The pages' notifications in the macOS Notification Centre
// (UserNotifications). Kept small: it is built and tried on macOS only.
class MacNotifications final : public DesktopNotifications {
    Q_OBJECT
public:
    explicit MacNotifications(QObject* parent = nullptr);
    ~MacNotifications() override;

    void show(std::unique_ptr<QWebEngineNotification> notification) override;
    void withdrawAll() override;

    // From the Notification Centre's delegate, on the main thread.
    void clicked(const QString& identifier);
    void dismissed(const QString& identifier);

private:
    void remove(const QString& identifier);

    // By the identifier the Notification Centre knows them by: the page's tag
    // and origin when it gives a tag, so a replacement takes the same place.
    QHash<QString, QWebEngineNotification*> m_shown;
    void* m_delegate = nullptr; // the Objective-C delegate, retained
    quint64 m_next = 0;
};

} // namespace zv
