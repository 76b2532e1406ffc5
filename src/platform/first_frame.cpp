#include "platform/first_frame.h"

#include <QEvent>
#include <QPointer>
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

class NextFrame final : public QObject {
public:
    NextFrame(QWidget& widget, std::function<void()> then)
        : QObject(&widget)
        , m_then(std::move(then))
    {
        QWidget* window = widget.window();
        const QWindow* handle = window->windowHandle();
        if (!window->isVisible() || !handle || !handle->isExposed()) {
            QTimer::singleShot(0, this, [this] { run(); });
            return;
        }
        m_window = window;
        window->installEventFilter(this);
        QTimer::singleShot(nextFrameFallbackMs, this, [this] { run(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window paints and shows everything marked so far while it handles
        // this event; the queued call runs once that is done.
        if (watched == m_window && event->type() == QEvent::UpdateRequest) {
            m_window->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { run(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void run()
    {
        if (!m_then)
            return;
        if (m_window)
            m_window->removeEventFilter(this);
        // `then` may take this object's parent, and so this object, with it.
        const std::function<void()> then = std::exchange(m_then, {});
        deleteLater();
        then();
    }

    QPointer<QWidget> m_window;
    std::function<void()> m_then;
};

} // namespace

void afterNextFrame(QWidget& widget, std::function<void()> then)
{
    new NextFrame(widget, std::move(then));
}

void afterFirstFrame(QWidget& window, bool fullScreen, std::function<void()> then)
{
    new FirstFrame(window, fullScreen, std::move(then));
}

} // namespace zv
