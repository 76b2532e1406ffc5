#include "platform/freed_memory.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#if defined(__GLIBC__)
#include <malloc.h>
#elif defined(__APPLE__)
#include <malloc/malloc.h>
#endif

namespace zv {

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#elif defined(__APPLE__)
    malloc_zone_pressure_relief(nullptr, 0);
#endif
}

FreedMemoryRelease::FreedMemoryRelease(const TimerSource& timers, Release release, QObject* parent)
    : QObject(parent)
    , m_timers(timers)
    , m_release(std::move(release))
{
}

FreedMemoryRelease::~FreedMemoryRelease() = default;

void FreedMemoryRelease::request()
{
    // A second look left from an earlier request is dropped, as the new wait sets its own.
    m_again.reset();
    m_wait = m_timers.start(quietTime, [this] {
        releaseNow();
        // Counted from the first release, so about 12 s after the last request.
        m_again = m_timers.start(secondLook, [this] { releaseNow(); });
    });
}

void FreedMemoryRelease::releaseNow()
{
    // The worker touches nothing of this object, which may go meanwhile. Its end
    // comes back through a watcher of this object's own, which disconnects from
    // the worker under its lock as it goes: a continuation with this object as
    // its context would look at it from the worker, racing its deletion here.
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        emit released();
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), m_release));
}

} // namespace zv
