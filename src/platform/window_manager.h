#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace zv {

struct WindowOptions {
    QSize size;
    bool center = true;
    QSize minimumSize;
    QString title;
};

// The top-level window's own API behind the calls start-up makes.
class WindowManager {
public:
    explicit WindowManager(QWidget& window);
    ~WindowManager();

    // Applies the options, makes the window an OpenGL surface for the engine's
    // views, and calls onReady from the event loop, once the window can be
    // shown; the caller does not wait for it. Before the window first shows.
    void waitUntilReadyToShow(const WindowOptions& options, std::function<void()> onReady);
    void setFullScreen(bool fullScreen);
    void show();
    void focus();

private:
    QWidget& m_window;
    // Keeps the window full screen when Qt makes its native window anew (it
    // would when the first engine view joins a window that is not yet an OpenGL
    // surface, and the new one forgets).
    std::unique_ptr<QObject> m_keeper;
};

} // namespace zv
