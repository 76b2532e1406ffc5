#pragma once

class QWidget;

namespace zv {
class Startup;
}

namespace zv::runner {

// For benchmarks only, and only while ZV_BENCH_MARKS is set: marks the steps of
// the start page's way to the screen (see bench_marks.h): "page-ready" once the
// page got ready in the pause is made and "renderer" once its renderer is up,
// "tab" when the start page's tab opens, and "load-began" and "load-ended" for
// that tab's first load.
void markStartPage(Startup& startup, QWidget& window);

} // namespace zv::runner
