#pragma once

#include <QByteArray>

namespace zv::bench {

// A small static page that tells the platform when its load event fired. Its
// marker block, in a colour nothing else on screen has, tells the display
// watcher when the page is on screen.
extern const QByteArray benchPage;

// A page that animates: a bar as tall as the page moves across it by script,
// a step every frame (requestAnimationFrame), over a gradient that fills the
// page, so every frame paints the gradient again where the bar was. It tells
// the platform when its load event fired, as the bench page does.
extern const QByteArray animatedPage;

// The marker block's colour, as the display watcher takes it.
inline constexpr char markerColour[] = "1D6F5A";

} // namespace zv::bench
