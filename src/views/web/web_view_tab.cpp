#include "views/web/web_view_tab.h"

#include "models/web_view_model.h"
#include "platform/first_frame.h"
#include "platform/web_profile.h"
#include "utils/navigation.h"
#include "utils/theme.h"
#include "views/controls/outlined_button.h"
#include "views/web/load_failure.h"
#include "views/web/notice_panel.h"
#include "views/web/page_context_menu.h"
#include "views/web/page_dialog.h"
#include "views/web/print_job.h"
#include "views/web/web_page.h"
#include "views/web/web_view_controller.h"

#include <QClipboard>
#include <QDataStream>
#include <QGuiApplication>
#include <QMenu>
#include <QStackedLayout>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineHistory>
#include <QWebEngineView>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

namespace zv {

namespace {

// Page zoom stays at 1.0: Ctrl+wheel and pinch would change it.
class ZoomBlocker final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel
            && static_cast<QWheelEvent*>(event)->modifiers().testFlag(Qt::ControlModifier))
            return true;
        if (event->type() == QEvent::NativeGesture)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

WebViewTab::WebViewTab(WebViewModel& tab, WebProfile& profile, QWidget* parent, PageStart start)
    : QWidget(parent)
    , m_tab(&tab)
    , m_profile(&profile)
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto* layout = new QStackedLayout(this);
    layout->setStackingMode(QStackedLayout::StackAll);
    if (!tab.url())
        return;

    m_scrollTimer.setSingleShot(true);
    m_scrollTimer.setInterval(scrollIntervalMs);
    connect(&m_scrollTimer, &QTimer::timeout, this, [this] { emit scrolled(m_lastScrollY); });

    m_controller = new WebViewController(*this);
    connect(&profile, &WebProfile::profileReplaced, this, &WebViewTab::moveToProfile);
    // Making the page and starting its load hold the UI thread for several
    // milliseconds. The engine view waits with its page: a view without one
    // would make one of its own on the engine's default profile. A reopened
    // tab's page waits until the tab is first shown, so twenty reopened tabs
    // start as fast as one.
    if (!tab.restoredHistory().isEmpty())
        m_startsWhenShown = true;
    else if (start == PageStart::Now)
        makePage(ViewJoin::AfterFirstLoad);
    else
        afterNextFrame(*this, [this] { ensurePage(); });
}

void WebViewTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!std::exchange(m_startsWhenShown, false))
        return;
    // Shown at start, before the window is on screen: the view joins once the
    // page has loaded, as a first page's does (one joining a window not yet
    // exposed is left unmapped).
    const QWindow* handle = window()->windowHandle();
    makePage(handle && handle->isExposed() ? ViewJoin::AtOnce : ViewJoin::AfterFirstLoad);
}

WebPage* WebViewTab::ensurePage()
{
    return makePage(ViewJoin::AtOnce);
}

WebPage* WebViewTab::makePage(ViewJoin join)
{
    if (m_page || !m_controller || m_left)
        return m_page;
    // Until it joins, the view stands alone, hidden, at the size it will have,
    // so the page lays out for it.
    m_view = new QWebEngineView(join == ViewJoin::AtOnce ? this : nullptr);
    m_view->resize(parentWidget() ? parentWidget()->size() : size());
    m_view->setObjectName(QStringLiteral("engineView"));
    // The app's own menu instead of the engine's stock one.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &WebViewTab::showContextMenu);
    m_view->installEventFilter(new ZoomBlocker(m_view));
    attachPage(m_profile->profile());
    if (join == ViewJoin::AtOnce)
        joinView();
    else
        QTimer::singleShot(viewJoinWaitMs, this, &WebViewTab::joinView);
    startLoad();
    return m_page;
}

void WebViewTab::startLoad()
{
    if (!m_tab)
        return;
    const QByteArray restored = m_tab->restoredHistory();
    m_tab->setRestoredHistory({});
    if (!restored.isEmpty() && restoreHistory(restored))
        return;
    if (m_tab->url())
        m_page->load(*m_tab->url());
}

