#include "models/web_view_model.h"

namespace zv {

WebViewModel::WebViewModel(QString id, std::optional<QUrl> url, QObject* parent)
    : QObject(parent)
    , m_id(std::move(id))
    , m_url(std::move(url))
    , m_title(QStringLiteral("Bosh sahifa"))
{
}

void WebViewModel::updateTitle(const QString& title)
{
    m_title = title;
    emit changed();
}

void WebViewModel::updateProgress(double progress)
{
    m_progress = progress;
    // A NaN is not below 1.0, so it counts as finished.
    m_isLoading = progress < 1.0;
    emit changed();
}

void WebViewModel::setLoading(bool loading)
{
    m_isLoading = loading;
    emit changed();
}

void WebViewModel::updateUrl(const std::optional<QUrl>& url)
{
    m_url = url;
    emit changed();
}

void WebViewModel::setServiceName(const QString& name)
{
    m_serviceName = name;
    // The service name stands in as the title until the next updateTitle.
    m_title = name;
    emit changed();
}

void WebViewModel::setFullscreen(bool on)
{
    if (m_isFullscreen == on)
        return;
    m_isFullscreen = on;
    emit fullscreenChanged(on);
    emit changed();
}

void WebViewModel::addUnseenNotification(const QString& key)
{
    if (m_unseen.contains(key))
        return;
    m_unseen.insert(key);
    emit unseenNotificationsChanged();
    emit changed();
}

void WebViewModel::dropUnseenNotification(const QString& key)
{
    if (!m_unseen.remove(key))
        return;
    emit unseenNotificationsChanged();
    emit changed();
}

void WebViewModel::clearUnseenNotifications()
{
    if (m_unseen.isEmpty())
        return;
    m_unseen.clear();
    emit unseenNotificationsChanged();
    emit changed();
}

} // namespace zv
