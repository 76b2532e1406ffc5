#pragma once

#include <QHash>
#include <QPointer>
#include <QStackedWidget>

#include "views/web/web_view_tab.h"

#include <functional>

namespace zv {

class BrowserModel;
class PageController;
class WebViewModel;

// What a tab shows, and the controller of its page (none for a view without one).
struct TabView {
    QWidget* widget = nullptr;
    PageController* controller = nullptr;
};

// One view per open tab, keyed by the tab's id so that a page stays with its tab
// when tabs before it close. Only the current tab's view is visible once a
// change has been painted; the others stay alive with their pages loaded, and
// so do all of them while the stack is hidden behind the home page.
class TabStack : public QStackedWidget {
    Q_OBJECT
public:
    using ViewFactory = std::function<TabView(WebViewModel& tab, QWidget* parent, PageStart start)>;

    TabStack(ViewFactory factory, QWidget* parent = nullptr);

    // Adds views for new tabs, drops those of closed tabs, shows the current one.
    // The first views start their pages at once; a tab opened beside a shown
    // one starts its page after the frame that shows the change. A new tab
    // covers the page shown, which goes out of sight after that frame; a closed
    // tab's page stays up until that frame, then the next tab's page shows.
    // A switch between open tabs shows the page at once. While the stack is
    // hidden nothing waits for a frame: closed views go at once and the current
    // one is made the shown one.
    void sync(const BrowserModel& model);

    // The controller of the tab's page, while its view exists.
    PageController* controllerFor(const QString& tabId) const;

signals:
    // The views were brought in line with the model (for observers counting the
    // work a change costs).
    void synced();

private:
    void syncViews(const BrowserModel& model);
    void showView(QWidget* view);
    void hideFor(QWidget* view, QWidget* shown);
    void leave(QWidget* view);
    void retire(QWidget* view, bool afterFrame);
    void settleAfterFrame();
    void settle();

    struct Entry {
        QPointer<QWidget> widget;
        QPointer<PageController> controller;
    };

    ViewFactory m_factory;
    QHash<QString, Entry> m_views;
    // What waits for the next frame: the view to show in place of a closed one,
    // and closed views still up.
    QPointer<QWidget> m_pending;
    QList<QPointer<QWidget>> m_leaving;
    bool m_settleQueued = false;
};

} // namespace zv
