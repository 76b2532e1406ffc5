#include "views/web/web_page.h"

#include "utils/log.h"
#include "utils/navigation.h"
#include "views/web/print_job.h"
#include "views/web/site_permissions.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <utility>

namespace zv {

namespace {

// The engine's code for a load cut short (net::ERR_ABORTED).
constexpr int abortedLoad = -3;

// Qt WebEngine 6.8 follows a page's redirect with the request headers the
// navigation computes, the profile's agent among them, whatever the interceptor
// set: a platform page reached through a redirect would go without the token.
// There the redirect is loaded as a navigation of its own instead. Qt 6.4 keeps
// the first request's agent.
constexpr bool followedRedirectsLoseTheToken = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);
// As the engine's own limit of redirects in one navigation.
constexpr int maxReissuedRedirects = 20;

WebPage::FileChooser& fileChooser()
{
    static WebPage::FileChooser chooser;
    return chooser;
}

// The engine asks whether to leave a page through the confirm hook, with this text.
QString leaveQuestion()
{
    return QCoreApplication::translate(
        "QWebEnginePage",
        "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

} // namespace

void WebPage::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

WebPage::WebPage(QWebEngineProfile* profile, QObject* parent, SitePermissions* permissions)
    : QWebEnginePage(profile, parent)
    , m_permissions(permissions)
{
    // Settings the engine has. Those it lacks: inline media, picture-in-picture
    // and AirPlay, link previews, swipe gestures, a fraudulent-site warning, the
    // https upgrade of known hosts (HSTS is built in), the find interaction, the
    // system cookie store and content blockers. The inspector stays off unless a
    // remote-debugging port is given; caching and private browsing follow the
    // persistent profile.
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    s->setAttribute(QWebEngineSettings::ShowScrollBars, true);
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // Platform PDFs (invoices, reports) show in their tab with the engine's viewer,
    // which needs plugins on; the viewer is the only plugin the engine has.
    s->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    // A failed or refused load keeps the tab's last page instead of an engine
    // error page; pages the server sends (404 and the like) still show.
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // Without it the engine refuses screen sharing before the page's own
    // request reaches the user's bar.
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, true);
    setBackgroundColor(Qt::white);
    setZoomFactor(1.0);

    connect(this, &QWebEnginePage::loadingChanged, this, &WebPage::onLoadingChanged);
    // The profile refuses every download; the page only learns that one was its
    // own navigation. (The request's page() is not asked: Qt WebEngine 6.4
    // crashes on it for a request with no page behind it.)
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest* download) { onDownloadRequested(download->url()); });
    m_navigationSettles.setSingleShot(true);
    m_navigationSettles.setInterval(fileNoticeWindow);
    connect(&m_navigationSettles, &QTimer::timeout, this, [this] { m_navigating.clear(); });
    connect(this, &QWebEnginePage::newWindowRequested, this, &WebPage::onNewWindow);
    connect(this, &QWebEnginePage::fullScreenRequested, this, &WebPage::onFullScreen);
    connect(this, &QWebEnginePage::certificateError, this, &WebPage::onCertificateError);
    connect(this, &QWebEnginePage::printRequested, this, &WebPage::onPrintRequested);
    connect(this, &QWebEnginePage::scrollPositionChanged, this,
            [this](const QPointF& position) { emit verticalScrollChanged(qRound(position.y())); });
    connect(this, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        if (!isAddressStandIn(title, url()))
            emit documentTitleChanged(title);
    });
    // Notifications, location, camera, microphone and screen capture: asked
    // of the user through the tab's bar, for the page's own origin only.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 withdraws no request: a question goes with its page.
    connect(this, &QWebEnginePage::permissionRequested, this, &WebPage::onPermissionRequested);
    connect(this, &QWebEnginePage::desktopMediaRequested, this, &WebPage::onDesktopMediaRequested);
#else
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            &WebPage::onPermissionRequested);
    connect(this, &QWebEnginePage::featurePermissionRequestCanceled, this,
            [this](const QUrl& origin, Feature feature) {
                if (!m_permissions)
                    return;
                if (const std::optional<PermissionRequest> request =
                        m_permissions->withdrawn(*this, {origin, feature}))
                    emit permissionWithdrawn(*request);
            });
#endif
    if (m_permissions)
        m_permissions->pageMade(*this);
    connect(this, &QWebEnginePage::renderProcessTerminated, this,
            [this](RenderProcessTerminationStatus status, int) {
                if (status != NormalTerminationStatus)
                    emit rendererCrashed();
            });
}

bool WebPage::isAddressStandIn(const QString& title, const QUrl& url)
{
    return title == url.toString() || title == url.toString(QUrl::FullyEncoded)
           || title == url.toDisplayString() || title == url.toString(QUrl::RemoveScheme).mid(2);
}

