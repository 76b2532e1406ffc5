#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace zv {

// Hands memory the allocator keeps after frees back to the system. glibc keeps
// what a closed page's frame buffers freed in its arenas for reuse: 20 tabs
// closed to one leave the process as large as before.
void releaseFreedMemory();

// Gives freed memory back once requests have stopped for a while (a closed
// page's buffers go some time after its view), off the UI thread: the release
// walks the whole heap.
class FreedMemoryRelease final : public QObject {
    Q_OBJECT
public:
    using Release = std::function<void()>;
    static constexpr std::chrono::milliseconds quietTime{2000};

    explicit FreedMemoryRelease(QObject* parent = nullptr,
                                std::chrono::milliseconds wait = quietTime,
                                Release release = releaseFreedMemory);
    ~FreedMemoryRelease() override;

    // Restarts the wait; one release follows the last of several requests.
    void request();

signals:
    // On the UI thread, once a release has run.
    void released();

private:
    void start();

    QTimer m_wait;
    Release m_release;
};

} // namespace zv
