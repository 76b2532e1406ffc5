#pragma once

#include <functional>

namespace zv {

// Work that must reach the disk before a confirmed exit ends the process, such
// as queued history writes. Each hook is bounded in time by its owner.
void addExitHook(std::function<void()> hook);

// Runs the exit hooks, then ends the application with status 0.
void exitApplication();

} // namespace zv
