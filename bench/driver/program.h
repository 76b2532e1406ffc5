#pragma once

#include <QString>

namespace zv::bench {

// FloorLoadingFirst: the floor starting its load before its window shows, as
// the app does, for the warm starts only: it tells what showing first costs.
// FloorInSoftware: the floor drawing in software, as the app draws on a display
// without DRI: the engine's limit there.
enum class Program { App, Floor, FloorLoadingFirst, FloorInSoftware, Chromium };

// The program's name in the results: "app", "floor", "floor-load-first",
// "floor-software", "chromium".
QString nameOf(Program program);

} // namespace zv::bench
