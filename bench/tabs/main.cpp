// Tabs in the app: with 20 tabs open, the time from switchTab to the end of the
// first frame in which the new tab's page painted (and the same for a plain
// QTabWidget of engine views); the same for a tab chosen while the home page
// covers the tabs; the UI thread's time to open and to close one tab, in the
// call and up to the frame that shows the strip's change; the process tree's
// memory over 500 close-and-open cycles, then with one tab once the other 19
// have closed, and over a day of work in that tab, 1,000 page loads; against a
// local HTTPS platform of its own. Prints "zv-bench <name> <value>" lines.
//   zv-bench-tabs [--cycles-only]   (only the 20 tabs and 100 cycles)
//   zv-bench-tabs --timing-only     (the switches, opening and closing; 10 cycles)
#include "engine_environment.h"
#include "process_tree.h"

#include "app/zv_browser_app.h"
#include "models/browser_model.h"
#include "models/page_controller.h"
#include "models/theme_model.h"
#include "platform/display_facts.h"
#include "platform/freed_memory.h"
#include "platform/rendering.h"
#include "platform/system_appearance.h"
#include "platform/user_agent.h"
#include "platform/web_profile.h"
#include "screens/browser/browser_screen.h"
#include "screens/browser/header_bar.h"
#include "screens/browser/tab_strip.h"
#include "services/settings_service.h"
#include "views/web/web_page.h"
#include "views/web/web_view_tab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <unistd.h>

using namespace zv;
using namespace Qt::StringLiterals;

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// The UI thread's processor time so far, in milliseconds.
double uiThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// From a step to the frame that shows it: wall time until the frame begins, the
// UI thread's processor time in that span (what the step and the work it left
// queued cost before the frame could start), and wall time to the frame's end.
struct FrameTimes {
    double toStart = 0;
    double uiCpuToStart = 0;
    double toEnd = 0;
};

// Runs `step` and then the event loop until the window has painted its next
// frame.
std::optional<FrameTimes> timeToFrame(QWidget& window, const std::function<void()>& step)
{
    class FrameWatch final : public QObject {
    public:
        QElapsedTimer clock;
        double cpuAtStep = 0;
        FrameTimes times;
        bool done = false;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::UpdateRequest)
                return QObject::eventFilter(watched, event);
            times.toStart = double(clock.nsecsElapsed()) / 1e6;
            times.uiCpuToStart = uiThreadCpuMs() - cpuAtStep;
            // The frame is painted and shown while the window handles this event.
            watched->removeEventFilter(this);
            QCoreApplication::sendEvent(watched, event);
            times.toEnd = double(clock.nsecsElapsed()) / 1e6;
            done = true;
            return true;
        }
    } watch;
    window.installEventFilter(&watch);
    watch.clock.start();
    watch.cpuAtStep = uiThreadCpuMs();
    step();
    if (!QTest::qWaitFor([&] { return watch.done; }, 5000)) {
        window.removeEventFilter(&watch);
        return std::nullopt;
    }
    return watch.times;
}

// The medians of a series of frame times.
struct FrameSeries {
    QList<double> toStart;
    QList<double> uiCpuToStart;
    QList<double> toEnd;

    void add(const std::optional<FrameTimes>& times)
    {
        if (!times)
            return;
        toStart << times->toStart;
        uiCpuToStart << times->uiCpuToStart;
        toEnd << times->toEnd;
    }
};

void progress(const char* what)
{
    std::fprintf(stderr, "zv-bench-tabs: %s\n", what);
}

