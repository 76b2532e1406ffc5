#include "app_harness.h"

#include "engine_environment.h"
#include "window_activation.h"

#include "models/page_controller.h"
#include "services/settings_service.h"

#include "views/web/web_page.h"
#include "views/web/web_view_tab.h"

#include <QVBoxLayout>
#include <QWebEngineView>
#include <QtTest>

namespace zv::test {

namespace {

// The view is found by its object name: a tab with id "7" needs a widget named "webview_7" inside
// the window. Null when there is no tab or no such view.
WebViewTab* currentTabView(const BrowserModel& model, const QWidget& window)
{
    const WebViewModel* tab = model.currentTab();
    if (!tab)
        return nullptr;
    return window.findChild<WebViewTab*>(QStringLiteral("webview_") + tab->id());
}

} // namespace

namespace {

// The app's own collaborators, on the test engine's profile, with no start page:
// the tests open their own tabs.
ZVBrowserApp::Collaborators testCollaborators(const TimerSource* timers,
                                              NetworkReachability* network)
{
    ZVBrowserApp::Collaborators collaborators;
    collaborators.timers = timers;
    collaborators.network = network;
    collaborators.profile = &EngineEnvironment::current().profile();
    collaborators.settings.load = [] {
        BrowserSettings settings = SettingsService::defaults();
        settings.startPage = QStringLiteral("home");
        return settings;
    };
    return collaborators;
}

} // namespace

AppHarness::AppHarness(const QSize& size, const TimerSource* timers, NetworkReachability* network)
    : appearance(SystemAppearance::createForPlatform(nullptr))
    , root(new ZVBrowserApp(theme, *appearance, testCollaborators(timers, network), &window))
{
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(root);
    window.resize(size);
    window.show();
}

// window is the first member and so the last destroyed. Left to it as a child, root would outlive
// the theme and appearance it was given.
AppHarness::~AppHarness()
{
    // The pages go before anything they use.
    delete root;
}

PageController* AppHarness::currentController() const
{
    const WebViewModel* tab = model().currentTab();
    return tab ? screen().controllerFor(tab->id()) : nullptr;
}

QWidget* AppHarness::pageWidget() const
{
    WebViewTab* view = currentTabView(model(), window);
    return view && view->view() ? view->view()->focusProxy() : nullptr;
}

bool AppHarness::waitForPage(const QString& url, int timeoutMs) const
{
    return QTest::qWaitFor(
        [&] {
            const WebViewModel* tab = model().currentTab();
            const WebViewTab* view = currentTabView(model(), window);
            return tab && view && view->hasShownPage() && !view->isLoadUnderway() && tab->url()
                   && tab->url()->toString() == url && pageWidget();
        },
        timeoutMs);
}

bool AppHarness::focusPage()
{
    // A click gives the keyboard only to a widget of the active window.
    if (!activateWindow(window))
        return false;
    return QTest::qWaitFor(
        [&] {
            QWidget* page = pageWidget();
            if (!page)
                return false;
            if (!page->hasFocus())
                QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(300, 300));
            return page->hasFocus();
        },
        40000);
}

QVariant AppHarness::runScript(const QString& script) const
{
    WebViewTab* view = currentTabView(model(), window);
    if (!view || !view->page())
        return {};
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    // The answer comes through the event loop, which this wait runs. After 10 seconds without one
    // the result is an invalid QVariant, as it is without a page.
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return {};
    return result;
}

QString AppHarness::awaitScript(const QString& promise) const
{
    // Clearing the variable first keeps an earlier call's answer from being read as this one's.
    // Starting inside then() turns an exception thrown by the expression into a rejection too. The
    // number 2 comes back as "2" and Promise.reject('x') as "error: x".
    runScript(QStringLiteral("window.__zvResult = undefined; Promise.resolve().then(() => (%1))"
                             ".then(v => window.__zvResult = JSON.stringify(v),"
                             " e => window.__zvResult = 'error: ' + e);")
                  .arg(promise));
    QVariant result;
    const bool answered = QTest::qWaitFor(
        [&] {
            result = runScript(QStringLiteral("window.__zvResult"));
            return result.isValid() && !result.isNull();
        },
        10000);
    return answered ? result.toString() : QStringLiteral("no answer");
}

} // namespace zv::test