QString WebPage::documentTitle() const
{
    const QString text = title();
    return isAddressStandIn(text, url()) ? QString() : text;
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // Subframes go through the same decision as the main frame.
    if (decideNavigation(url) == NavigationDecision::Allow) {
        if (followedRedirectsLoseTheToken && isMainFrame && type == NavigationTypeRedirect
            && m_reissuedRedirects < maxReissuedRedirects) {
            ++m_reissuedRedirects;
            m_reissuing = url;
            QMetaObject::invokeMethod(
                this, [this, url] { load(url); }, Qt::QueuedConnection);
            return false;
        }
        if (isMainFrame) {
            m_navigating = url;
            m_navigationSettles.stop();
        }
        return true;
    }
    if (isMainFrame && type == NavigationTypeRedirect)
        emit redirectRefused();
    return false;
}

QWebEnginePage* WebPage::createWindow(WebWindowType)
{
    // Never a second window or tab; allowed addresses load here (onNewWindow).
    return nullptr;
}

void WebPage::onNewWindow(QWebEngineNewWindowRequest& request)
{
    const QUrl url = request.requestedUrl();
    if (!url.isEmpty() && isAllowedDomain(url.toString(QUrl::FullyEncoded)))
        load(url);
}

void WebPage::onFullScreen(QWebEngineFullScreenRequest request)
{
    if (m_refusesRequests && request.toggleOn()) {
        request.reject();
        return;
    }
    request.accept();
    emit fullScreenChanged(request.toggleOn());
}

void WebPage::onCertificateError(QWebEngineCertificateError error)
{
    // The default validation stands: a certificate it refuses stops the load.
    error.rejectCertificate();
}

void WebPage::onDownloadRequested(const QUrl& url)
{
    // Another page's download of the same address is none of this one's.
    if (m_navigating.isEmpty() || url != m_navigating)
        return;
    m_navigating.clear();
    m_navigationSettles.stop();
    emit fileRefused();
}

void WebPage::triggerAction(WebAction action, bool checked)
{
    if (action == Stop)
        m_stopAsked = true;
    QWebEnginePage::triggerAction(action, checked);
}

void WebPage::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    // The main frame's navigation to this address was let through to its server.
    const bool letThrough = !m_navigating.isEmpty() && info.url() == m_navigating;
    // A Stop speaks for the next load that ends.
    const bool stopAsked = info.status() != QWebEngineLoadingInfo::LoadStartedStatus
                           && std::exchange(m_stopAsked, false);
    // A navigation that showed a page or failed was no file; one that stopped
    // may have been, for a moment. An earlier load ending says nothing of it.
    if (letThrough) {
        if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)
            m_navigationSettles.start();
        else if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            m_navigating.clear();
    }
    if (!m_reissuing.isEmpty()) {
        // The refused redirect's end is no end: its target loads next.
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        if (info.url() == m_reissuing)
            m_reissuing.clear();
    } else if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        m_reissuedRedirects = 0;
    }
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        // A page that was stopped from showing dialogs may ask again after its next load.
        m_dialogsStopped = false;
        m_dialogBurst.reset();
        emit loadBegan(info.url());
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        allowPrintRequests();
        emit loadEnded(url(), true);
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // The view keeps its page. Qt 6.4 reports a navigation answered 204 No
        // Content as stopped (net::ERR_ABORTED), as it does a download, a
        // refused navigation and a Stop (aNoContentAnswerLeavesTheTabAsItWas in
        // tst_web_view_tab): one let through that nobody stopped had its answer
        // from the server.
        if (letThrough && !stopAsked)
            emit nothingToShow();
        else
            emit loadFailed(QWebEngineLoadingInfo::InternalErrorDomain, abortedLoad);
        emit loadEnded(url(), false);
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        allowPrintRequests();
        break;
    }
    const bool httpError = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
    if (httpError)
        qCDebug(lcWeb).noquote() << QStringLiteral("HTTP Error: %1 - %2")
                                        .arg(info.errorCode())
                                        .arg(pageText(info.url().toString(QUrl::FullyEncoded)));
    else
        emit loadFailed(info.errorDomain(), info.errorCode());
    emit loadEnded(url(), httpError);
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                       int, const QString&)
{
    QString name = QStringLiteral("LOG");
    if (level == WarningMessageLevel)
        name = QStringLiteral("WARNING");
    else if (level == ErrorMessageLevel)
        name = QStringLiteral("ERROR");
    qCDebug(lcWeb).noquote() << QStringLiteral("JS Console [") + name + QStringLiteral("]: ")
                                    + pageText(message);
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
void WebPage::onPermissionRequested(const QWebEnginePermission& permission)
{
    if (!m_permissions) {
        SitePermissions::refuseAlone(*this, permission);
        return;
    }
    if (const std::optional<PermissionRequest> request =
            m_permissions->requested(*this, permission, m_refusesRequests))
        emit permissionRequested(*request);
}

void WebPage::onDesktopMediaRequested(const QWebEngineDesktopMediaRequest& request)
{
    // One question at a time: an earlier one the page asked again goes unshared.
    shareScreen(std::nullopt);
    if (m_refusesRequests || !m_permissions
        || !isAllowedDomain(url().toString(QUrl::FullyEncoded))) {
        request.cancel();
        return;
    }
    m_screenRequest = request;
    emit viewWanted();
    emit screenChoiceWanted(url().host(), request.screensModel(), request.windowsModel());
}
#else
void WebPage::onPermissionRequested(const QUrl& origin, Feature feature)
{
    if (!m_permissions) {
        SitePermissions::refuseAlone(*this, {origin, feature});
        return;
    }
    if (const std::optional<PermissionRequest> request =
            m_permissions->requested(*this, {origin, feature}, m_refusesRequests))
        emit permissionRequested(*request);
}
#endif

void WebPage::shareScreen([[maybe_unused]] std::optional<ScreenPicker::Choice> choice)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (!m_screenRequest)
        return;
    const QWebEngineDesktopMediaRequest request = *std::exchange(m_screenRequest, std::nullopt);
    const bool screen = choice && choice->source == ScreenPicker::Source::Screen;
    QAbstractItemModel* model = screen ? request.screensModel() : request.windowsModel();
    const QModelIndex chosen = choice && model ? model->index(choice->row, 0) : QModelIndex();
    if (!chosen.isValid())
        request.cancel();
    else if (screen)
        request.selectScreen(chosen);
    else
        request.selectWindow(chosen);
#endif
}

