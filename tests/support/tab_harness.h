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
    // `with`: what the tab's page works with, as the app gives it (hand-moved
    // timers, the permission answers).
    // `prepared`: an engine view with its page got ready for the tab.
    explicit TabHarness(const QString& url, const QSize& size = {800, 600},
                        PageStart start = PageStart::Now, TabPageCollaborators with = {},
                        std::unique_ptr<QWebEngineView> prepared = nullptr);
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
