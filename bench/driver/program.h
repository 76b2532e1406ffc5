#pragma once

#include <QString>

namespace zv::bench {

// FloorLoadingFirst: the floor starting its load before its window shows, as
// the app does, for the warm starts only: it tells what showing first costs.
enum class Program { App, Floor, FloorLoadingFirst, Chromium };

// The program's name in the results: "app", "floor", "floor-load-first", "chromium".
QString nameOf(Program program);

} // namespace zv::bench
