#pragma once

#include "models/web_view_model.h"
#include "utils/clock.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>

#include <chrono>

namespace zv {

// The open tabs, the current tab and the header flags. Owns each tab's
// WebViewModel from addTab until the tab is closed. Full screen is each tab's
// own; the model reports the current tab's.
class BrowserModel : public QObject {
    Q_OBJECT
public:
    static constexpr int maxTabs = 20;

    explicit BrowserModel(const Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~BrowserModel() override;

    const QList<WebViewModel*>& tabs() const { return m_tabs; }
    int currentIndex() const { return m_currentIndex; }
    WebViewModel* currentTab() const;
    bool isHeaderVisible() const { return m_isHeaderVisible; }
    // Whether the current tab's page shows an element full screen.
    bool isFullscreen() const;
    // Of the open tabs at this origin (scheme, host and port), the one that was
    // current last; none when no tab there is open.
    WebViewModel* lastUsedTab(const QUrl& origin) const;
    // The unseen notifications of all open tabs together.
    int unseenNotifications() const;

    // Opens a tab and makes it current; at the limit gives the current tab.
    WebViewModel* addTab(const QString& address);
    void closeTab(int index);
    void switchTab(int index);
    void closeAllTabs();
    void showHeader();
    void onScroll(int y);

signals:
    // What changed, told right after the change; the screen updates only what
    // each one touches.
    void tabAdded(zv::WebViewModel* tab);
    void tabClosed(zv::WebViewModel* tab);
    void allTabsClosed();
    void currentTabChanged(zv::WebViewModel* tab);
    // The current tab's full screen, which the header follows.
    void fullscreenChanged(bool on);
    void headerVisibilityChanged(bool visible);
    // The sum of unseen notifications may have changed: a tab's own changed, or
    // a tab that had some closed.
    void unseenNotificationsChanged();
    // After every operation that notifies, once, whatever it changed.
    void changed();

private:
    // What an operation may change besides its own subject, to tell afterwards.
    struct Before {
        WebViewModel* current;
        bool fullscreen;
    };
    Before before() const;
    void tellCurrentAndHeader(const Before& before);

    QString nextTabId();
    void markUsed(WebViewModel* tab);
    static void dispose(WebViewModel* tab);

    const Clock& m_clock;
    QList<WebViewModel*> m_tabs;
    int m_currentIndex = -1;
    bool m_isHeaderVisible = true;
    int m_lastScrollY = 0;
    int m_scrollAccumulator = 0;
    std::chrono::microseconds m_lastHeaderToggle;
    qint64 m_lastTabId = 0;
    // When each open tab was last made current, in a count of such moments.
    QHash<const WebViewModel*, quint64> m_lastUse;
    quint64 m_uses = 0;
};

} // namespace zv
