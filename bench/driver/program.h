#pragma once

#include <QString>

namespace zv::bench {

// FloorLoadingFirst: the floor starting its load before its window shows, as
// the app does, for the warm starts only: it tells what showing first costs.
// FloorInSoftware: the floor drawing in software, as the app draws on a display
// without DRI: the engine's limit there. FloorInSoftwarePaused: the same, its
// load held for the app's start page pause from its window's show, for the
// starts only: what the pause costs, and how much of it the app wins back.
enum class Program {
    App,
    Floor,
    FloorLoadingFirst,
    FloorInSoftware,
    FloorInSoftwarePaused,
    Chromium
};

// The app's pause before its start page, which the paused floor waits too.
inline constexpr int startPagePauseMs = 100;

// The program's name in the results: "app", "floor", "floor-load-first",
// "floor-software", "floor-software-pause", "chromium".
QString nameOf(Program program);

} // namespace zv::bench