// What a page that never finished holds: the engine's address and title, and
// what its main frame's document says of itself.
void reportStuck(WebViewTab& tab, int tabsInModel, qsizetype views)
{
    QWebEnginePage* page = tab.page();
    std::fprintf(stderr,
                 "zv-bench-tabs: stuck %s: views %lld tabs %d shown %d underway %d joined %d "
                 "url '%s' requested '%s' title '%s'\n",
                 qPrintable(tab.objectName()), qlonglong(views), tabsInModel,
                 int(tab.hasShownPage()), int(tab.isLoadUnderway()), int(tab.hasJoinedView()),
                 page ? qPrintable(page->url().toString()) : "(no page)",
                 page ? qPrintable(page->requestedUrl().toString()) : "",
                 page ? qPrintable(page->title()) : "");
    if (!page)
        return;
    std::optional<QString> document;
    page->runJavaScript(QStringLiteral("location.href + ' ' + document.readyState + ' '"
                                       " + document.title + ' ' + document.body?.innerText"),
                        [&document](const QVariant& value) { document = value.toString(); });
    if (QTest::qWaitFor([&] { return document.has_value(); }, 5000))
        std::fprintf(stderr, "zv-bench-tabs: stuck document: %s\n", qPrintable(*document));
    else
        std::fprintf(stderr, "zv-bench-tabs: stuck document: no answer\n");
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

double treePssMb()
{
    return double(bench::treePssKb(getpid())) / 1024.0;
}

struct DayOfUse {
    double pssAfterClosing = 0;
    double pssAfter100 = 0;
    double pssAfter1000 = 0;
    int stuckLoads = 0;
};

// A day of work in the current tab, the others closed: links and back and
// forward over a handful of pages, 1,000 loads, each waited for; the tree's
// memory after the first 100 and after all.
DayOfUse dayInOneTab(QWidget& window, BrowserModel& model)
{
    while (model.tabs().size() > 1)
        model.closeTab(int(model.tabs().size()) - 1);
    // The closed pages' memory goes back to the system a while after the last.
    QTest::qWait(int(FreedMemoryRelease::quietTime.count()) + 3000);
    DayOfUse day;
    day.pssAfterClosing = treePssMb();
    auto* view =
        window.findChild<WebViewTab*>(QStringLiteral("webview_") + model.currentTab()->id());
    QWebEnginePage* page = view->page();
    // Each step one load: "<" back, ">" forward, a letter a link to its page.
    const QStringList steps{u"a"_s, u"b"_s, u"c"_s, u"<"_s, u"<"_s,
                            u">"_s, u"d"_s, u"<"_s, u">"_s, u"e"_s};
    for (int load = 1; load <= 1000; ++load) {
        const QString& step = steps.at((load - 1) % steps.size());
        QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
        if (step == u"<"_s)
            page->triggerAction(QWebEnginePage::Back);
        else if (step == u">"_s)
            page->triggerAction(QWebEnginePage::Forward);
        else
            page->load(QUrl(QStringLiteral("https://zarvona.test/day/") + step));
        if (!loaded.wait(10000))
            ++day.stuckLoads;
        if (load % 100 == 0)
            progress("a hundred more loads in one tab");
        if (load == 100) {
            QTest::qWait(2000);
            day.pssAfter100 = treePssMb();
        }
    }
    QTest::qWait(2000);
    day.pssAfter1000 = treePssMb();
    return day;
}

// Runs `step`, then the event loop until the window has painted a frame in
// which `surface` painted: the time from the step to that frame's end, or
// nothing if none came.
std::optional<double> timeToSurfaceFrame(QWidget* surface, const std::function<void()>& step)
{
    class SurfaceWatch final : public QObject {
    public:
        QWidget* surface = nullptr;
        QElapsedTimer clock;
        bool inFrame = false;
        bool paintedInFrame = false;
        std::optional<double> done;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (done)
                return QObject::eventFilter(watched, event);
            if (watched == surface) {
                if (event->type() == QEvent::Paint) {
                    paintedInFrame = inFrame;
                    // A paint outside a frame (an expose) is on screen at once.
                    if (!inFrame)
                        done = double(clock.nsecsElapsed()) / 1e6;
                }
                return QObject::eventFilter(watched, event);
            }
            if (inFrame || event->type() != QEvent::UpdateRequest)
                return QObject::eventFilter(watched, event);
            // The frame is painted and shown while the window handles this event.
            inFrame = true;
            QCoreApplication::sendEvent(watched, event);
            inFrame = false;
            if (paintedInFrame)
                done = double(clock.nsecsElapsed()) / 1e6;
            return true;
        }
    } watch;
    watch.surface = surface;
    QWidget* window = surface->window();
    surface->installEventFilter(&watch);
    window->installEventFilter(&watch);
    watch.clock.start();
    step();
    static_cast<void>(QTest::qWaitFor([&] { return watch.done.has_value(); }, 5000));
    surface->removeEventFilter(&watch);
    window->removeEventFilter(&watch);
    return watch.done;
}

// The same switch in the floor's shape: a full-screen QTabWidget of 20 engine
// views on the same profile, each opened in front; also the time from opening
// one to the end of the frame that shows it.
QList<double> floorSwitchTimes(WebProfile& profile, FrameSeries& opening,
                               QList<double>& switchCalls)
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
        opening.add(timeToFrame(tabs, [&] {
            auto* view = new QWebEngineView(profile.profile(), &tabs);
            QObject::connect(view, &QWebEngineView::loadFinished, &tabs,
                             [&loaded](bool ok) { loaded = ok; });
            view->load(QUrl(page(200 + i)));
            tabs.setCurrentIndex(tabs.addTab(view, QStringLiteral("Savdo")));
            views << view;
        }));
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
        QElapsedTimer call;
        const auto time = timeToSurfaceFrame(surface, [&] {
            call.start();
            tabs.setCurrentIndex(target);
            switchCalls << double(call.nsecsElapsed()) / 1e6;
        });
        if (time)
            switching << *time;
        else
            progress("a floor tab's page was not painted within 5 s of its switch");
        QTest::qWait(50);
    }
    // The pages before the profile.
    qDeleteAll(views);
    return switching;
}

} // namespace

