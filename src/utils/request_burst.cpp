/*
 * Keeps the arrival times of recent requests and reports a burst once enough of them are held.
 */
#include "utils/request_burst.h"

namespace zv {

RequestBurst::RequestBurst(const Clock& clock)
    : m_clock(&clock)
{
}

bool RequestBurst::arrive()
{
    const std::chrono::milliseconds now = m_clock->monotonic();
    const bool askedAgainAtOnce = m_lastClosed && now - *m_lastClosed <= afterClose;
    // Skipping the cleanup right after a close keeps arrivals older than the window, so slowly
    // answered dialogs still add up.
    if (!askedAgainAtOnce)
        m_arrivals.removeIf([now](std::chrono::milliseconds at) { return now - at > window; });
    m_arrivals.append(now);
    return m_arrivals.size() >= size;
}

void RequestBurst::closed()
{
    m_lastClosed = m_clock->monotonic();
}

void RequestBurst::reset()
{
    m_arrivals.clear();
    m_lastClosed.reset();
}

} // namespace zv
