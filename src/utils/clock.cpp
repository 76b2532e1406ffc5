/*
 * Supplies wall time from system_clock and interval time from steady_clock behind the Clock
 * interface.
 */
#include "utils/clock.h"

namespace zv {

namespace {

class SystemClock final : public Clock {
public:
    std::chrono::microseconds sinceEpoch() const override
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::system_clock::now().time_since_epoch());
    }

    std::chrono::milliseconds monotonic() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

} // namespace

QDateTime Clock::localNow() const
{
    // Goes through the virtual sinceEpoch(), so a clock set by a test moves local time too;
    // microseconds are cut off, 1999 becoming 1 ms.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch());
    return QDateTime::fromMSecsSinceEpoch(ms.count());
}

const Clock& Clock::system()
{
    static const SystemClock clock;
    return clock;
}

} // namespace zv
