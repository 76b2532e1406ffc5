#pragma once

#include <functional>

class QWidget;

namespace zv {

// Calls `then` once, from the event loop, after the window's first frame is on
// screen (its native window exposed; when `fullScreen`, exposed full screen).
void afterFirstFrame(QWidget& window, bool fullScreen, std::function<void()> then);

// Calls `then` once, from the event loop, after the window holding `widget` has
// painted the changes made so far: work that can wait does not hold back the
// frame that shows them. A window that cannot paint (hidden, not exposed) does
// not hold the work back; neither does one with nothing to paint, for longer
// than `nextFrameFallbackMs`. Nothing runs once `widget` is gone.
inline constexpr int nextFrameFallbackMs = 100;
void afterNextFrame(QWidget& widget, std::function<void()> then);

} // namespace zv
