#pragma once

#include "app/zv_browser_app.h"
#include "models/browser_model.h"
#include "models/page_controller.h"
#include "models/theme_model.h"
#include "platform/system_appearance.h"
#include "screens/browser/browser_screen.h"

#include <QWidget>
#include <memory>

namespace zv::test {

// The app's root view on the test engine's profile, in a window of its own.
class AppHarness {
public:
    // `timers`: none, the system's. `network`: what tells the tabs the network is
    // back; none, nothing does.
    explicit AppHarness(const QSize& size = {1200, 800}, const TimerSource* timers = nullptr,
                        NetworkReachability* network = nullptr);
    ~AppHarness();

    QWidget window;
    ThemeModel theme;
    std::unique_ptr<SystemAppearance> appearance;
    ZVBrowserApp* root;

    BrowserScreen& screen() const { return root->browserScreen(); }
    BrowserModel& model() const { return root->browserModel(); }
    // The controller of the current tab's page, while its view exists.
    PageController* currentController() const;
    // The current tab's engine view's focus target, once it shows a page.
    QWidget* pageWidget() const;
    // Waits until the current tab shows `url`, its load ended. The time allowed is
    // for an instrumented build on a busy machine; a normal one takes a second.
    bool waitForPage(const QString& url, int timeoutMs = 40000) const;
    // Makes the window active, then clicks into the current page until it has the
    // keyboard: a click that comes before the page takes input is lost.
    bool focusPage();
    QVariant runScript(const QString& script) const;
    // Runs a script that gives a promise; gives its result as JSON, or "error: ...".
    QString awaitScript(const QString& promise) const;
};

} // namespace zv::test
