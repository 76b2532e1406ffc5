#pragma once

#include <functional>

class QWidget;

namespace zv {

// Calls `then` once, from the event loop, after the window's first frame is on
// screen (its native window exposed; when `fullScreen`, exposed full screen).
void afterFirstFrame(QWidget& window, bool fullScreen, std::function<void()> then);

} // namespace zv
