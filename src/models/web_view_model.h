#pragma once

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace zv {

// One tab's page state. Every update notifies through changed(), also when the
// value did not change.
class WebViewModel : public QObject {
    Q_OBJECT
public:
    WebViewModel(QString id, std::optional<QUrl> url, QObject* parent = nullptr);

    const QString& id() const { return m_id; }
    const std::optional<QUrl>& url() const { return m_url; }
    const QString& title() const { return m_title; }
    const std::optional<QString>& serviceName() const { return m_serviceName; }
    double progress() const { return m_progress; }
    bool isLoading() const { return m_isLoading; }
    // Whether the tab's page shows an element full screen.
    bool isFullscreen() const { return m_isFullscreen; }

    void updateTitle(const QString& title);
    void updateProgress(double progress);
    void setLoading(bool loading);
    void updateUrl(const std::optional<QUrl>& url);
    void setServiceName(const QString& name);
    // Notifies only on a change.
    void setFullscreen(bool on);
    // The back and forward list a reopened tab's page starts from (as the engine
    // streams it); empty for a tab opened afresh, and once its page has taken it.
    const QByteArray& restoredHistory() const { return m_restoredHistory; }
    void setRestoredHistory(QByteArray history) { m_restoredHistory = std::move(history); }

    // The page's notifications that reached the desktop while the user was not
    // looking at this tab, by the key the desktop adapter gives each. Kept for
    // the running app only. Each change notifies; a call that changes nothing
    // does not.
    int unseenNotifications() const { return int(m_unseen.size()); }
    void addUnseenNotification(const QString& key);
    void dropUnseenNotification(const QString& key);
    void clearUnseenNotifications();

signals:
    void changed();
    void fullscreenChanged(bool on);
    void unseenNotificationsChanged();

private:
    QString m_id;
    std::optional<QUrl> m_url;
    QString m_title;
    std::optional<QString> m_serviceName;
    double m_progress = 0.0;
    bool m_isLoading = false;
    bool m_isFullscreen = false;
    QByteArray m_restoredHistory;
    QSet<QString> m_unseen;
};

} // namespace zv
