#pragma once

#include "utils/timer.h"

#include <QObject>

#include <chrono>
#include <memory>

namespace zv {

// The reload control's two meanings. A click reloads when it is released; held
// for holdTime, it asks for the hard reload while still held, and the release
// that follows does nothing more. A press that ends away from the control does
// nothing at all.
class ReloadHold : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds holdTime{10};

    // timers: times the hold.
    explicit ReloadHold(const TimerSource& timers, QObject* parent = nullptr);

    void press();
    void release();
    void cancel();

signals:
    void reloadRequested();
    void hardReloadRequested();

private:
    const TimerSource& m_timers;
    std::unique_ptr<OneShotTimer> m_holdTimer;
    bool m_fired = false;
};

} // namespace zv
