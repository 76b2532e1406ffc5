#include "platform/window_manager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace zv {

WindowManager::WindowManager(QWidget& window)
    : m_window(window)
{
}

void WindowManager::ensureInitialized()
{
    // Widgets need no set-up beyond the application object.
}

void WindowManager::waitUntilReadyToShow(const WindowOptions& options,
                                         std::function<void()> onReady)
{
    m_window.setWindowTitle(options.title);
    m_window.setMinimumSize(options.minimumSize);
    m_window.resize(options.size);
    if (options.center) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), options.size);
            frame.moveCenter(screen->availableGeometry().center());
            m_window.move(frame.topLeft());
        }
    }
    QTimer::singleShot(0, &m_window, std::move(onReady));
}

void WindowManager::setFullScreen(bool fullScreen)
{
    const Qt::WindowStates state = m_window.windowState();
    m_window.setWindowState(fullScreen ? (state | Qt::WindowFullScreen)
                                       : (state & ~Qt::WindowFullScreen));
}

void WindowManager::show()
{
    m_window.show();
}

void WindowManager::focus()
{
    m_window.raise();
    m_window.activateWindow();
}

} // namespace zv
