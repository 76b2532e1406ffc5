/*
 * Turns a press into one of two signals: the timer sets m_fired and asks for the hard reload,
 * release() reloads only if m_fired is unset, and cancel() clears both silently.
 */
#include "screens/browser/reload_hold.h"

namespace zv {

ReloadHold::ReloadHold(const TimerSource& timers, QObject* parent)
    : QObject(parent)
    , m_timers(timers)
{
}

void ReloadHold::press()
{
    m_fired = false;
    m_holdTimer = m_timers.start(holdTime, [this] {
        m_fired = true;
        emit hardReloadRequested();
    });
}

void ReloadHold::release()
{
    m_holdTimer.reset();
    if (!std::exchange(m_fired, false))
        emit reloadRequested();
}

void ReloadHold::cancel()
{
    m_holdTimer.reset();
    m_fired = false;
}

} // namespace zv
