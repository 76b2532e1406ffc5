#pragma once

#include "utils/request_burst.h"
#include "views/web/page_dialog.h"
#include "views/web/permission_queue.h"
#include "views/web/screen_picker.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEngineDesktopMediaRequest>
#include <QWebEnginePermission>
#endif

#include <functional>
#include <optional>

class QWebEngineNewWindowRequest;
class QWebEngineFullScreenRequest;
class QWebEngineCertificateError;

namespace zv {

class SitePermissions;

// Owns every hook into the engine for one tab: it decides navigations, new
// windows, certificates and full screen, logs console lines and HTTP errors, and
// reports the rest as plain signals for the view.
class WebPage : public QWebEnginePage {
    Q_OBJECT
public:
    // `permissions`: the engine's side of the user's answers; none refuses every
    // request.
    explicit WebPage(QWebEngineProfile* profile, QObject* parent = nullptr,
                     SitePermissions* permissions = nullptr);

    // How long after a stopped navigation a download of its address still
    // counts as that navigation's file.
    static constexpr std::chrono::seconds fileNoticeWindow{3};

    // Stands in for the system's file dialog of an upload field (tests do); none
    // restores the engine's own dialog.
    using FileChooser = std::function<QStringList(
        FileSelectionMode mode, const QStringList& oldFiles, const QStringList& acceptedMimeTypes)>;
    static void setFileChooser(FileChooser chooser);

    // The document's own title; empty when it has none (the engine then puts the
    // address in its place).
    QString documentTitle() const;
    static bool isAddressStandIn(const QString& title, const QUrl& url);

    // Its tab has gone: from now on every dialog the page asks for is answered as
    // dismissed, and its requests to print or go full screen are refused.
    void refuseRequests()
    {
        m_refusesRequests = true;
        shareScreen(std::nullopt);
    }

    // Gives the engine the answer to a request this page raised; `remember`: the
    // user's own, kept for the origin's next requests.
    void answerPermission(const PermissionRequest& request, bool granted, bool remember);
    // The user's choice for the screen the page asked to share
    // (screenChoiceWanted); none shares nothing.
    void shareScreen(std::optional<ScreenPicker::Choice> choice);

    // Notes a Stop: the load it ends was stopped, not left empty by its server.
    void triggerAction(WebAction action, bool checked = false) override;
    // Starts the page's renderer ahead of its first load, with nothing loaded,
    // so that load does not wait for the process. For a page in a hidden view.
    void startRenderer();

signals:
    void loadBegan(const QUrl& url);
    void documentTitleChanged(const QString& title);
    // `url`: the address the view shows now. `answered`: the server sent a page (an HTTP error page
    // included); false when the load ended without one (no connection, refused certificate,
    // cancelled navigation).
    void loadEnded(const QUrl& url, bool answered);
    // A load that ended without an answer from the server, and why (a stopped or
    // cut-short one as the engine's "aborted"); right before its loadEnded.
    void loadFailed(QWebEngineLoadingInfo::ErrorDomain domain, int code);
    // The page's own navigation was redirected off the platform, and refused.
    void redirectRefused();
    // A navigation reached its server and ended, unasked, without a page: the
    // server had nothing to show (204 No Content), or it was a file (fileRefused
    // may follow); right before its loadEnded.
    void nothingToShow();
    // A navigation of the page turned out to be a file, whose download was refused.
    void fileRefused();
    void fullScreenChanged(bool on);
    // Something is about to be shown over the page: its view must be in the window.
    void viewWanted();
    // The page asks the user something; the view shows it and fills in the
    // answer before returning. Unanswered (nobody showed it) means refused.
    void dialogRequested(PageDialog::Request& request);
    // The page asked to be printed (window.print()), and may be; the print
    // dialog has closed by the time this returns.
    void printWanted();
    void verticalScrollChanged(int y);
    // The page's own origin asks for something nobody has answered yet; the
    // tab's queue asks the user and answers through answerPermission.
    void permissionRequested(const PermissionRequest& request);
    void permissionWithdrawn(const PermissionRequest& request);
    // The page asks to share a screen or a window, from these lists (the
    // engine's, alive until shareScreen): asked at every request. Only where
    // the engine offers the choice (Qt 6.8); otherwise the bar asks.
    void screenChoiceWanted(const QString& host, QAbstractItemModel* screens,
                            QAbstractItemModel* windows);
    void rendererCrashed();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceId) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message,
                          const QString& defaultValue, QString* result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onNewWindow(QWebEngineNewWindowRequest& request);
    void onFullScreen(QWebEngineFullScreenRequest request);
    static void onCertificateError(QWebEngineCertificateError error);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    void onPermissionRequested(const QWebEnginePermission& permission);
    void onDesktopMediaRequested(const QWebEngineDesktopMediaRequest& request);
#else
    void onPermissionRequested(const QUrl& origin, Feature feature);
#endif
    // Shows one of the page's dialogs; false when it was refused or not shown.
    bool askUser(PageDialog::Kind kind, const QUrl& origin, const QString& text, QString* value);

    void onPrintRequested();
    void allowPrintRequests();

    void onDownloadRequested(const QUrl& url);

    // Where the page's main-frame navigation goes (after its redirects) while a
    // download may still turn out to be it: until it showed a page or failed,
    // or a little after it stopped (the engine may tell of the file after that).
    QUrl m_navigating;
    // A redirect of the page loaded as a navigation of its own, until that starts;
    // and how many in a row.
    QUrl m_reissuing;
    int m_reissuedRedirects = 0;
    QTimer m_navigationSettles;
    // Three requests in a burst offer to stop the page's further ones.
    RequestBurst m_dialogBurst;
    bool m_dialogsStopped = false;
    RequestBurst m_printBurst;
    bool m_printsStopped = false;
    bool m_refusesRequests = false;
    // Stop was asked since the latest load ended.
    bool m_stopAsked = false;
    QPointer<SitePermissions> m_permissions;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The request to share a screen the user is asked about.
    std::optional<QWebEngineDesktopMediaRequest> m_screenRequest;
#endif
};

} // namespace zv
