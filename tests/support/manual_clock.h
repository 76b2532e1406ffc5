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
    void advance(std::chrono::microseconds by) { m_now += by; }
    void set(std::chrono::microseconds to) { m_now = to; }

private:
    std::chrono::microseconds m_now;
};

} // namespace zv::test
