#include "views/web_page.h"

#include "utils/log.h"
#include "utils/navigation.h"

#include <QColor>
#include <QWebEngineCertificateError>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>

namespace zv {

WebPage::WebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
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
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    // A failed or refused load keeps the tab's last page instead of an engine
    // error page; pages the server sends (404 and the like) still show.
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    setBackgroundColor(Qt::white);
    setZoomFactor(1.0);

    connect(this, &QWebEnginePage::loadingChanged, this, &WebPage::onLoadingChanged);
    connect(this, &QWebEnginePage::newWindowRequested, this, &WebPage::onNewWindow);
    connect(this, &QWebEnginePage::fullScreenRequested, this, &WebPage::onFullScreen);
    connect(this, &QWebEnginePage::certificateError, this, &WebPage::onCertificateError);
    connect(this, &QWebEnginePage::scrollPositionChanged, this,
            [this](const QPointF& position) { emit verticalScrollChanged(qRound(position.y())); });
    connect(this, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        if (!isAddressStandIn(title, url()))
            emit documentTitleChanged(title);
    });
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

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool)
{
    // Subframes go through the same decision as the main frame.
    return decideNavigation(url) == NavigationDecision::Allow;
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
    request.accept();
    emit fullScreenChanged(request.toggleOn());
}

void WebPage::onCertificateError(QWebEngineCertificateError error)
{
    // The default validation stands: a certificate it refuses stops the load.
    error.rejectCertificate();
}

void WebPage::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        emit loadBegan(info.url());
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        emit loadEnded(url(), true);
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // A cancelled navigation or a download: the view keeps its page.
        emit loadEnded(url(), false);
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        break;
    }
    const bool httpError = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
    if (httpError)
        qCDebug(lcWeb).noquote() << QStringLiteral("HTTP Error: %1 - %2")
                                        .arg(info.errorCode())
                                        .arg(info.url().toString(QUrl::FullyEncoded));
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
                                    + message;
}

} // namespace zv
