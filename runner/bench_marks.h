#pragma once

class QWidget;

namespace zv::runner {

// For benchmarks only, and only while ZV_BENCH_MARKS is set: writes
// "zv-bench window <ns>" to stderr, on the steady clock, once the main window is
// first shown full screen and painted.
void markFirstFullScreenFrame(QWidget& window);

// As above: writes "zv-bench surface <ns>" each time an engine view's surface
// paints, so the bench can tell when a loaded page was first on screen.
void markEngineSurfacePaints();

// As above: writes "zv-bench <what> <ns>" now, for a step of the start.
void mark(const char* what);

} // namespace zv::runner
