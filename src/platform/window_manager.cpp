#include "platform/window_manager.h"

#include "platform/rendering.h"

#include <QGuiApplication>
#include <QOpenGLWidget>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace zv {

namespace {

class FullScreenKeeper final : public QObject {
public:
    explicit FullScreenKeeper(QWidget& window)
        : m_window(window)
    {
        window.installEventFilter(this);
    }
    ~FullScreenKeeper() override { m_window.removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WinIdChange && m_window.isWindow()) {
            // Asked again once the new native window is in place.
            QTimer::singleShot(0, this, [this] {
                if (m_window.isVisible() && m_window.windowHandle()
                    && !m_window.windowHandle()->windowStates().testFlag(Qt::WindowFullScreen))
                    m_window.windowHandle()->showFullScreen();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& m_window;
};

} // namespace

WindowManager::WindowManager(QWidget& window)
    : m_window(window)
{
}

WindowManager::~WindowManager() = default;

void WindowManager::waitUntilReadyToShow(const WindowOptions& options,
                                         std::function<void()> onReady)
{
    // Engine views draw through OpenGL. A window that is not an OpenGL surface
    // when the first one joins is made anew: it leaves the screen and comes
    // back, and the page waits for that. A hidden OpenGL widget makes it one
    // from the start. Drawn in software, the views need none.
    if (!drawsInSoftware()
        && !m_window.findChild<QOpenGLWidget*>(QStringLiteral("openGlSurface"),
                                               Qt::FindDirectChildrenOnly)) {
        auto* surface = new QOpenGLWidget(&m_window);
        surface->setObjectName(QStringLiteral("openGlSurface"));
        surface->hide();
    }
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
    if (fullScreen)
        m_keeper = std::make_unique<FullScreenKeeper>(m_window);
    else
        m_keeper.reset();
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
