#include "bench_marks.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>

namespace zv::runner {

namespace {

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
            && window->windowStates().testFlag(Qt::WindowFullScreen) && !m_marked) {
            m_marked = true;
            // The expose paints the window; the mark follows once that is done.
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

void markFirstFullScreenFrame(QWidget& window)
{
    if (!qEnvironmentVariableIsSet("ZV_BENCH_MARKS"))
        return;
    window.installEventFilter(new FirstFrame(&window));
}

} // namespace zv::runner
