/*
 * Builds the engine view for a tab's address and connects the page's signals to the tab's model,
 * the browser model and the history. A load passes through loadBegan, progress and loadEnded, and
 * the last of these settles the address and title and records the visit. Scroll offsets go through
 * a timer that limits how often they are reported. The model can go away before this widget, so
 * handlers that use it check the pointer first.
 */
#include "views/web_view_tab.h"

#include "models/browser_model.h"
#include "platform/web_profile.h"
#include "services/history_service.h"
#include "utils/navigation.h"
#include "views/web_page.h"
#include "views/web_view_controller.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWheelEvent>

namespace zv {

namespace {

// Page zoom stays at 1.0: Ctrl+wheel and pinch would change it.
class ZoomBlocker final : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true ends the event here, before the watched widget sees it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A wheel turn without Ctrl passes on and scrolls as usual.
        if (event->type() == QEvent::Wheel
            && static_cast<QWheelEvent*>(event)->modifiers().testFlag(Qt::ControlModifier))
            return true;
        // This stops every native gesture, not just the pinch.
        if (event->type() == QEvent::NativeGesture)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

WebViewTab::WebViewTab(WebViewModel& tab, BrowserModel& browser, WebProfile& profile,
                       QWidget* parent)
    : QWidget(parent)
    , m_tab(&tab)
    , m_browser(browser)
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto* layout = new QStackedLayout(this);
    // StackAll keeps the layers visible together, so the crash message can lie over the view.
    layout->setStackingMode(QStackedLayout::StackAll);
    // From here on m_view and m_page stay null, and no signal is connected.
    if (!tab.url())
        return;

    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("engineView"));
    // The view is the page's parent, so deleting the view deletes the page too.
    m_page = new WebPage(profile.profile(), m_view);
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::DefaultContextMenu);
    layout->addWidget(m_view);
    tab.controller = new WebViewController(*m_page, profile, this);

    // Connected before the load starts, so that its first signals are not missed.
    wirePage();
    m_view->load(*tab.url());
}

void WebViewTab::wirePage()
{
    m_scrollTimer.setSingleShot(true);
    m_scrollTimer.setInterval(scrollIntervalMs);
    connect(&m_scrollTimer, &QTimer::timeout, this, [this] {
        m_browser.onScroll(m_lastScrollY);
        emit scrollReported(m_lastScrollY);
    });

    connect(m_page, &WebPage::loadBegan, this, [this](const QUrl& url) {
        if (!m_tab)
            return;
        m_tab->updateUrl(url);
        m_tab->setLoading(true);
    });
    connect(m_page, &WebPage::loadProgress, this, [this](int percent) {
        if (m_tab)
            m_tab->updateProgress(percent / 100.0);
    });
    // An empty title leaves the model's last one in place.
    connect(m_page, &WebPage::documentTitleChanged, this, [this](const QString& title) {
        if (m_tab && !title.isEmpty())
            m_tab->updateTitle(title);
    });
    connect(m_page, &WebPage::loadEnded, this, &WebViewTab::onLoadEnded);
    connect(m_page, &WebPage::verticalScrollChanged, this, &WebViewTab::onScroll);
    connect(m_page, &WebPage::fullScreenChanged, this, [this](bool on) {
        if (on)
            m_browser.enterFullscreen();
        else
            m_browser.exitFullscreen();
    });
    connect(m_page, &WebPage::rendererCrashed, this, &WebViewTab::onRendererCrashed);

    // The view gets its focus proxy only once it has shown a page.
    auto* zoomBlocker = new ZoomBlocker(this);
    m_view->installEventFilter(zoomBlocker);
    // Repeated at each load because the proxy may be new; Qt moves a filter that is already
    // installed instead of adding it twice.
    connect(m_page, &WebPage::loadBegan, this, [this, zoomBlocker] {
        if (QWidget* proxy = m_view->focusProxy())
            proxy->installEventFilter(zoomBlocker);
    });
}

WebViewTab::~WebViewTab()
{
    // No scroll report may follow a closed tab.
    m_scrollTimer.stop();
    // The page must go before the profile it uses.
    delete m_view;
}

void WebViewTab::onLoadEnded(const QUrl& url, bool answered)
{
    if (!m_tab)
        return;
    // The model expresses "no address" as nullopt, not as an empty QUrl.
    m_tab->updateUrl(url.isEmpty() ? std::nullopt : std::optional<QUrl>(url));
    m_tab->setLoading(false);
    const QString title = m_page->documentTitle();
    if (!title.isEmpty())
        m_tab->updateTitle(title);
    const QString address = url.toString(QUrl::FullyEncoded);
    // HTTP error pages count as answered, so they are recorded too; the title may be empty.
    if (answered && !url.isEmpty() && isAllowedDomain(address))
        HistoryService::add(address, title);
}

void WebViewTab::onScroll(int y)
{
    // The running timer is not restarted, so a long scroll still reports: offsets 10 at 0 ms and
    // 40 at 60 ms give one report of 40 at about 100 ms.
    m_lastScrollY = y;
    if (!m_scrollTimer.isActive())
        m_scrollTimer.start();
}

void WebViewTab::onRendererCrashed()
{
    // One automatic recovery; a second crash asks the user.
    if (!m_recoveredOnce) {
        // Nothing sets this back, so the one recovery counts for the widget's whole life, not per
        // page.
        m_recoveredOnce = true;
        m_page->triggerAction(QWebEnginePage::Reload);
        return;
    }
    showCrashMessage();
}

void WebViewTab::showCrashMessage()
{
    // Built at the first need, then only hidden and shown again.
    if (!m_crashMessage) {
        m_crashMessage = new QWidget(this);
        m_crashMessage->setObjectName(QStringLiteral("crashMessage"));
        m_crashMessage->setAutoFillBackground(true);
        auto* text = new QLabel(QStringLiteral("Sahifa kutilmaganda to'xtadi."), m_crashMessage);
        auto* reload = new QPushButton(QStringLiteral("Qayta yuklash"), m_crashMessage);
        reload->setObjectName(QStringLiteral("crashReloadButton"));
        connect(reload, &QPushButton::clicked, this, [this] {
            m_crashMessage->hide();
            m_page->triggerAction(QWebEnginePage::Reload);
        });
        auto* column = new QVBoxLayout(m_crashMessage);
        column->addStretch();
        column->addWidget(text, 0, Qt::AlignHCenter);
        column->addWidget(reload, 0, Qt::AlignHCenter);
        column->addStretch();
        // The cast relies on the constructor having installed a QStackedLayout.
        static_cast<QStackedLayout*>(layout())->addWidget(m_crashMessage);
    }
    m_crashMessage->show();
    m_crashMessage->raise();
}

} // namespace zv
