// Tabs in the app: with 20 tabs open, the time from switchTab to the new tab's
// next painted frame, the UI thread's time to open and to close one tab, and the
// process tree's memory over 100 close-and-open cycles, against a local HTTPS
// platform of its own. Prints "zv-bench <name> <value>" lines.
#include "engine_environment.h"
#include "process_tree.h"

#include "app/zv_browser_app.h"
#include "models/browser_model.h"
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
#include <QTest>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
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

QString page(int i)
{
    return QStringLiteral("https://zarvona.test/tab/%1").arg(i);
}

} // namespace

void progress(const char* what)
{
    std::fprintf(stderr, "zv-bench-tabs: %s\n", what);
}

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
    QElapsedTimer clock;
    for (int i = 0; i < BrowserModel::maxTabs; ++i) {
        clock.start();
        screen.openService(page(i), QStringLiteral("Savdo"));
        opening << double(clock.nsecsElapsed()) / 1e6;
        // One page at a time, as a user opens them.
        if (!QTest::qWaitFor(allShown, 20000))
            break;
    }
    progress("20 tabs open");
    if (!QTest::qWaitFor(allShown, 20000)) {
        const auto tabs = views();
        for (WebViewTab* tab : tabs)
            std::fprintf(stderr, "zv-bench-tabs: %s shown %d underway %d\n",
                         qPrintable(tab->objectName()), int(tab->hasShownPage()),
                         int(tab->isLoadUnderway()));
        return 1;
    }

    QList<double> switching;
    for (int round = 0; round < 40; ++round) {
        const int target = (model.currentIndex() + 7) % BrowserModel::maxTabs;
        WebViewModel* tab = model.tabs().at(target);
        auto* view = window.findChild<WebViewTab*>(QStringLiteral("webview_") + tab->id());
        QWidget* surface = view->view()->focusProxy();
        PaintWatch watch;
        surface->installEventFilter(&watch);
        clock.start();
        model.switchTab(target);
        if (QTest::qWaitFor([&] { return watch.painted; }, 5000))
            switching << double(clock.nsecsElapsed()) / 1e6;
        surface->removeEventFilter(&watch);
        QTest::qWait(50);
    }

    progress("switched");
    QList<double> closing;
    QList<double> reopening;
    double pssAfter10 = 0;
    for (int cycle = 1; cycle <= 100; ++cycle) {
        clock.start();
        model.closeTab(int(model.tabs().size()) - 1);
        closing << double(clock.nsecsElapsed()) / 1e6;
        clock.start();
        screen.openService(page(100 + cycle), QStringLiteral("Savdo"));
        reopening << double(clock.nsecsElapsed()) / 1e6;
        if (!QTest::qWaitFor(allShown, 20000)) {
            progress("a reopened tab did not load");
            return 1;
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

    std::printf("zv-bench switch_to_frame_ms_median %.2f\n", median(switching));
    std::printf("zv-bench open_tab_ui_ms_median %.2f\n", median(opening + reopening));
    std::printf("zv-bench close_tab_ui_ms_median %.2f\n", median(closing));
    std::printf("zv-bench pss_mb_after_10_cycles %.1f\n", pssAfter10);
    std::printf("zv-bench pss_mb_after_100_cycles %.1f\n", pssAfter100);
    std::fflush(stdout);
    delete root; // the pages before the profile
    return 0;
}
