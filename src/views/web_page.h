#pragma once

#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

class QWebEngineNewWindowRequest;
class QWebEngineFullScreenRequest;
class QWebEngineCertificateError;

namespace zv {

// Owns every hook into the engine for one tab: it decides navigations, new
// windows, certificates and full screen, logs console lines and HTTP errors, and
// reports the rest as plain signals for the view.
class WebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit WebPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    // The document's own title; empty when it has none (the engine then puts the
    // address in its place).
    QString documentTitle() const;
    static bool isAddressStandIn(const QString& title, const QUrl& url);

signals:
    void loadBegan(const QUrl& url);
    void documentTitleChanged(const QString& title);
    // `url`: the address the view shows now. `answered`: the server sent a page (an HTTP error page
    // included); false when the load ended without one (no connection, refused certificate,
    // cancelled navigation).
    void loadEnded(const QUrl& url, bool answered);
    // A load that ended without an answer from the server, and why; right before
    // its loadEnded.
    void loadFailed(QWebEngineLoadingInfo::ErrorDomain domain, int code);
    void fullScreenChanged(bool on);
    void verticalScrollChanged(int y);
    void rendererCrashed();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceId) override;

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onNewWindow(QWebEngineNewWindowRequest& request);
    void onFullScreen(QWebEngineFullScreenRequest request);
    static void onCertificateError(QWebEngineCertificateError error);
};

} // namespace zv