int main(int argc, char* argv[])
{
    // Drawn as the program draws on this display; the floor's shape, in the same
    // process, draws the same way.
    zv::useRendering(zv::chooseRendering(zv::readDisplayFacts()).rendering);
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
    ZVBrowserApp::Collaborators collaborators;
    collaborators.profile = &profile;
    auto* root = new ZVBrowserApp(theme, *appearance, std::move(collaborators));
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
                      // A load the engine reported answered may still have
                      // left the frame blank.
                      const QUrl shown = tab->page() ? tab->page()->url() : QUrl();
                      return tab->hasShownPage() && !tab->isLoadUnderway() && !shown.isEmpty()
                             && shown != QUrl(QStringLiteral("about:blank"));
                  });
    };

    QList<double> opening;
    FrameSeries openingToFrame;
    QElapsedTimer clock;
    // The UI thread's time in the call, and up to the frame that shows the
    // strip's change.
    const auto open = [&](int i) {
        openingToFrame.add(timeToFrame(window, [&] {
            clock.start();
            screen.openService(page(i), QStringLiteral("Savdo"));
            opening << double(clock.nsecsElapsed()) / 1e6;
        }));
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

    // On a busy machine only the cycles count (bench/run --only busy).
    const bool cyclesOnly = QApplication::arguments().contains(QStringLiteral("--cycles-only"));
    const bool timingOnly = QApplication::arguments().contains(QStringLiteral("--timing-only"));
    QList<double> switching;
    QList<double> switchCalls;
    for (int round = 0; round < (cyclesOnly ? 0 : 40); ++round) {
        const int target = (model.currentIndex() + 7) % BrowserModel::maxTabs;
        WebViewModel* tab = model.tabs().at(target);
        auto* view = window.findChild<WebViewTab*>(QStringLiteral("webview_") + tab->id());
        QWidget* surface = view->view()->focusProxy();
        const auto time = timeToSurfaceFrame(surface, [&] {
            clock.start();
            model.switchTab(target);
            switchCalls << double(clock.nsecsElapsed()) / 1e6;
        });
        if (time)
            switching << *time;
        else
            progress("a tab's page was not painted within 5 s of its switch");
        QTest::qWait(50);
    }

    progress("switched");
    // Back from the home page: a tab chosen on the strip while the home page
    // covers the tabs, until the end of the first frame with its page.
    QList<double> backFromHome;
    QList<double> backFromHomeCalls;
    TabStrip* strip = screen.header()->tabStrip();
    for (int round = 0; round < (cyclesOnly ? 0 : 20); ++round) {
        screen.goHome();
        QTest::qWait(200);
        const int target = (model.currentIndex() + 7) % BrowserModel::maxTabs;
        auto* view = window.findChild<WebViewTab*>(QStringLiteral("webview_")
                                                   + model.tabs().at(target)->id());
        const auto time = timeToSurfaceFrame(view->view()->focusProxy(), [&] {
            clock.start();
            emit strip->tabClicked(target);
            backFromHomeCalls << double(clock.nsecsElapsed()) / 1e6;
        });
        if (time)
            backFromHome << *time;
        else
            progress("a tab's page was not painted within 5 s of coming back to it");
        QTest::qWait(50);
    }
    progress("back from the home page");
    QList<double> closing;
    FrameSeries closingToFrame;
    double pssAfter10 = 0;
    double pssAfter100 = 0;
    int stuckLoads = 0;
    const int cycles = cyclesOnly ? 100 : (timingOnly ? 10 : 500);
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        closingToFrame.add(timeToFrame(window, [&] {
            clock.start();
            model.closeTab(int(model.tabs().size()) - 1);
            closing << double(clock.nsecsElapsed()) / 1e6;
        }));
        open(100 + cycle);
        if (!QTest::qWaitFor(allShown, 20000)) {
            // The engine sometimes never commits a page made just after another
            // went: counted, and reloaded as a user would.
            ++stuckLoads;
            std::fprintf(stderr, "zv-bench-tabs: cycle %d: the new tab's page is stuck\n", cycle);
            if (auto* stuck = window.findChild<WebViewTab*>(QStringLiteral("webview_")
                                                            + model.currentTab()->id()))
                reportStuck(*stuck, int(model.tabs().size()), views().size());
            if (PageController* stuck = screen.controllerFor(model.currentTab()->id()))
                stuck->reload();
            if (!QTest::qWaitFor(allShown, 20000))
                return reportUnloaded(views()), 1;
        }
        if (cycle % 10 == 0)
            progress("ten more cycles");
        if (cycle == 10 || cycle == 100) {
            QTest::qWait(2000);
            (cycle == 10 ? pssAfter10 : pssAfter100) = treePssMb();
        }
    }
    QTest::qWait(2000);
    const double pssAfterAll = treePssMb();
    const DayOfUse day = cyclesOnly || timingOnly ? DayOfUse{} : dayInOneTab(window, model);
    delete root; // the pages before the profile
    window.hide();

    if (cyclesOnly) {
        std::printf("zv-bench stuck_new_pages_in_100_cycles %d\n", stuckLoads);
        std::printf("zv-bench pss_mb_after_100_cycles %.1f\n", pssAfter100);
        std::fflush(stdout);
        return 0;
    }
    progress("the floor's tabs");
    FrameSeries floorOpening;
    QList<double> floorSwitchCalls;
    const QList<double> floorSwitching = floorSwitchTimes(profile, floorOpening, floorSwitchCalls);

    std::printf("zv-bench switch_to_frame_ms_median %.2f\n", median(switching));
    std::printf("zv-bench switches_of_40_with_the_page_painted %d\n", int(switching.size()));
    std::printf("zv-bench floor_switches_of_40_with_the_page_painted %d\n",
                int(floorSwitching.size()));
    std::printf("zv-bench floor_switch_to_frame_ms_median %.2f\n", median(floorSwitching));
    std::printf("zv-bench switch_call_ms_median %.2f\n", median(switchCalls));
    std::printf("zv-bench back_from_home_to_frame_ms_median %.2f\n", median(backFromHome));
    std::printf("zv-bench back_from_home_call_ms_median %.2f\n", median(backFromHomeCalls));
    std::printf("zv-bench back_from_home_of_20_with_the_page_painted %d\n",
                int(backFromHome.size()));
    std::printf("zv-bench floor_switch_call_ms_median %.2f\n", median(floorSwitchCalls));
    std::printf("zv-bench open_tab_ui_ms_median %.2f\n", median(opening));
    std::printf("zv-bench open_tab_to_frame_start_ms_median %.2f\n",
                median(openingToFrame.toStart));
    std::printf("zv-bench open_tab_ui_cpu_to_frame_start_ms_median %.2f\n",
                median(openingToFrame.uiCpuToStart));
    std::printf("zv-bench open_tab_to_frame_ms_median %.2f\n", median(openingToFrame.toEnd));
    std::printf("zv-bench floor_open_tab_to_frame_start_ms_median %.2f\n",
                median(floorOpening.toStart));
    std::printf("zv-bench floor_open_tab_to_frame_ms_median %.2f\n", median(floorOpening.toEnd));
    std::printf("zv-bench close_tab_ui_ms_median %.2f\n", median(closing));
    std::printf("zv-bench close_tab_to_frame_start_ms_median %.2f\n",
                median(closingToFrame.toStart));
    std::printf("zv-bench close_tab_ui_cpu_to_frame_start_ms_median %.2f\n",
                median(closingToFrame.uiCpuToStart));
    std::printf("zv-bench close_tab_to_frame_ms_median %.2f\n", median(closingToFrame.toEnd));
    if (timingOnly) {
        std::fflush(stdout);
        return 0;
    }
    std::printf("zv-bench stuck_new_pages_in_500_cycles %d\n", stuckLoads);
    std::printf("zv-bench pss_mb_after_10_cycles %.1f\n", pssAfter10);
    std::printf("zv-bench pss_mb_after_100_cycles %.1f\n", pssAfter100);
    std::printf("zv-bench pss_mb_after_500_cycles %.1f\n", pssAfterAll);
    std::printf("zv-bench cycles_growth_percent_100_to_500 %.1f\n",
                100.0 * (pssAfterAll / pssAfter100 - 1.0));
    std::printf("zv-bench pss_mb_one_tab_5_s_after_closing_19 %.1f\n", day.pssAfterClosing);
    std::printf("zv-bench day_pss_mb_after_100_loads %.1f\n", day.pssAfter100);
    std::printf("zv-bench day_pss_mb_after_1000_loads %.1f\n", day.pssAfter1000);
    std::printf("zv-bench day_growth_percent_100_to_1000 %.1f\n",
                100.0 * (day.pssAfter1000 / day.pssAfter100 - 1.0));
    std::printf("zv-bench day_loads_not_finished_in_10_s %d\n", day.stuckLoads);
    std::fflush(stdout);
    return 0;
}
