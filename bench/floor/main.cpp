// The floor of this stack: the least a Qt WebEngine program does to show the
// given addresses full screen (one window; several addresses open as tabs), with
// a persistent profile and the engine flags of the environment. Each tab is
// brought to the front once as its page loads.
//   zv-bench-floor URL [URL...]
#include <QApplication>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWindow>

#include <chrono>
#include <cstdio>

namespace {

// "zv-bench window <ns>" once the window is first exposed full screen.
class FirstFrame final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The native window appears when the widget shows, and is made anew when
        // the first engine view joins it.
        if (auto* widget = qobject_cast<QWidget*>(watched);
            widget && (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)) {
            if (QWindow* window = widget->windowHandle())
                window->installEventFilter(this);
            return false;
        }
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed()
            && window->windowStates().testFlag(Qt::WindowFullScreen)) {
            watched->removeEventFilter(this);
            if (m_marked)
                return false;
            m_marked = true;
            QTimer::singleShot(0, this, [] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::fprintf(
                    stderr, "zv-bench window %lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                std::fflush(stderr);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_marked = false;
};

} // namespace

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
    window->installEventFilter(new FirstFrame(window));
    window->showFullScreen();
    const int status = QApplication::exec();
    delete single;
    return status;
}
