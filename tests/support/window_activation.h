#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace zv::test {

// Makes `window` the active window, as the user's click on it would, and waits
// until it is. Under a window manager on a busy machine a request can be lost or
// answered late (the manager may still be busy with a window that just went), so
// it is asked again until the window is active. The time allowed is for a busy
// machine; it normally takes a few milliseconds.
[[nodiscard]] inline bool activateWindow(QWidget& window, int timeoutMs = 40000)
{
    if (!QTest::qWaitForWindowExposed(&window, timeoutMs))
        return false;
    return QTest::qWaitFor(
        [&] {
            if (window.isActiveWindow() && window.windowHandle()->isActive())
                return true;
            window.raise();
            window.activateWindow();
            return QTest::qWaitFor(
                [&] { return window.isActiveWindow() && window.windowHandle()->isActive(); }, 1000);
        },
        timeoutMs);
}

} // namespace zv::test
