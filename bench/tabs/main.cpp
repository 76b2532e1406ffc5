// Tabs in the app: with 20 tabs open, the time from switchTab to the new tab's
// next painted frame (and the same for a plain QTabWidget of engine views); the
// UI thread's time to open and to close one tab, in the call and until the frame
// that shows the strip's change has been painted; and the process tree's memory
// over 100 close-and-open cycles, against a local HTTPS platform of its own.
// Prints "zv-bench <name> <value>" lines.
#include "engine_environment.h"
#include "process_tree.h"

#include "app/zv_browser_app.h"
#include "models/browser_model.h"
#include "models/page_controller.h"
#include "models/theme_model.h"
#include "platform/system_appearance.h"
#include "platform/user_agent.h"
#include "platform/web_profile.h"
#include "screens/browser_screen.h"
#include "services/settings_service.h"
#include "views/web_view_tab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTabWidget>
#include <QTest>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <unistd.h>

using namespace zv;

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Waits for the next paint of a widget.
class PaintWatch final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// Runs `step` and then the event loop until the window has painted its next
// frame: the time from the step to the end of that frame.
std::optional<double> timeToFrame(QWidget& window, const std::function<void()>& step)
{
    class FrameWatch final : public QObject {
    public:
        QElapsedTimer clock;
        std::optional<double> done;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::UpdateRequest)
                return QObject::eventFilter(watched, event);
            // The frame is painted and shown while the window handles this event.
            watched->removeEventFilter(this);
            QCoreApplication::sendEvent(watched, event);
            done = double(clock.nsecsElapsed()) / 1e6;
            return true;
        }
    } watch;
    window.installEventFilter(&watch);
    watch.clock.start();
    step();
    if (!QTest::qWaitFor([&] { return watch.done.has_value(); }, 5000))
        window.removeEventFilter(&watch);
    return watch.done;
}

void progress(const char* what)
{
    std::fprintf(stderr, "zv-bench-tabs: %s\n", what);
}

void reportUnloaded(const QList<WebViewTab*>& tabs)
{
    for (WebViewTab* tab : tabs) {
        std::fprintf(stderr, "zv-bench-tabs: %s shown %d underway %d\n",
                     qPrintable(tab->objectName()), int(tab->hasShownPage()),
                     int(tab->isLoadUnderway()));
    }
}

QString page(int i)
{
    return QStringLiteral("https://zarvona.test/tab/%1").arg(i);
}

// Runs `step`, then waits for the next paint of `surface`: the time between, or
// nothing if no paint came.
std::optional<double> timeToPaint(QWidget* surface, const std::function<void()>& step)
{
    PaintWatch watch;
    surface->installEventFilter(&watch);
    QElapsedTimer clock;
    clock.start();
    step();
    const bool painted = QTest::qWaitFor([&] { return watch.painted; }, 5000);
    surface->removeEventFilter(&watch);
    if (!painted)
        return std::nullopt;
    return double(clock.nsecsElapsed()) / 1e6;
}

// The same switch in the floor's shape: a full-screen QTabWidget of 20 engine
// views on the same profile, each opened in front; also the time from opening
// one to the end of the frame that shows it.
QList<double> floorSwitchTimes(WebProfile& profile, QList<double>& opening)
{
    QTabWidget tabs;
    tabs.showFullScreen();
    QList<double> switching;
    if (!QTest::qWaitForWindowExposed(&tabs))
        return switching;
    QList<QWebEngineView*> views;
    // One page at a time, as in the app's part.
    for (int i = 0; i < BrowserModel::maxTabs; ++i) {
        bool loaded = false;
        const auto toFrame = timeToFrame(tabs, [&] {
            auto* view = new QWebEngineView(profile.profile(), &tabs);
            QObject::connect(view, &QWebEngineView::loadFinished, &tabs,
                             [&loaded](bool ok) { loaded = ok; });
            view->load(QUrl(page(200 + i)));
            tabs.setCurrentIndex(tabs.addTab(view, QStringLiteral("Savdo")));
            views << view;
        });
        if (toFrame)
            opening << *toFrame;
        if (!QTest::qWaitFor([&] { return loaded; }, 20000)) {
            progress("a floor page did not load");
            qDeleteAll(views);
            return switching;
        }
    }
    QTest::qWait(500);
    for (int round = 0; round < 40; ++round) {
        const int target = (tabs.currentIndex() + 7) % BrowserModel::maxTabs;
        QWidget* surface = views.at(target)->focusProxy();
        if (const auto time = timeToPaint(surface, [&] { tabs.setCurrentIndex(target); }))
            switching << *time;
        else
            progress("a floor tab was not painted");
        QTest::qWait(50);
    }
    // The pages before the profile.
    qDeleteAll(views);
    return switching;
}

} // namespace

