#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QUrl;

namespace zv {

class BrowserModel;
class WebViewModel;

// When a page's notification counts as unseen, kept on its tab's model: one
// that reaches the desktop while the user is not looking at its tab (the window
// inactive, or another tab, the home page or the settings page in front) stays
// unseen until the user shows that tab in the active window, clicks it, or its
// page closes it. A closed tab takes its own along; clearing the stored data
// drops all. The desktop names a notification's origin, not its page: it
// belongs to the tab of that origin used last, the one its click shows.
class UnseenNotifications : public QObject {
    Q_OBJECT
public:
    explicit UnseenNotifications(BrowserModel& tabs, QObject* parent = nullptr);

    void setWindowActive(bool active);
    // The tab whose page is on screen; none while the home page or the settings
    // page is.
    void setShownTab(WebViewModel* tab);

    // A notification reached the desktop (anew, or in place of one with its tag).
    void delivered(const QString& key, const QUrl& origin);
    // The user clicked it, or its page closed it.
    void settled(const QString& key);
    // The stored data was cleared.
    void dropAll();

private:
    // The tab the user looks at: shown in the active window.
    WebViewModel* watchedTab() const;
    void markWatchedSeen();

    BrowserModel& m_tabs;
    bool m_windowActive = false;
    QPointer<WebViewModel> m_shownTab;
};

} // namespace zv
