/*
 * Replaces real timers with a clock that starts at zero and is moved by hand. Each started timer
 * is a Pending shared between the list and the caller's Handle, so dropping the handle cancels it.
 * An empty callback marks a timer as fired or cancelled.
 */
#pragma once

#include "utils/timer.h"

#include <QList>

#include <memory>

namespace zv::test {

// Timers that fire only when the test moves time on.
class ManualTimers final : public TimerSource {
public:
    std::unique_ptr<OneShotTimer> start(std::chrono::milliseconds delay,
                                        std::function<void()> fire) const override
    {
        auto pending = std::make_shared<Pending>(Pending{m_now + delay, std::move(fire)});
        m_pending.append(pending);
        return std::make_unique<Handle>(pending);
    }

    // Moves time on, firing every live timer that falls due, in order.
    void advance(std::chrono::milliseconds by)
    {
        const std::chrono::milliseconds until = m_now + by;
        // Searches afresh after each callback, which may start or cancel timers. Advancing by 100
        // fires a timer due at 30, and also a 50 ms one that its callback starts, due at 80.
        for (;;) {
            std::shared_ptr<Pending> next;
            for (const auto& pending : std::as_const(m_pending)) {
                // The strict comparison lets timers due together fire in the order they were
                // started.
                if (pending->fire && pending->due <= until && (!next || pending->due < next->due))
                    next = pending;
            }
            if (!next)
                break;
            m_now = next->due;
            // Emptied before the call, so the timer cannot be picked twice and its callback may
            // destroy its own handle.
            std::function<void()> fire = std::exchange(next->fire, {});
            fire();
        }
        m_now = until;
        m_pending.removeIf([](const auto& pending) { return !pending->fire; });
    }

    int live() const
    {
        return int(std::count_if(m_pending.cbegin(), m_pending.cend(),
                                 [](const auto& pending) { return bool(pending->fire); }));
    }

private:
    struct Pending {
        std::chrono::milliseconds due;
        std::function<void()> fire;
    };
    class Handle final : public OneShotTimer {
    public:
        explicit Handle(std::shared_ptr<Pending> pending)
            : m_pending(std::move(pending))
        {
        }
        ~Handle() override { m_pending->fire = nullptr; }

    private:
        std::shared_ptr<Pending> m_pending;
    };

    std::chrono::milliseconds m_now{0};
    mutable QList<std::shared_ptr<Pending>> m_pending;
};

} // namespace zv::test
