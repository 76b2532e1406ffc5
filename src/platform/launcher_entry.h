#pragma once

#include "platform/app_badge.h"

#include <QDBusConnection>
#include <QString>

namespace zv {

// The count on the app's icon as docks and task managers read it (KDE Plasma,
// Ubuntu's dock, Dash to Dock): the "Update" signal of
// "com.canonical.Unity.LauncherEntry" on the session bus, for the app's desktop
// entry. A signal is only sent, never answered, so nothing waits for the bus.
// Changes within one turn of the event loop go out as one, and only a count
// that differs from the last one sent goes out at all.
class LauncherEntry final : public AppBadge {
    Q_OBJECT
public:
    static inline const QString interface = QStringLiteral("com.canonical.Unity.LauncherEntry");
    static inline const QString path = QStringLiteral("/uz/zarvona/ZarvonaUz/LauncherEntry");

    // desktopFile: the desktop entry's file name ("uz.zarvona.ZarvonaUz.desktop").
    LauncherEntry(QDBusConnection bus, const QString& desktopFile, QObject* parent = nullptr);

    void showCount(int count) override;

private:
    void send();

    QDBusConnection m_bus;
    QString m_appUri;
    int m_wanted = 0;
    int m_sent = 0; // a dock shows no count before the first signal
    bool m_queued = false;
    bool m_toldNoBus = false;
};

} // namespace zv
