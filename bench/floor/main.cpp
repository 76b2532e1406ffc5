// The floor of this stack: the least a Qt WebEngine program does to show the
// given addresses full screen (one window; several addresses open as tabs), with
// a persistent profile and the engine flags of the environment. Each tab is
// brought to the front once as its page loads.
//   zv-bench-floor URL [URL...]
#include "bench_marks.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTabWidget>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QStringList urls = QApplication::arguments().mid(1);
    if (urls.isEmpty()) {
        std::fprintf(stderr, "usage: zv-bench-floor URL [URL...]\n");
        return 2;
    }
    QWebEngineProfile profile(QStringLiteral("floor"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QStringLiteral("/zv-bench-floor");
    profile.setPersistentStoragePath(folder);
    profile.setCachePath(folder + QStringLiteral("/cache"));

    QTabWidget tabs;
    QWebEngineView* single = nullptr;
    for (const QString& url : urls) {
        auto* view = new QWebEngineView(&profile);
        view->load(QUrl(url));
        if (urls.size() == 1) {
            single = view;
        } else {
            tabs.addTab(view, url);
            // Each tab comes to the front once its page is there, as when a user
            // opens them one after another: a view that was never shown costs less.
            QObject::connect(view, &QWebEngineView::loadFinished, &tabs,
                             [&tabs, view] { tabs.setCurrentWidget(view); });
        }
    }
    QWidget* window = single ? static_cast<QWidget*>(single) : &tabs;
    // The app's marks: the first full-screen frame, and each paint of a page.
    zv::runner::markFirstFullScreenFrame(*window);
    zv::runner::markEngineSurfacePaints();
    window->showFullScreen();
    const int status = QApplication::exec();
    delete single;
    return status;
}