int main(int argc, char* argv[])
{
    test::EngineEnvironment environment;
    QApplication app(argc, argv);
    zv::nameApplication();
    environment.start();
    environment.platform().setFallback([](const test::PlatformRequest&) {
        return test::PlatformResponse::html(
            "<!doctype html><title>Savdo</title><h1>Savdo</h1><p>Bugungi buyurtmalar</p>");
    });
    BrowserSettings settings = SettingsService::defaults();
    settings.startPage = QStringLiteral("home");
    SettingsService::save(settings);

    WebProfile& profile = environment.profile();
    ThemeModel theme;
    theme.load();
    std::unique_ptr<SystemAppearance> appearance(SystemAppearance::createForPlatform(nullptr));
    QMainWindow window;
    auto* root = new ZVBrowserApp(theme, *appearance, &profile);
    window.setCentralWidget(root);
    window.showFullScreen();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    BrowserScreen& screen = root->browserScreen();
    BrowserModel& model = root->browserModel();
    const auto views = [&] { return window.findChildren<WebViewTab*>(); };
    const auto allShown = [&] {
        const auto tabs = views();
        return tabs.size() == model.tabs().size()
               && std::all_of(tabs.begin(), tabs.end(), [](WebViewTab* tab) {
                      return tab->hasShownPage() && !tab->isLoadUnderway();
                  });
    };

    QList<double> opening;
    QList<double> openingToFrame;
    QElapsedTimer clock;
    // The UI thread's time in the call, and from the call to the end of the
    // frame that shows the strip's change.
    const auto open = [&](int i) {
        const auto toFrame = timeToFrame(window, [&] {
            clock.start();
            screen.openService(page(i), QStringLiteral("Savdo"));
            opening << double(clock.nsecsElapsed()) / 1e6;
        });
        if (toFrame)
            openingToFrame << *toFrame;
    };
    for (int i = 0; i < BrowserModel::maxTabs; ++i) {
        open(i);
        // One page at a time, as a user opens them.
        if (!QTest::qWaitFor(allShown, 20000))
            break;
    }
    progress("20 tabs open");
    if (!QTest::qWaitFor(allShown, 20000))
        return reportUnloaded(views()), 1;

    QList<double> switching;
    for (int round = 0; round < 40; ++round) {
        const int target = (model.currentIndex() + 7) % BrowserModel::maxTabs;
        WebViewModel* tab = model.tabs().at(target);
        auto* view = window.findChild<WebViewTab*>(QStringLiteral("webview_") + tab->id());
        QWidget* surface = view->view()->focusProxy();
        if (const auto time = timeToPaint(surface, [&] { model.switchTab(target); }))
            switching << *time;
        QTest::qWait(50);
    }

    progress("switched");
    QList<double> closing;
    QList<double> closingToFrame;
    double pssAfter10 = 0;
    int stuckLoads = 0;
    for (int cycle = 1; cycle <= 100; ++cycle) {
        const auto toFrame = timeToFrame(window, [&] {
            clock.start();
            model.closeTab(int(model.tabs().size()) - 1);
            closing << double(clock.nsecsElapsed()) / 1e6;
        });
        if (toFrame)
            closingToFrame << *toFrame;
        open(100 + cycle);
        if (!QTest::qWaitFor(allShown, 20000)) {
            // The engine sometimes never commits a page made just after another
            // went: counted, and reloaded as a user would.
            ++stuckLoads;
            std::fprintf(stderr, "zv-bench-tabs: cycle %d: the new tab's page is stuck\n", cycle);
            if (PageController* stuck = screen.pageFor(model.currentTab()->id()))
                stuck->reload();
            if (!QTest::qWaitFor(allShown, 20000))
                return reportUnloaded(views()), 1;
        }
        if (cycle % 10 == 0)
            progress("ten more cycles");
        if (cycle == 10) {
            QTest::qWait(2000);
            pssAfter10 = double(bench::treePssKb(getpid())) / 1024.0;
        }
    }
    QTest::qWait(2000);
    const double pssAfter100 = double(bench::treePssKb(getpid())) / 1024.0;
    delete root; // the pages before the profile
    window.hide();

    progress("the floor's tabs");
    QList<double> floorOpening;
    const QList<double> floorSwitching = floorSwitchTimes(profile, floorOpening);

    std::printf("zv-bench switch_to_frame_ms_median %.2f\n", median(switching));
    std::printf("zv-bench floor_switch_to_frame_ms_median %.2f\n", median(floorSwitching));
    std::printf("zv-bench open_tab_ui_ms_median %.2f\n", median(opening));
    std::printf("zv-bench open_tab_to_frame_ms_median %.2f\n", median(openingToFrame));
    std::printf("zv-bench floor_open_tab_to_frame_ms_median %.2f\n", median(floorOpening));
    std::printf("zv-bench close_tab_ui_ms_median %.2f\n", median(closing));
    std::printf("zv-bench close_tab_to_frame_ms_median %.2f\n", median(closingToFrame));
    std::printf("zv-bench stuck_new_pages_in_100_cycles %d\n", stuckLoads);
    std::printf("zv-bench pss_mb_after_10_cycles %.1f\n", pssAfter10);
    std::printf("zv-bench pss_mb_after_100_cycles %.1f\n", pssAfter100);
    std::fflush(stdout);
    return 0;
}
