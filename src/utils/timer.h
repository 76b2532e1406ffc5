#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace zv {

// A pending one-shot timer; letting the handle go cancels it.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
};

// Starts one-shot timers on the UI thread; tests pass a source they move by hand.
class TimerSource {
public:
    virtual ~TimerSource() = default;
    virtual std::unique_ptr<OneShotTimer> start(std::chrono::milliseconds delay,
                                                std::function<void()> fire) const = 0;

    static const TimerSource& system();
};

} // namespace zv
