// The floor of this stack: the least a Qt WebEngine program does to show the
// given addresses full screen (one window; several addresses open as tabs), with
// a persistent profile and the engine flags of the environment, written as a Qt
// developer would: the window is shown, then the views join it and load. Tabs
// open one after another, as a user opens them: each comes to the front and
// loads, and the next opens a second after its page is there.
//   zv-bench-floor [--load-first] [--tabs] [--pause-ms N] URL [URL...]
//   zv-bench-floor --view-first URL
// For comparison only: --load-first starts the loads before the window is shown;
// --view-first shows a lone page's view as the window before it loads (with Qt
// WebEngine 6.4 on X, such a view never paints its page); --tabs shows a lone
// address as a tab, the shape of several; --pause-ms waits as the app waits for
// its start page: the view joins and loads N ms after the window is shown, or
// at its first frame if that comes later.
#include "bench_marks.h"
#include "platform/first_frame.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[])
{
    zv::runner::mark("main");
    QApplication app(argc, argv);
    QStringList urls = QApplication::arguments().mid(1);
    const bool loadFirst = urls.removeAll(QStringLiteral("--load-first")) > 0;
    const bool viewFirst = urls.removeAll(QStringLiteral("--view-first")) > 0;
    int pauseMs = 0;
    if (const qsizetype at = urls.indexOf(QStringLiteral("--pause-ms")); at >= 0) {
        pauseMs = urls.value(at + 1).toInt();
        urls.remove(at, std::min<qsizetype>(2, urls.size() - at));
    }
    const bool asTabs = urls.removeAll(QStringLiteral("--tabs")) > 0 || urls.size() > 1;
    if (urls.isEmpty() || (viewFirst && asTabs) || pauseMs < 0) {
        std::fprintf(stderr,
                     "usage: zv-bench-floor [--load-first] [--tabs] [--pause-ms N] URL [URL...]\n"
                     "       zv-bench-floor --view-first URL\n");
        return 2;
    }
    QWebEngineProfile profile(QStringLiteral("floor"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QStringLiteral("/zv-bench-floor");
    profile.setPersistentStoragePath(folder);
    profile.setCachePath(folder + QStringLiteral("/cache"));

    // One page: a window with the view in it; several: tabs.
    QWidget single;
    auto* singleLayout = new QVBoxLayout(&single);
    singleLayout->setContentsMargins(0, 0, 0, 0);
    QTabWidget tabs;
    QList<QWebEngineView*> views;
    for (qsizetype i = 0; i < urls.size(); ++i)
        views << new QWebEngineView(&profile);
    QWidget* window = asTabs ? &tabs : (viewFirst ? views.first() : &single);
    const auto openTab = [&](qsizetype i) {
        tabs.setCurrentIndex(tabs.addTab(views.at(i), urls.at(i)));
        views.at(i)->load(QUrl(urls.at(i)));
    };
    // A page in front only for a moment keeps less memory, so each tab is
    // looked at before the next one opens.
    for (qsizetype i = 0; i + 1 < views.size(); ++i) {
        QObject::connect(views.at(i), &QWebEngineView::loadFinished, &tabs, [&, i] {
            QTimer::singleShot(1000, &tabs, [&, i] {
                if (tabs.count() == i + 1)
                    openTab(i + 1);
            });
        });
    }
    const auto join = [&] {
        if (asTabs)
            tabs.addTab(views.first(), urls.first());
        else if (!viewFirst)
            singleLayout->addWidget(views.first());
    };
    const auto load = [&] {
        zv::runner::mark("load-asked");
        views.first()->load(QUrl(urls.first()));
    };
    QObject::connect(views.first(), &QWebEngineView::loadStarted, views.first(),
                     [] { zv::runner::mark("load-began"); });
    QObject::connect(views.first(), &QWebEngineView::loadFinished, views.first(),
                     [] { zv::runner::mark("load-ended"); });
    // The app's marks: the first full-screen frame, and each paint of a page.
    zv::runner::markFirstFullScreenFrame(*window);
    zv::runner::markEngineSurfacePaints();
    if (loadFirst) {
        join();
        load();
        window->showFullScreen();
    } else if (viewFirst) {
        window->showFullScreen();
        load();
    } else {
        // Once the window is on screen: a view that joins a window shown but not
        // yet exposed leaves it unmapped with Qt 6.4 on X (the window turns to
        // OpenGL and is made anew, and never shows).
        window->showFullScreen();
        bool framed = false;
        bool paused = pauseMs == 0;
        const auto joinAndLoad = [&] {
            if (!framed || !paused)
                return;
            join();
            load();
            // The window made anew for OpenGL comes back as a normal one.
            QTimer::singleShot(0, window, [window] {
                window->showNormal();
                window->showFullScreen();
            });
        };
        if (!paused)
            QTimer::singleShot(pauseMs, window, [&] {
                paused = true;
                joinAndLoad();
            });
        zv::afterFirstFrame(*window, false, [&] {
            framed = true;
            joinAndLoad();
        });
    }
    const int status = QApplication::exec();
    // The pages before the profile.
    qDeleteAll(views);
    return status;
}
