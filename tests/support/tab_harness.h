#pragma once

#include "models/browser_model.h"
#include "models/page_controller.h"
#include "views/web/web_page.h"
#include "views/web/web_view_tab.h"

#include <QSignalSpy>
#include <QWebEngineView>
#include <QWidget>

namespace zv::test {

// One web view tab in a window of its own, on the app's web profile.
class TabHarness {
public:
    // `timers` time the tab's waits (the next try at a page that could not be
    // reached among them); `permissions`: the answers pages' requests get; none
    // refuses them all.
    explicit TabHarness(const QString& url, const QSize& size = {800, 600},
                        PageStart start = PageStart::Now,
                        const TimerSource& timers = TimerSource::system(),
                        PermissionStore* permissions = nullptr);
    ~TabHarness();

    BrowserModel browser;
    WebViewModel* model;
    QWidget window;
    WebViewTab* tab;

    WebPage* page() const { return tab->page(); }
    PageController* controller() const { return tab->controller(); }
    // Waits for the next load end not yet waited for (loads are counted from the
    // tab's creation); gives whether the server answered it.
    bool waitForLoadEnd(int timeoutMs = 40000);
    // Clicks the page at a point, as a user would (a user gesture for the page).
    void click(const QPoint& point = {400, 300});
    QVariant runScript(const QString& script);

private:
    QSignalSpy m_loadEnds;
    qsizetype m_waited = 0;
};

} // namespace zv::test
