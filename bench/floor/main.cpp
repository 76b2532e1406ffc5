// The floor of this stack: the least a Qt WebEngine program does to show the
// given addresses full screen (one window; several addresses open as tabs), with
// a persistent profile and the engine flags of the environment, written as a Qt
// developer would: the window is shown, then the views join it and load. Each
// tab is brought to the front once as its page loads.
//   zv-bench-floor [--load-first | --view-first] URL [URL...]
// For comparison only: --load-first starts the loads before the window is shown;
// --view-first shows a lone page's view as the window before it loads (with Qt
// WebEngine 6.4 on X, such a view never paints its page).
#include "bench_marks.h"
#include "platform/first_frame.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QStringList urls = QApplication::arguments().mid(1);
    const bool loadFirst = urls.removeAll(QStringLiteral("--load-first")) > 0;
    const bool viewFirst = urls.removeAll(QStringLiteral("--view-first")) > 0;
    if (urls.isEmpty()) {
        std::fprintf(stderr, "usage: zv-bench-floor [--load-first | --view-first] URL [URL...]\n");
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
    QWidget* window = urls.size() == 1 ? (viewFirst ? views.first() : &single) : &tabs;
    const auto join = [&] {
        if (urls.size() == 1) {
            if (!viewFirst)
                singleLayout->addWidget(views.first());
            return;
        }
        for (qsizetype i = 0; i < views.size(); ++i) {
            QWebEngineView* view = views.at(i);
            tabs.addTab(view, urls.at(i));
            // Each tab comes to the front once its page is there, as when a user
            // opens them one after another: a view that was never shown costs less.
            QObject::connect(view, &QWebEngineView::loadFinished, &tabs,
                             [&tabs, view] { tabs.setCurrentWidget(view); });
        }
    };
    const auto load = [&] {
        for (qsizetype i = 0; i < views.size(); ++i)
            views.at(i)->load(QUrl(urls.at(i)));
    };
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
        zv::afterFirstFrame(*window, false, [&] {
            join();
            load();
            // The window made anew for OpenGL comes back as a normal one.
            QTimer::singleShot(0, window, [window] {
                window->showNormal();
                window->showFullScreen();
            });
        });
    }
    const int status = QApplication::exec();
    // The pages before the profile.
    qDeleteAll(views);
    return status;
}
