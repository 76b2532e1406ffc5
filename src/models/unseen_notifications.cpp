#include "models/unseen_notifications.h"

#include "models/browser_model.h"

#include <QUrl>

namespace zv {

UnseenNotifications::UnseenNotifications(BrowserModel& tabs, QObject* parent)
    : QObject(parent)
    , m_tabs(tabs)
{
}

void UnseenNotifications::setWindowActive(bool active)
{
    m_windowActive = active;
    markWatchedSeen();
}

void UnseenNotifications::setShownTab(WebViewModel* tab)
{
    m_shownTab = tab;
    markWatchedSeen();
}

WebViewModel* UnseenNotifications::watchedTab() const
{
    // A tab closed meanwhile is no longer the model's.
    if (!m_windowActive || !m_shownTab || !m_tabs.tabs().contains(m_shownTab.data()))
        return nullptr;
    return m_shownTab;
}

void UnseenNotifications::markWatchedSeen()
{
    if (WebViewModel* tab = watchedTab())
        tab->clearUnseenNotifications();
}

void UnseenNotifications::delivered(const QString& key, const QUrl& origin)
{
    // One that takes the place of another belongs where it comes now.
    WebViewModel* tab = m_tabs.lastUsedTab(origin);
    for (WebViewModel* other : m_tabs.tabs()) {
        if (other != tab)
            other->dropUnseenNotification(key);
    }
    if (tab && tab != watchedTab())
        tab->addUnseenNotification(key);
}

void UnseenNotifications::settled(const QString& key)
{
    for (WebViewModel* tab : m_tabs.tabs())
        tab->dropUnseenNotification(key);
}

void UnseenNotifications::dropAll()
{
    for (WebViewModel* tab : m_tabs.tabs())
        tab->clearUnseenNotifications();
}

} // namespace zv
