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

    // Applies the options and calls onReady from the event loop, once the window
    // can be shown; the caller does not wait for it.
    void waitUntilReadyToShow(const WindowOptions& options, std::function<void()> onReady);
    void setFullScreen(bool fullScreen);
    void show();
    void focus();

private:
    QWidget& m_window;
    // Keeps the window full screen when Qt makes its native window anew (it does
    // when the first engine view joins the window, and the new one forgets).
    std::unique_ptr<QObject> m_keeper;
};

} // namespace zv
