/*
 * Backs the timer interfaces with QTimer. Each started timer is a handle that owns its QTimer, so
 * destroying the handle stops it.
 */
#include "utils/timer.h"

#include <QTimer>

namespace zv {

namespace {

class QtOneShot final : public OneShotTimer {
public:
    QtOneShot(std::chrono::milliseconds delay, std::function<void()> fire)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(fire));
        // Started last, once the callback is connected; it fires through the event loop of the
        // thread that created it.
        m_timer.start(delay);
    }

private:
    QTimer m_timer;
};

class QtTimerSource final : public TimerSource {
public:
    std::unique_ptr<OneShotTimer> start(std::chrono::milliseconds delay,
                                        std::function<void()> fire) const override
    {
        return std::make_unique<QtOneShot>(delay, std::move(fire));
    }
};

} // namespace

const TimerSource& TimerSource::system()
{
    static const QtTimerSource source;
    return source;
}

} // namespace zv
