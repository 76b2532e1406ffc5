#include "views/web/tab_page.h"

#include "models/web_view_model.h"
#include "platform/first_frame.h"
#include "platform/network_reachability.h"
#include "platform/web_profile.h"
#include "services/permission_store.h"
#include "utils/history_stream.h"
#include "utils/log.h"
#include "utils/navigation.h"
#include "views/web/page_dialog.h"
#include "views/web/print_job.h"
#include "views/web/screen_picker.h"
#include "views/web/site_permissions.h"
#include "views/web/web_page.h"

#include <QDataStream>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineView>
#include <QWheelEvent>

#include <algorithm>

namespace zv {

namespace {

// Page zoom stays at 1.0: Ctrl+wheel and pinch would change it.
// A QObject of its own, so that findChild can tell whether a widget has one.
class ZoomBlocker final : public QObject {
    Q_OBJECT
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

// No document of its own: what a frame holds before its first page commits.
bool isBlank(const QUrl& url)
{
    return url.isEmpty() || url.toString() == QLatin1String("about:blank");
}

} // namespace

TabPage::TabPage(WebViewModel& tab, WebProfile& profile, QWidget& host, PageStart start,
                 TabPageCollaborators with, std::unique_ptr<QWebEngineView> prepared)
    : m_tab(&tab)
    , m_profile(profile)
    , m_host(host)
    , m_timers(with.timers ? *with.timers : TimerSource::system())
    , m_saveSession(std::move(with.saveSession))
    , m_prepared(std::move(prepared))
    , m_outcome(m_timers)
    , m_permissions(with.permissions)
    , m_permissionQueue([this](const PermissionRequest& request) {
        return m_permissions ? m_permissions->store().answer(request.host(), request.ask)
                             : std::nullopt;
    })
{
    // An answer given in another tab answers this tab's question like it.
    if (m_permissions)
        connect(&m_permissions->store(), &PermissionStore::changed, &m_permissionQueue,
                &PermissionQueue::answersChanged);
    connect(&m_permissionQueue, &PermissionQueue::answered, this,
            [this](const PermissionRequest& request, bool granted, bool byUser) {
                if (m_page)
                    m_page->answerPermission(request, granted, byUser);
            });
    connect(&m_outcome, &LoadOutcome::reloadWanted, this, [this] {
        if (m_page)
            m_page->triggerAction(QWebEnginePage::Reload);
    });
    connect(&profile, &WebProfile::profileReplaced, this, &TabPage::moveToProfile);
    // A page the network kept away is loaded again, as the panel's button does.
    connect(&m_outcome, &LoadOutcome::retryWanted, this, [this] {
        if (!m_left)
            reload();
    });
    if (NetworkReachability* network = with.network)
        connect(network, &NetworkReachability::returned, &m_outcome, &LoadOutcome::networkReturned);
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
        afterNextFrame(host, [this] { ensurePage(); });
}

TabPage::~TabPage()
{
    // The page must go before the profile it uses, unless it is printing: then
    // its job keeps it until the print has ended.
    m_permissionQueue.pageGone();
    handOverToPrint();
    delete m_view;
}

void TabPage::tabShown(bool exposed)
{
    m_outcome.tabShown();
    if (!std::exchange(m_startsWhenShown, false))
        return;
    // Shown at start, before the window is on screen: the view joins once the
    // page has loaded, as a first page's does (one joining a window not yet
    // exposed is left unmapped).
    makePage(exposed ? ViewJoin::AtOnce : ViewJoin::AfterFirstLoad);
}

void TabPage::tabHidden()
{
    m_outcome.tabHidden();
}

WebPage* TabPage::ensurePage()
{
    return makePage(ViewJoin::AtOnce);
}

WebPage* TabPage::makePage(ViewJoin join)
{
    if (m_page || m_left)
        return m_page;
    // Until it joins, the view stands alone, hidden, at the size it will have,
    // so the page lays out for it.
    WebPage* prepared = takePreparedView(join == ViewJoin::AtOnce ? &m_host : nullptr);
    m_view->resize(m_host.parentWidget() ? m_host.parentWidget()->size() : m_host.size());
    m_view->setObjectName(QStringLiteral("engineView"));
    // The app's own menu instead of the engine's stock one.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &TabPage::contextMenuWanted);
    m_view->installEventFilter(new ZoomBlocker(m_view));
    if (prepared)
        adoptPage(prepared);
    else
        attachPage(m_profile.profile());
    if (join == ViewJoin::AtOnce)
        emit viewWanted();
    else
        QTimer::singleShot(viewJoinWaitMs, this, &TabPage::viewWanted);
    startLoad();
    return m_page;
}

WebPage* TabPage::takePreparedView(QWidget* parent)
{
    std::unique_ptr<QWebEngineView> prepared = std::move(m_prepared);
    auto* page = prepared ? qobject_cast<WebPage*>(prepared->page()) : nullptr;
    // A clearing since has moved every page to a fresh profile: the prepared
    // one goes, and the tab makes its own.
    if (!page || page->profile() != m_profile.profile()) {
        m_view = new QWebEngineView(parent);
        return nullptr;
    }
    m_view = prepared.release();
    m_view->setParent(parent);
    return page;
}

void TabPage::startLoad()
{
    if (!m_tab)
        return;
    const QByteArray restored = m_tab->restoredHistory();
    m_tab->setRestoredHistory({});
    if (!restored.isEmpty() && m_saveSession) {
        // Left out of the session file from now on (history() gives none); the
        // engine reads it once a file without it is on the disk. The load waits
        // for the disk, the UI thread does not.
        m_listToHandOver = restored;
        m_saveSession([self = QPointer<TabPage>(this)](bool saved) {
            if (self)
                self->listReleased(saved);
        });
        return;
    }
    if (!restored.isEmpty() && restoreHistory(restored))
        return;
    if (m_tab->url())
        m_page->load(*m_tab->url());
}

void TabPage::listReleased(bool saved)
{
    const QByteArray list = std::exchange(m_listToHandOver, {});
    // Dropped meanwhile: the stored data were cleared, or the tab has gone.
    if (list.isEmpty() || !m_page || m_left || !m_tab)
        return;
    if (!saved)
        qCWarning(lcWeb).noquote()
            << QStringLiteral("TabPage: reopened list not used, the tab starts "
                              "from its address: the session file could not be "
                              "written without it");
    else if (restoreHistory(list))
        return;
    if (m_tab->url())
        m_page->load(*m_tab->url());
}

bool TabPage::restoreHistory(const QByteArray& stream)
{
    // The engine's own reader trusts the numbers in the stream (a negative
    // count aborts the process, an index past the end is checked only in debug
    // builds, an older page state's counts hold the UI thread or take gigabytes),
    // so the list is read here first: only a sound one, wholly on the platform,
    // is handed over.
    QString why;
    if (!checkHistoryStream(stream, &why)) {
        qCWarning(lcWeb).noquote()
            << QStringLiteral("TabPage: reopened list not used, the tab starts "
                              "from its address: ")
                   + why;
        return false;
    }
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
    m_outcome.pageReplaced();
    return false;
}

QByteArray TabPage::history() const
{
    if (!m_listToHandOver.isEmpty())
        return {};
    if (!m_page)
        return m_tab ? m_tab->restoredHistory() : QByteArray();
    QByteArray stream;
    QDataStream out(&stream, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << *m_page->history();
    return stream;
}

void TabPage::leave()
{
    if (std::exchange(m_left, true))
        return;
    m_outcome.leave();
    // Nothing may ask the user about a tab that is gone.
    if (m_page)
        m_page->refuseRequests();
    m_permissionQueue.pageGone();
    // A clearing's fresh profile is none of its business any more; the profile
    // its page uses stays until the tab has gone.
    disconnect(&m_profile, nullptr, this, nullptr);
    if (m_page)
        m_profile.keepProfileWhile(m_page->profile(), this);
}

bool TabPage::handOverToPrint()
{
    PrintJob* job = PrintJob::holding(m_view);
    if (!job)
        return false;
    m_permissionQueue.pageGone();
    // Its profile, and that profile's store, stay as long as the view.
    m_profile.keepProfileWhile(m_page->profile(), m_view);
    m_view->disconnect(this);
    m_page->disconnect(this);
    job->keep(m_view);
    m_view = nullptr;
    m_page = nullptr;
    return true;
}

void TabPage::attachPage(QWebEngineProfile* profile)
{
    m_permissionQueue.pageGone();
    auto* page = new WebPage(profile, m_view, m_permissions);
    m_view->setPage(page);
    adoptPage(page);
}

void TabPage::adoptPage(WebPage* page)
{
    // The questions of the page replaced are answered before it goes.
    m_permissionQueue.pageGone();
    m_page = page;
    m_pageSettled = false;
    m_blankReloaded = false;
    m_pendingSteps = 0;
    connect(m_page, &WebPage::loadBegan, this, &TabPage::onLoadBegan);
    connect(m_page, &WebPage::loadProgress, this, [this](int percent) {
        if (m_tab)
            m_tab->updateProgress(percent / 100.0);
    });
    connect(m_page, &WebPage::documentTitleChanged, this, [this](const QString& title) {
        if (m_tab && !title.isEmpty())
            m_tab->updateTitle(title);
    });
    connect(m_page, &WebPage::loadFailed, &m_outcome, &LoadOutcome::loadFailed);
    connect(m_page, &WebPage::redirectRefused, &m_outcome, &LoadOutcome::redirectRefused);
    connect(m_page, &WebPage::nothingToShow, &m_outcome, &LoadOutcome::nothingToShow);
    connect(m_page, &WebPage::fileRefused, &m_outcome, &LoadOutcome::fileRefused);
    connect(m_page, &WebPage::loadEnded, this, &TabPage::onLoadEnded);
    connect(m_page, &WebPage::verticalScrollChanged, this, &TabPage::scrolled);
    connect(m_page, &WebPage::fullScreenChanged, this, &TabPage::onFullScreen);
    connect(m_page, &WebPage::rendererCrashed, this, [this] {
        // The page's element went with its renderer.
        onFullScreen(false);
        m_outcome.rendererCrashed();
    });
    connect(m_page, &WebPage::printWanted, this, &TabPage::print);
    connect(m_page, &WebPage::dialogRequested, this,
            [this](PageDialog::Request& request) { PageDialog::present(request, m_view); });
    connect(m_page, &WebPage::viewWanted, this, &TabPage::viewWanted);
    connect(m_page, &WebPage::permissionRequested, &m_permissionQueue, &PermissionQueue::ask);
    connect(m_page, &WebPage::permissionWithdrawn, &m_permissionQueue, &PermissionQueue::cancel);
    connect(m_page, &WebPage::screenChoiceWanted, this,
            [this, page = QPointer<WebPage>(m_page)](
                const QString& host, QAbstractItemModel* screens, QAbstractItemModel* windows) {
                // Asked at every request, and nothing kept. The page's next
                // request has ended the one before, unshared.
                if (m_screenPicker) {
                    m_screenPicker->disconnect(page);
                    m_screenPicker->reject();
                }
                auto* picker = new ScreenPicker(host, screens, windows, m_view);
                m_screenPicker = picker;
                picker->setAttribute(Qt::WA_DeleteOnClose);
                connect(picker, &QDialog::finished, page, [page, picker] {
                    if (page)
                        page->shareScreen(picker->choice());
                });
                connect(page, &QObject::destroyed, picker, &QDialog::reject);
                picker->openOver();
            });
}

void TabPage::moveToProfile(QWebEngineProfile* fresh)
{
    // A page not made yet is made on the fresh profile, from the tab's address:
    // the list it was reopened with carries the form data just cleared.
    m_listToHandOver.clear();
    if (!m_page) {
        m_prepared.reset();
        if (m_tab)
            m_tab->setRestoredHistory({});
        return;
    }
    // The old profile's site data is being dropped: the page starts again from
    // its address on the fresh one, and shows nothing full screen.
    m_outcome.pageReplaced();
    onFullScreen(false);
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

void TabPage::onLoadBegan(const QUrl& url)
{
    // A question left open is refused when the page navigates away.
    m_permissionQueue.pageGone();
    emit loadBegan();
    m_outcome.loadBegan();
    // The view gets its focus proxy only once it shows a page.
    if (QWidget* proxy = m_view->focusProxy(); proxy && !proxy->findChild<ZoomBlocker*>())
        proxy->installEventFilter(new ZoomBlocker(proxy));
    if (!m_tab)
        return;
    // The tab keeps the address it asked for while its frame is blank.
    if (!isBlank(url))
        m_tab->updateUrl(url);
    m_tab->setLoading(true);
}

void TabPage::onLoadEnded(const QUrl& url, bool answered)
{
    emit viewWanted();
    const std::optional<QUrl> asked = m_tab ? m_tab->url() : std::nullopt;
    if (answered && isBlank(url) && asked && !isBlank(*asked)) {
        // Unheard: the load the reload begins ends in its place.
        if (reloadBlankPage(*asked))
            return;
        // Still blank after the one reload: the tab says so and offers to retry.
        m_outcome.loadFailed(QWebEngineLoadingInfo::NoErrorDomain, 0);
        answered = false;
    }
    emit loadEnded(answered);
    const bool latest = m_outcome.loadEnded(answered);
    if (!m_tab)
        return;
    // An ending without a page may leave the engine without an address: the
    // tab keeps the one it asked for, to load again.
    if (!isBlank(url))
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

bool TabPage::reloadBlankPage(const QUrl& address)
{
    // The engine can report a load ended and answered while the frame still
    // holds no document of the page (seen on a busy machine drawing in
    // software, for a tab opened right after another closed): the tab would
    // stay white with no reason and no retry until a reload. Its address is
    // loaded again, once for the page.
    if (m_left || std::exchange(m_blankReloaded, true))
        return false;
    qCWarning(lcWeb).noquote()
        << QStringLiteral("TabPage: the load ended with the page still blank; loading it again: ")
               + pageText(address.toString(QUrl::FullyEncoded));
    // The blank ending counts for nothing: the load starts afresh.
    m_outcome.pageReplaced();
    m_page->load(address);
    return true;
}

void TabPage::onFullScreen(bool on)
{
    if (m_tab)
        m_tab->setFullscreen(on);
}

void TabPage::reload(bool bypassCache)
{
    WebPage* page = ensurePage();
    if (!page)
        return; // closed
    // Nothing shown yet means nothing for the engine to reload: the tab's address
    // is loaded again.
    if (!m_outcome.hasShownPage() && m_tab && m_tab->url()) {
        page->load(*m_tab->url());
        return;
    }
    page->triggerAction(bypassCache ? QWebEnginePage::ReloadAndBypassCache
                                    : QWebEnginePage::Reload);
}

void TabPage::retry()
{
    const LoadOutcome::Retry retry = m_outcome.retry();
    m_outcome.dismissPanel();
    if (retry == LoadOutcome::Retry::LoadAddress)
        reload();
    else if (m_page)
        m_page->triggerAction(QWebEnginePage::Reload);
}

void TabPage::stepThroughHistory(int offset)
{
    if (!ensurePage())
        return;
    // The engine drops a step while the page's first frame is not live yet (a
    // reopened tab still restoring): the user's key press would be lost. Every
    // page made starts a load, whose end takes the steps.
    m_pendingSteps += offset;
    if (m_pageSettled)
        takePendingSteps();
}

void TabPage::takePendingSteps()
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

void TabPage::exitFullScreen()
{
    if (m_page)
        m_page->triggerAction(QWebEnginePage::ExitFullScreen);
    onFullScreen(false);
}

void TabPage::print()
{
    if (!m_page || m_left || PrintJob::current())
        return;
    emit viewWanted();
    // Told while the tab lives; a closed tab's print ends unreported.
    PrintJob::start(*m_view, m_host.window(), m_timers, [self = QPointer<TabPage>(this)](bool ok) {
        if (!self || self->m_left)
            return;
        emit self->printEnded(ok);
    });
}

} // namespace zv

#include "tab_page.moc"
