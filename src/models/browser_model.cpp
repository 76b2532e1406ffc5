#include "models/browser_model.h"

#include <cstdlib>

namespace zv {

namespace {

constexpr int scrollDeadZone = 3;
constexpr int showAfterUpwards = -200;
constexpr int hideAfterDownwards = 150;
constexpr int hideBelowOffset = 200;
constexpr int alwaysShowAtOrAbove = 5;
constexpr std::chrono::milliseconds toggleInterval{300};

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(443) == b.port(443);
}

} // namespace

// The clock is held by reference and must outlive the model. Starting the toggle time at now means
// scroll distance cannot toggle the header during the first 300 ms.
BrowserModel::BrowserModel(const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_lastHeaderToggle(clock.sinceEpoch())
{
}

BrowserModel::~BrowserModel()
{
    // Tabs are created without a QObject parent, so nothing else deletes them here. Those given to
    // dispose() have already left the list.
    qDeleteAll(m_tabs);
}

WebViewModel* BrowserModel::currentTab() const
{
    if (m_currentIndex < 0 || m_currentIndex >= m_tabs.size())
        return nullptr;
    return m_tabs.at(m_currentIndex);
}

bool BrowserModel::isFullscreen() const
{
    const WebViewModel* tab = currentTab();
    return tab && tab->isFullscreen();
}

WebViewModel* BrowserModel::lastUsedTab(const QUrl& origin) const
{
    WebViewModel* found = nullptr;
    for (WebViewModel* tab : m_tabs) {
        if (!tab->url() || !sameOrigin(*tab->url(), origin))
            continue;
        if (!found || m_lastUse.value(tab) > m_lastUse.value(found))
            found = tab;
    }
    return found;
}

int BrowserModel::unseenNotifications() const
{
    int total = 0;
    for (const WebViewModel* tab : m_tabs)
        total += tab->unseenNotifications();
    return total;
}

void BrowserModel::markUsed(WebViewModel* tab)
{
    if (tab)
        m_lastUse.insert(tab, ++m_uses);
}

BrowserModel::Before BrowserModel::before() const
{
    return {currentTab(), isFullscreen()};
}

void BrowserModel::tellCurrentAndHeader(const Before& before)
{
    if (currentTab() != before.current) {
        markUsed(currentTab());
        emit currentTabChanged(currentTab());
    }
    if (isFullscreen() != before.fullscreen)
        emit fullscreenChanged(isFullscreen());
    emit changed();
}

QString BrowserModel::nextTabId()
{
    // Views are keyed by id, so two tabs made within one millisecond take the
    // next free value instead of sharing one.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.sinceEpoch());
    // With a last id of 1000 and a clock at 990, the id is 1001, so ids keep rising even if the
    // clock steps back.
    m_lastTabId = std::max<qint64>(ms.count(), m_lastTabId + 1);
    return QString::number(m_lastTabId);
}

WebViewModel* BrowserModel::addTab(const QString& address)
{
    if (m_tabs.size() >= maxTabs)
        return currentTab();
    const QUrl url(address, QUrl::StrictMode);
    std::optional<QUrl> tabUrl;
    if (url.isValid() && !url.isEmpty())
        tabUrl = url;
    const Before was = before();
    auto* tab = new WebViewModel(nextTabId(), tabUrl);
    connect(tab, &WebViewModel::fullscreenChanged, this, [this, tab](bool on) {
        if (tab != currentTab())
            return;
        emit fullscreenChanged(on);
        emit changed();
    });
    connect(tab, &WebViewModel::unseenNotificationsChanged, this,
            &BrowserModel::unseenNotificationsChanged);
    m_tabs.append(tab);
    m_currentIndex = int(m_tabs.size()) - 1;
    emit tabAdded(tab);
    tellCurrentAndHeader(was);
    return tab;
}

void BrowserModel::dispose(WebViewModel* tab)
{
    // Later updates from views still holding the tab must reach nobody.
    tab->disconnect();
    // Deletion waits for the event loop, so slots called directly by tabClosed still receive a
    // live object.
    tab->deleteLater();
}

void BrowserModel::closeTab(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    const Before was = before();
    WebViewModel* tab = m_tabs.takeAt(index);
    const bool hadUnseen = tab->unseenNotifications() > 0;
    m_lastUse.remove(tab);
    dispose(tab);
    const int n = int(m_tabs.size());
    if (n == 0)
        m_currentIndex = -1;
    else if (m_currentIndex >= n)
        m_currentIndex = n - 1;
    else if (m_currentIndex > index)
        --m_currentIndex;
    emit tabClosed(tab);
    if (hadUnseen)
        emit unseenNotificationsChanged();
    tellCurrentAndHeader(was);
}

void BrowserModel::switchTab(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    const Before was = before();
    m_currentIndex = index;
    tellCurrentAndHeader(was);
}

void BrowserModel::closeAllTabs()
{
    const Before was = before();
    const bool hadUnseen = unseenNotifications() > 0;
    for (WebViewModel* tab : std::as_const(m_tabs))
        dispose(tab);
    m_tabs.clear();
    m_lastUse.clear();
    m_currentIndex = -1;
    emit allTabsClosed();
    if (hadUnseen)
        emit unseenNotificationsChanged();
    tellCurrentAndHeader(was);
}

void BrowserModel::showHeader()
{
    if (m_isHeaderVisible)
        return;
    m_isHeaderVisible = true;
    m_lastScrollY = 0;
    emit headerVisibilityChanged(true);
    emit changed();
}

void BrowserModel::onScroll(int y)
{
    const int delta = y - m_lastScrollY;
    // Stored before the dead zone test, so steps of one or two units are dropped and do not build
    // up.
    m_lastScrollY = y;
    if (std::abs(delta) < scrollDeadZone)
        return;

    // A turn restarts the sum: after 120 down, a move of -10 leaves -10, not 110.
    if ((m_scrollAccumulator > 0 && delta < 0) || (m_scrollAccumulator < 0 && delta > 0))
        m_scrollAccumulator = 0;
    m_scrollAccumulator += delta;

    const auto now = m_clock.sinceEpoch();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastHeaderToggle);
    const bool mayToggle = elapsed > toggleInterval;

    bool changedHeader = false;
    // While the interval blocks a toggle the sum keeps growing, so a later scroll can still
    // trigger it. Scrolling down from 0 to 160 passes the distance of 150 but not the offset of
    // 200; reaching 210 hides the header.
    if (m_scrollAccumulator < showAfterUpwards && !m_isHeaderVisible && mayToggle) {
        m_isHeaderVisible = true;
        changedHeader = true;
    } else if (m_scrollAccumulator > hideAfterDownwards && m_isHeaderVisible && y > hideBelowOffset
               && mayToggle) {
        m_isHeaderVisible = false;
        changedHeader = true;
    }
    // Near the top the header returns without regard to the sum or the interval.
    if (y <= alwaysShowAtOrAbove && !m_isHeaderVisible) {
        m_isHeaderVisible = true;
        changedHeader = true;
    }
    if (changedHeader) {
        // The next toggle must cover its full distance again.
        m_scrollAccumulator = 0;
        m_lastHeaderToggle = now;
        emit headerVisibilityChanged(m_isHeaderVisible);
        emit changed();
    }
}

} // namespace zv
