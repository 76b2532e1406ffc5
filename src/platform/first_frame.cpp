#include "platform/first_frame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace zv {

namespace {

class FirstFrame final : public QObject {
public:
    FirstFrame(QWidget& window, bool fullScreen, std::function<void()> then)
        : QObject(&window)
        , m_fullScreen(fullScreen)
        , m_then(std::move(then))
    {
        window.installEventFilter(this);
        if (window.windowHandle())
            window.windowHandle()->installEventFilter(this);
    }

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
        if (m_then && event->type() == QEvent::Expose && window && window->isExposed()
            && (!m_fullScreen || window->windowStates().testFlag(Qt::WindowFullScreen))) {
            // The expose paints the window; what follows waits until that is done.
            // The watcher goes with it: nothing more to look at.
            QTimer::singleShot(0, this, [this, then = std::exchange(m_then, {})] {
                then();
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_fullScreen;
    std::function<void()> m_then;
};

} // namespace

void afterFirstFrame(QWidget& window, bool fullScreen, std::function<void()> then)
{
    new FirstFrame(window, fullScreen, std::move(then));
}

} // namespace zv