bool WebViewTab::restoreHistory(const QByteArray& stream)
{
    QDataStream in(stream);
    in.setVersion(QDataStream::Qt_6_4);
    QWebEngineHistory* history = m_page->history();
    in >> *history;
    // The file is the user's, but nothing read back may take a tab off the
    // platform: one entry the policy refuses, and the tab starts from its address.
    bool allowed = in.status() == QDataStream::Ok && history->count() > 0;
    const QList<QWebEngineHistoryItem> items = history->items();
    for (const QWebEngineHistoryItem& item : items)
        allowed = allowed && isAllowedDomain(item.url().toString(QUrl::FullyEncoded));
    if (allowed)
        return true;
    // A fresh page, as clearing a history keeps its current entry; the refused
    // one's load ends unheard.
    WebPage* refused = m_page;
    attachPage(refused->profile());
    delete refused;
    m_loadsUnderway = 0;
    return false;
}

QByteArray WebViewTab::history() const
{
    if (!m_page)
        return m_tab ? m_tab->restoredHistory() : QByteArray();
    QByteArray stream;
    QDataStream out(&stream, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << *m_page->history();
    return stream;
}

bool WebViewTab::hasJoinedView() const
{
    // A view made in the tab is its child before it is laid out and shown.
    return m_view && layout()->indexOf(m_view) >= 0;
}

void WebViewTab::joinView()
{
    if (!m_view || hasJoinedView())
        return;
    static_cast<QStackedLayout*>(layout())->insertWidget(0, m_view);
    // Below a notice already shown in the page's place.
    m_view->lower();
    m_view->show();
}

void WebViewTab::leave()
{
    if (m_left)
        return;
    m_left = true;
    m_scrollTimer.stop();
    // Nothing may ask the user about a tab that is gone.
    if (m_page)
        m_page->refuseRequests();
    // A clearing's fresh profile is none of its business any more; the profile
    // its page uses stays until the tab has gone.
    if (m_profile) {
        disconnect(m_profile, nullptr, this, nullptr);
        if (m_page)
            m_profile->keepProfileWhile(m_page->profile(), this);
    }
}

WebViewTab::~WebViewTab()
{
    // No scroll report may follow a closed tab.
    m_scrollTimer.stop();
    // The page must go before the profile it uses, unless it is printing: then
    // its job keeps it until the print has ended.
    handOverToPrint();
    delete m_view;
}

bool WebViewTab::handOverToPrint()
{
    PrintJob* job = PrintJob::current();
    if (!job || !job->printsOn(m_view))
        return false;
    // Its profile, and that profile's store, stay as long as the view.
    m_profile->keepProfileWhile(m_page->profile(), m_view);
    m_view->disconnect(this);
    m_page->disconnect(this);
    layout()->removeWidget(m_view);
    job->keep(m_view);
    m_view = nullptr;
    m_page = nullptr;
    return true;
}

void WebViewTab::attachPage(QWebEngineProfile* profile)
{
    m_page = new WebPage(profile, m_view);
    m_pageSettled = false;
    m_pendingSteps = 0;
    connect(m_page, &WebPage::loadBegan, this, &WebViewTab::onLoadBegan);
    connect(m_page, &WebPage::loadProgress, this, [this](int percent) {
        if (m_tab)
            m_tab->updateProgress(percent / 100.0);
    });
    connect(m_page, &WebPage::documentTitleChanged, this, [this](const QString& title) {
        if (m_tab && !title.isEmpty())
            m_tab->updateTitle(title);
    });
    connect(m_page, &WebPage::loadFailed, this, &WebViewTab::onLoadFailed);
    connect(m_page, &WebPage::redirectRefused, this, [this] { m_redirectRefused = true; });
    connect(m_page, &WebPage::fileRefused, this, &WebViewTab::onFileRefused);
    connect(m_page, &WebPage::loadEnded, this, &WebViewTab::onLoadEnded);
    connect(m_page, &WebPage::verticalScrollChanged, this, &WebViewTab::onScroll);
    connect(m_page, &WebPage::fullScreenChanged, this, [this](bool on) {
        if (m_tab)
            m_tab->setFullscreen(on);
    });
    connect(m_page, &WebPage::rendererCrashed, this, &WebViewTab::onRendererCrashed);
    connect(m_page, &WebPage::printWanted, this, &WebViewTab::print);
    connect(m_page, &WebPage::dialogRequested, this,
            [this](PageDialog::Request& request) { PageDialog::present(request, m_view); });
    connect(m_page, &WebPage::viewWanted, this, &WebViewTab::joinView);
    m_view->setPage(m_page);
}

void WebViewTab::moveToProfile(QWebEngineProfile* fresh)
{
    // A page not made yet is made on the fresh profile.
    if (!m_page)
        return;
    // The old profile's site data is being dropped: the page starts again from
    // its address on the fresh one.
    m_hasShownPage = false;
    m_loadsUnderway = 0; // the old page's loads end unheard
    if (m_tab)
        m_tab->setFullscreen(false); // nor does the fresh one show anything full screen
    if (handOverToPrint()) {
        // The old page prints on until its job ends, and its profile lives as long.
        makePage(ViewJoin::AtOnce);
        return;
    }
    WebPage* old = m_page;
    attachPage(fresh);
    delete old;
    startLoad();
}

void WebViewTab::onLoadBegan(const QUrl& url)
{
    emit pageLoadBegan();
    ++m_loadsUnderway;
    m_failure.reset();
    m_redirectRefused = false;
    m_fileRefused = false;
    // The view gets its focus proxy only once it shows a page.
    if (QWidget* proxy = m_view->focusProxy(); proxy && !proxy->findChild<ZoomBlocker*>())
        proxy->installEventFilter(new ZoomBlocker(proxy));
    if (!m_tab)
        return;
    m_tab->updateUrl(url);
    m_tab->setLoading(true);
}

void WebViewTab::onLoadEnded(const QUrl& url, bool answered)
{
    joinView();
    emit pageLoadEnded(answered);
    m_loadsUnderway = std::max(m_loadsUnderway - 1, 0);
    // A load that another replaced ends too (cut short): only the latest counts.
    const bool latest = m_loadsUnderway == 0;
    if (answered) {
        m_hasShownPage = true;
        if (m_unreachable)
            m_unreachable->hide();
    } else if (latest && !m_hasShownPage) {
        // A page already shown stays as it is; a tab that never showed one says why.
        showUnreachable(unshownReason());
    }
    if (!m_tab)
        return;
    // An ending without a page may leave the engine without an address: the
    // tab keeps the one it asked for, to load again.
    if (!url.isEmpty())
        m_tab->updateUrl(url);
    if (latest)
        m_tab->setLoading(false);
    const QString title = m_page->documentTitle();
    if (!title.isEmpty())
        m_tab->updateTitle(title);
    const QString address = url.toString(QUrl::FullyEncoded);
    if (answered && !url.isEmpty() && isAllowedDomain(address))
        emit visited(address, title);
    takePendingSteps();
}

void WebViewTab::stepThroughHistory(int offset)
{
    WebPage* page = ensurePage();
    if (!page)
        return;
    // The engine drops a step while the page's first frame is not live yet (a
    // reopened tab still restoring): the user's key press would be lost. Every
    // page made starts a load, whose end takes the steps.
    m_pendingSteps += offset;
    if (m_pageSettled)
        takePendingSteps();
}

void WebViewTab::takePendingSteps()
{
    m_pageSettled = true;
    const int offset = std::exchange(m_pendingSteps, 0);
    if (offset == 0 || !m_page)
        return;
    QWebEngineHistory* history = m_page->history();
    const int target = std::clamp(history->currentItemIndex() + offset, 0, history->count() - 1);
    if (target != history->currentItemIndex())
        history->goToItem(history->itemAt(target));
}

void WebViewTab::onLoadFailed(QWebEngineLoadingInfo::ErrorDomain domain, int code)
{
    m_failure = unreachableReason(domain, code);
}

void WebViewTab::onFileRefused()
{
    // The engine may tell of the file after the load has ended.
    m_fileRefused = true;
    if (!m_hasShownPage && m_loadsUnderway == 0)
        showUnreachable(unshownReason());
}

QString WebViewTab::unshownReason() const
{
    if (m_fileRefused)
        return fileLinkReason;
    if (m_redirectRefused)
        return offPlatformRedirectReason;
    return m_failure.value_or(stoppedLoadReason);
}

void WebViewTab::showUnreachable(const QString& reason)
{
    NoticePanel* panel =
        notice(m_unreachable, QStringLiteral("unreachablePanel"), QStringLiteral("Qayta urinish"));
    panel->setTexts(QStringLiteral("Sahifa ochilmadi"), reason);
    panel->button()->setObjectName(QStringLiteral("retryButton"));
    panel->show();
    panel->raise();
}

void WebViewTab::reload(bool bypassCache)
{
    WebPage* page = ensurePage();
    if (!page)
        return; // closed, or no address
    // Nothing shown yet means nothing for the engine to reload: the tab's address
    // is loaded again.
    if (!m_hasShownPage && m_tab && m_tab->url()) {
        page->load(*m_tab->url());
        return;
    }
    page->triggerAction(bypassCache ? QWebEnginePage::ReloadAndBypassCache
                                    : QWebEnginePage::Reload);
}

NoticePanel* WebViewTab::notice(NoticePanel*& panel, const QString& name, const QString& buttonText)
{
    if (panel)
        return panel;
    const bool unreachable = &panel == &m_unreachable;
    panel = new NoticePanel(unreachable ? Icon::CloudOff : Icon::WebPage, buttonText, this);
    panel->setObjectName(name);
    connect(panel, &NoticePanel::buttonClicked, this, [this, panel, unreachable] {
        panel->hide();
        if (unreachable)
            reload();
        else
            m_page->triggerAction(QWebEnginePage::Reload);
    });
    static_cast<QStackedLayout*>(layout())->addWidget(panel);
    return panel;
}

void WebViewTab::showContextMenu(const QPoint& position)
{
    const QWebEngineContextMenuRequest* request = m_view->lastContextMenuRequest();
    if (!request)
        return;
    const ContextInfo info = ContextInfo::from(*request, *m_page);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pageContextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const ContextEntry& entry : pageContextMenu(info)) {
        if (entry.action == ContextEntry::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(entry.label);
        action->setEnabled(entry.enabled);
        action->setData(int(entry.action));
        connect(action, &QAction::triggered, this, [this, info, which = entry.action] {
            switch (which) {
            case ContextEntry::Back:
                return m_page->triggerAction(QWebEnginePage::Back);
            case ContextEntry::Forward:
                return m_page->triggerAction(QWebEnginePage::Forward);
            case ContextEntry::Reload:
                return m_page->triggerAction(QWebEnginePage::Reload);
            case ContextEntry::Copy:
                return m_page->triggerAction(QWebEnginePage::Copy);
            case ContextEntry::Cut:
                return m_page->triggerAction(QWebEnginePage::Cut);
            case ContextEntry::Paste:
                return m_page->triggerAction(QWebEnginePage::Paste);
            case ContextEntry::SelectAll:
                return m_page->triggerAction(QWebEnginePage::SelectAll);
            case ContextEntry::OpenLinkInNewTab:
                return emit openInNewTabRequested(info.linkUrl);
            case ContextEntry::CopyLinkAddress:
                return QGuiApplication::clipboard()->setText(info.linkUrl.toString());
            case ContextEntry::CopyImage:
                return m_page->triggerAction(QWebEnginePage::CopyImageToClipboard);
            case ContextEntry::CopyImageAddress:
                return QGuiApplication::clipboard()->setText(info.imageUrl.toString());
            case ContextEntry::Separator:
                return;
            }
        });
    }
    menu->popup(m_view->mapToGlobal(position));
}

void WebViewTab::print()
{
    if (!m_page || m_left || PrintJob::current())
        return;
    joinView();
    // Said by the tab while it lives; a closed tab's print ends unreported.
    PrintJob::start(*m_view, window(), [self = QPointer<WebViewTab>(this)](bool ok) {
        if (!self || self->m_left)
            return;
        if (ok)
            emit self->messageRequested(QStringLiteral("Chop etildi"), status::green);
        else
            emit self->messageRequested(QStringLiteral("Chop etib bo'lmadi"), status::red);
    });
}

void WebViewTab::onScroll(int y)
{
    m_lastScrollY = y;
    if (!m_scrollTimer.isActive())
        m_scrollTimer.start();
}

void WebViewTab::exitFullScreen()
{
    if (m_page)
        m_page->triggerAction(QWebEnginePage::ExitFullScreen);
    if (m_tab)
        m_tab->setFullscreen(false);
}

void WebViewTab::onRendererCrashed()
{
    // The page's element went with its renderer.
    if (m_tab)
        m_tab->setFullscreen(false);
    // One automatic recovery; a second crash asks the user.
    if (!m_recoveredOnce) {
        m_recoveredOnce = true;
        m_page->triggerAction(QWebEnginePage::Reload);
        return;
    }
    NoticePanel* panel =
        notice(m_crashMessage, QStringLiteral("crashMessage"), QStringLiteral("Qayta yuklash"));
    panel->setTexts(QString(), QStringLiteral("Sahifa kutilmaganda to'xtadi."));
    panel->button()->setObjectName(QStringLiteral("crashReloadButton"));
    panel->show();
    panel->raise();
}

} // namespace zv
