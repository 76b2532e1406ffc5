#pragma once

#include "utils/clock.h"

namespace zv::test {

// A clock that moves only when told to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::chrono::microseconds start = std::chrono::hours(24 * 365 * 56))
        : m_now(start)
    {
    }

    std::chrono::microseconds sinceEpoch() const override { return m_now; }
    std::chrono::milliseconds monotonic() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_steady);
    }
    // Moves both clocks.
    void advance(std::chrono::microseconds by)
    {
        m_now += by;
        m_steady += by;
    }
    // Moves the wall clock only, as a user or the network setting it would.
    void set(std::chrono::microseconds to) { m_now = to; }

private:
    std::chrono::microseconds m_now;
    std::chrono::microseconds m_steady{std::chrono::hours(1)};
};

} // namespace zv::test
