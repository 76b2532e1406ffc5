#pragma once

#include "utils/timer.h"
#include "views/web/load_outcome.h"
#include "views/web/permission_queue.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebEngineView>

#include <functional>
#include <memory>

class QWebEngineProfile;
class QWidget;

namespace zv {

class NetworkReachability;
class ScreenPicker;
class SitePermissions;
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

// Brings the session file up to date now and tells whether it got there. A
// reopened tab hands its list to the engine only once a file without the list is
// on the disk: should the engine's reader crash on it, the next start does not
// feed it the list again. None: no session file is kept.
using SaveSession = std::function<void(std::function<void(bool saved)> done)>;

// What a tab's page works with besides its model and profile, each with an
// honest default.
struct TabPageCollaborators {
    // Time what the page's life waits for: a print that never ends, the next
    // try at a page the network kept away.
    const TimerSource* timers = &TimerSource::system();
    // Tells when the network is back; none: the countdown alone.
    NetworkReachability* network = nullptr;
    // The user's answers to pages' requests, on the engine's side; none
    // refuses them all.
    SitePermissions* permissions = nullptr;
    SaveSession saveSession = {};
};

// The life of one tab's engine page: when it is made (now, after the next frame,
// or when a reopened tab is first shown), the back and forward list it starts
// from, when its view should join the tab, the move to a fresh profile when the
// stored data are cleared, the hand-over of its view to a print job, and
// leaving. It owns the view, the WebPage in it and the hold on their profile,
// keeps the tab's model in step with the page, tells its LoadOutcome what each
// load did (and whether the tab is in sight), and loads again when it asks. The
// tab's widget lays the view out when asked.
class TabPage : public QObject {
    Q_OBJECT
public:
    // How long a page started at once may load before its view joins anyway.
    static constexpr int viewJoinWaitMs = 1000;

    // `host` is the tab's widget: the view's parent once it joins, and what
    // shows the next frame. `prepared`: an engine view with its page got ready
    // for this tab ahead of it (see PreparedPage), used when the page is made,
    // unless its profile has been replaced since.
    TabPage(WebViewModel& tab, WebProfile& profile, QWidget& host, PageStart start,
            TabPageCollaborators with = {}, std::unique_ptr<QWebEngineView> prepared = nullptr);
    ~TabPage() override;

    QWebEngineView* view() const { return m_view; }
    WebPage* page() const { return m_page; }
    // The page, made now if it was still waiting; none once the tab has left.
    WebPage* ensurePage();
    const LoadOutcome& outcome() const { return m_outcome; }
    // The page's questions to the user; refused when the page goes.
    PermissionQueue& permissions() { return m_permissionQueue; }

    // The tab was shown; `exposed`: its window is on screen.
    void tabShown(bool exposed);
    // The tab went out of sight.
    void tabHidden();
    void leave();
    bool hasLeft() const { return m_left; }
    // Loads the page again; a page that has shown nothing loads its address.
    void reload(bool bypassCache = false);
    // What the outcome's panel button does.
    void retry();
    // Goes `offset` entries back (negative) or forward. A fresh page ignores
    // steps until its renderer is up, so a step asked for before its first load
    // has ended is taken then.
    void stepThroughHistory(int offset);
    void exitFullScreen();
    // Prints through the print dialog; while any page prints, further requests
    // are ignored.
    void print();
    // The back and forward list as the engine streams it; before the page is
    // made, the one it will start from; none while the list waits to be handed
    // to the engine.
    QByteArray history() const;

signals:
    // The view must be in the tab from now on.
    void viewWanted();
    void loadBegan();
    void loadEnded(bool answered);
    void visited(const QString& address, const QString& title);
    void contextMenuWanted(const QPoint& position);
    // The page's vertical offset, as often as the engine tells it.
    void scrolled(int y);
    void printEnded(bool ok);

private:
    enum class ViewJoin { AtOnce, AfterFirstLoad };
    WebPage* makePage(ViewJoin join);
    // The tab's address, or the back and forward list it was reopened with.
    void startLoad();
    // The session file no longer holds the list: the engine may read it.
    void listReleased(bool saved);
    bool restoreHistory(const QByteArray& stream);
    void attachPage(QWebEngineProfile* profile);
    void adoptPage(WebPage* page);
    // The view the page is made in: the prepared one, or a new one.
    WebPage* takePreparedView(QWidget* parent);
    void moveToProfile(QWebEngineProfile* fresh);
    void onLoadBegan(const QUrl& url);
    void onLoadEnded(const QUrl& url, bool answered);
    // Loads the tab's address again after a load that left the frame blank;
    // false when it has done so once already for this page.
    bool reloadBlankPage(const QUrl& address);
    void onFullScreen(bool on);
    void takePendingSteps();
    // A print under way on the view: the job keeps the view and its page, which
    // the tab lets go of. False when nothing prints on it.
    bool handOverToPrint();

    QPointer<WebViewModel> m_tab;
    WebProfile& m_profile;
    QWidget& m_host;
    const TimerSource& m_timers;
    SaveSession m_saveSession;
    // The reopened list, kept out of the session file until the engine reads it.
    QByteArray m_listToHandOver;
    std::unique_ptr<QWebEngineView> m_prepared;
    QWebEngineView* m_view = nullptr;
    WebPage* m_page = nullptr;
    LoadOutcome m_outcome;
    SitePermissions* m_permissions;
    PermissionQueue m_permissionQueue;
    // The open question of which screen to share, if any.
    QPointer<ScreenPicker> m_screenPicker;
    // History steps asked for before the page's first load ended.
    int m_pendingSteps = 0;
    bool m_pageSettled = false;
    bool m_startsWhenShown = false;
    bool m_blankReloaded = false;
    bool m_left = false;
};

} // namespace zv
