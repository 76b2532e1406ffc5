#pragma once

#include "views/controls/icons.h"
#include "views/web/tab_page.h"

#include <QColor>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <memory>

class QStackedLayout;
class QWebEngineView;

namespace zv {

class NetworkReachability;
class NoticePanel;
class PageController;
class PermissionBar;
class PermissionStore;
class WebPage;
class WebProfile;
class WebViewModel;

// One tab goes by four names:
//   WebViewModel    the tab's model: its address, title, progress, loading flag;
//   WebViewTab      this widget, which shows the tab with its engine view;
//   WebPage         the engine's hooks for the tab's page (navigations, dialogs);
//   PageController  what screens may ask of the page (back, reload, print, close).
// Behind this widget, TabPage keeps the page's life and LoadOutcome says what
// its latest load ended with.
//
// Shows one tab: the engine view of its page once the page wants it in the
// window, and in the page's place the panel that says why no page shows, with
// its button. Relays the page's scrolling at most once per interval and tells
// the rest of the app what the page did. A tab without an address shows a white
// area and no engine view.
class WebViewTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int scrollIntervalMs = 100;
    static constexpr int viewJoinWaitMs = TabPage::viewJoinWaitMs;

    // `with`: what the tab's page works with (its timers, the network's return,
    // the remembered permission answers, the session file's save).
    // `prepared`: an engine view with its page got ready for this tab ahead of
    // it (see PreparedPage).
    WebViewTab(WebViewModel& tab, WebProfile& profile, QWidget* parent = nullptr,
               PageStart start = PageStart::Now, TabPageCollaborators with = {},
               std::unique_ptr<QWebEngineView> prepared = nullptr);
    ~WebViewTab() override;

    QWebEngineView* view() const;
    // The engine page; none yet while it waits for the next frame.
    WebPage* page() const;
    // The engine page, made now if it was still waiting; none for a tab
    // without an address, or one that has left.
    WebPage* ensurePage();
    // Whether the engine view is in the tab yet.
    bool hasJoinedView() const;
    // What the header's controls drive; none for a tab without an address.
    PageController* controller() const { return m_controller; }
    // Whether a load has started and not yet ended (the model's loading flag
    // already drops when the progress reaches 100 %).
    bool isLoadUnderway() const;
    // Whether the server has answered a load since the page was made.
    bool hasShownPage() const;
    // The panel shown in place of a page that could not be reached, if any.
    NoticePanel* unreachablePanel() const { return m_unreachable; }
    // The bar above the page that asks what a page asked for; none until the
    // first question.
    PermissionBar* permissionBar() const { return m_permissionBar; }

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
    // Goes `offset` entries back (negative) or forward in the page's history,
    // once the page can take the step.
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
    void hideEvent(QHideEvent* event) override;

private:
    void joinView();
    void showOutcome();
    NoticePanel* panel(NoticePanel*& panel, Icon icon, const QString& name,
                       const QString& buttonText, const QString& buttonName);
    void showPermissionBar(const PermissionRequest& request);
    void onScroll(int y);
    void showContextMenu(const QPoint& position);

    std::unique_ptr<TabPage> m_life;
    // The view and the panels in its place, under the permission bar.
    QStackedLayout* m_stack;
    PermissionBar* m_permissionBar = nullptr;
    PageController* m_controller = nullptr;
    NoticePanel* m_crashMessage = nullptr;
    NoticePanel* m_unreachable = nullptr;
    QTimer m_scrollTimer;
    int m_lastScrollY = 0;
};

} // namespace zv
