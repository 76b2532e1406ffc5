#pragma once

#include <QDateTime>

#include <chrono>

namespace zv {

// Source of the current time; tests pass a clock they move by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::microseconds sinceEpoch() const = 0;
    // Time that never jumps with the wall clock, on the machine's monotonic clock,
    // which every process of the machine shares: for deadlines and intervals.
    virtual std::chrono::milliseconds monotonic() const = 0;

    QDateTime localNow() const;
    static const Clock& system();
};

} // namespace zv
