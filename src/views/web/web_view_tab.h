#pragma once

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QWebEngineProfile;
class QWebEngineView;

namespace zv {

class NoticePanel;
class PageController;
class WebPage;
class WebProfile;
class WebViewModel;

// When a new tab's engine page is made and starts its load: at once, or once the
// window has shown the tab's arrival, so that the frame answering the user's
// click does not wait for the engine.
//
// A page started at once loads before its view joins the window: a view's first
// paints set up its own OpenGL drawing on the UI thread (the engine's own
// browser thread), and the page's navigation would wait for that; in a window
// that is not yet an OpenGL surface, the window is also made anew. Drawn in
// software, a view's first paints still hold the navigation for some tens of
// milliseconds. The tab shows its white background meanwhile.
enum class PageStart { Now, AfterNextFrame };

// One tab goes by four names:
//   WebViewModel    the tab's model: its address, title, progress, loading flag;
//   WebViewTab      this widget, which shows the tab with its engine view;
//   WebPage         the engine's hooks for the tab's page (navigations, dialogs);
//   PageController  what screens may ask of the page (back, reload, print, close).
//
// Shows one tab: an engine view for the tab's address, whose events update the
// tab's model (its full screen included) and are reported for the rest of the
// app (scrolling, finished visits). A tab without an address shows a white area and no engine
// view. A page that never loaded shows why, with a way to try again.
class WebViewTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int scrollIntervalMs = 100;
    // How long a page started at once may load before its view joins anyway.
    static constexpr int viewJoinWaitMs = 1000;

    WebViewTab(WebViewModel& tab, WebProfile& profile, QWidget* parent = nullptr,
               PageStart start = PageStart::Now);
    ~WebViewTab() override;

    QWebEngineView* view() const { return m_view; }
    // The engine page; none yet while it waits for the next frame.
    WebPage* page() const { return m_page; }
    // The engine page, made now if it was still waiting; none for a tab
    // without an address, or one that has left.
    WebPage* ensurePage();
    // Whether the engine view is in the tab yet.
    bool hasJoinedView() const;
    // What the header's controls drive; none for a tab without an address.
    PageController* controller() const { return m_controller; }
    // Whether a load has started and not yet ended (the model's loading flag
    // already drops when the progress reaches 100 %).
    bool isLoadUnderway() const { return m_loadsUnderway > 0; }
    // Whether the server has answered a load since the page was made.
    bool hasShownPage() const { return m_hasShownPage; }
    // The panel shown in place of a page that could not be reached, if any.
    NoticePanel* unreachablePanel() const { return m_unreachable; }

    // The tab is closed: it stops listening and drops what it has pending (a page
    // still to make), though it may stay up until the next frame.
    void leave();
    // Loads the page again; a tab that has shown no page yet loads its address.
    void reload(bool bypassCache = false);
    // Prints the page through the print dialog. While any page prints, further
    // requests are ignored.
    void print();
    // Takes the page out of full screen.
    void exitFullScreen();
    // Goes `offset` entries back (negative) or forward in the page's history. A
    // fresh page ignores steps until its renderer is up, so a step asked for
    // before its first load has ended is taken then.
    void stepThroughHistory(int offset);
    // The page's back and forward list as the engine streams it; before the
    // page is made, the one it will start from.
    QByteArray history() const;

signals:
    // The page's vertical offset, at most once per interval, always the newest.
    void scrolled(int y);
    // A platform page the server answered finished loading: one visit.
    void visited(const QString& address, const QString& title);
    // "Open in a new tab" on a platform link of the page's menu.
    void openInNewTabRequested(const QUrl& link);
    // Something for the window's message bar (how printing went).
    void messageRequested(const QString& text, const QColor& background);
    // A load of the tab's page, whichever page the tab has now, began or ended.
    void pageLoadBegan();
    void pageLoadEnded(bool answered);

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class ViewJoin { AtOnce, AfterFirstLoad };
    WebPage* makePage(ViewJoin join);
    // The tab's address, or the back and forward list it was reopened with.
    void startLoad();
    bool restoreHistory(const QByteArray& stream);
    void joinView();
    void attachPage(QWebEngineProfile* profile);
    void moveToProfile(QWebEngineProfile* fresh);
    void onLoadBegan(const QUrl& url);
    void onLoadEnded(const QUrl& url, bool answered);
    void onLoadFailed(QWebEngineLoadingInfo::ErrorDomain domain, int code);
    void takePendingSteps();
    void onFileRefused();
    // Why the latest load ended without a page.
    QString unshownReason() const;
    void showUnreachable(const QString& reason);
    void onScroll(int y);
    void onRendererCrashed();
    void showContextMenu(const QPoint& position);
    // A print under way on the view: the job keeps the view and its page, which
    // the tab lets go of. False when nothing prints on it.
    bool handOverToPrint();
    NoticePanel* notice(NoticePanel*& panel, const QString& name, const QString& buttonText);

    QPointer<WebViewModel> m_tab;
    WebProfile* m_profile = nullptr;
    QWebEngineView* m_view = nullptr;
    PageController* m_controller = nullptr;
    WebPage* m_page = nullptr;
    NoticePanel* m_crashMessage = nullptr;
    NoticePanel* m_unreachable = nullptr;
    QTimer m_scrollTimer;
    // Loads begun and not yet ended: a load another replaced ends too.
    int m_loadsUnderway = 0;
    // What is known of how the latest load is ending without a page.
    std::optional<QString> m_failure;
    bool m_redirectRefused = false;
    bool m_fileRefused = false;
    int m_lastScrollY = 0;
    // History steps asked for before the page's first load ended.
    int m_pendingSteps = 0;
    bool m_pageSettled = false;
    bool m_recoveredOnce = false;
    bool m_hasShownPage = false;
    bool m_left = false;
    bool m_startsWhenShown = false;
};

} // namespace zv