void WebPage::answerPermission(const PermissionRequest& request, bool granted, bool remember)
{
    // A page with no answers to go by refused every request as it came.
    if (m_permissions)
        m_permissions->answer(*this, request, granted, remember);
}

bool WebPage::askUser(PageDialog::Kind kind, const QUrl& origin, const QString& text,
                      QString* value)
{
    if (m_refusesRequests)
        return false;
    emit viewWanted();
    if (m_dialogsStopped)
        return false;
    PageDialog::Request request{kind, origin.host(), text, value ? *value : QString(),
                                m_dialogBurst.arrive()};
    const QPointer<WebPage> page(this);
    emit dialogRequested(request);
    if (!page || !request.shown)
        return false;
    m_dialogBurst.closed();
    if (value)
        *value = request.value;
    m_dialogsStopped = request.stopAsked;
    return request.accepted;
}

void WebPage::allowPrintRequests()
{
    // Once the next load has ended: until then the old document, still running,
    // could go on asking.
    m_printsStopped = false;
    m_printBurst.reset();
}

void WebPage::onPrintRequested()
{
    // A page that asks again after every cancel would hold the user in the modal
    // print dialog: as with its dialogs, the third request of a burst first
    // offers to stop its requests.
    // While a print is asked or under way, more requests change nothing.
    if (m_refusesRequests || m_printsStopped || PrintJob::current())
        return;
    emit viewWanted();
    const QPointer<WebPage> page(this);
    if (m_printBurst.arrive()) {
        PageDialog::Request request{PageDialog::Kind::Print,
                                    url().host(),
                                    QStringLiteral("Sahifa yana chop etishni so'rayapti."),
                                    {},
                                    true};
        emit dialogRequested(request);
        if (!page || !request.shown)
            return;
        m_printsStopped = request.stopAsked;
        if (!request.accepted) {
            m_printBurst.closed();
            return;
        }
    }
    emit printWanted();
    if (page)
        m_printBurst.closed(); // the system's print dialog has closed
}

void WebPage::javaScriptAlert(const QUrl& securityOrigin, const QString& message)
{
    askUser(PageDialog::Kind::Alert, securityOrigin, message, nullptr);
}

bool WebPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& message)
{
    const bool leaving = message == leaveQuestion();
    return askUser(leaving ? PageDialog::Kind::Leave : PageDialog::Kind::Confirm, securityOrigin,
                   message, nullptr);
}

bool WebPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& message,
                               const QString& defaultValue, QString* result)
{
    QString value = defaultValue;
    if (!askUser(PageDialog::Kind::Prompt, securityOrigin, message, &value))
        return false;
    *result = value;
    return true;
}

QStringList WebPage::chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                                 const QStringList& acceptedMimeTypes)
{
    if (fileChooser())
        return fileChooser()(mode, oldFiles, acceptedMimeTypes);
    return QWebEnginePage::chooseFiles(mode, oldFiles, acceptedMimeTypes);
}

void WebPage::startRenderer()
{
    // The engine makes a page's contents, and starts the renderer of its empty
    // first document, on the first load or when the page is first told it is
    // shown: then on the next turn of the event loop, after which the page takes
    // its view's visibility again. The first navigation goes to that renderer,
    // which no site has claimed yet.
    setVisible(true);
}

} // namespace zv
