#pragma once

#include "utils/timer.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace zv {

// Hands memory the allocator keeps after frees back to the system. glibc keeps
// what a closed page's frame buffers freed in its arenas for reuse: 20 tabs
// closed to one leave the process as large as before.
void releaseFreedMemory();

// Gives freed memory back once requests have stopped for a while (a closed
// page's buffers go some time after its view), and once more later for what
// the engine let go of slowly; off the UI thread, as it walks the whole heap.
class FreedMemoryRelease final : public QObject {
    Q_OBJECT
public:
    using Release = std::function<void()>;
    static constexpr std::chrono::milliseconds quietTime{2000};
    static constexpr std::chrono::milliseconds secondLook{10000};

    explicit FreedMemoryRelease(const TimerSource& timers = TimerSource::system(),
                                Release release = releaseFreedMemory, QObject* parent = nullptr);
    ~FreedMemoryRelease() override;

    // Restarts the wait: one release follows the last of several requests.
    void request();

signals:
    // On the UI thread, once a release has run.
    void released();

private:
    void releaseNow();

    const TimerSource& m_timers;
    Release m_release;
    std::unique_ptr<OneShotTimer> m_wait;
    std::unique_ptr<OneShotTimer> m_again;
};

} // namespace zv
