#include "platform/freed_memory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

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

FreedMemoryRelease::FreedMemoryRelease(QObject* parent, std::chrono::milliseconds wait,
                                       Release release)
    : QObject(parent)
    , m_release(std::move(release))
{
    m_wait.setSingleShot(true);
    m_wait.setInterval(wait);
    connect(&m_wait, &QTimer::timeout, this, &FreedMemoryRelease::start);
}

FreedMemoryRelease::~FreedMemoryRelease() = default;

void FreedMemoryRelease::request()
{
    m_wait.start();
}

void FreedMemoryRelease::start()
{
    // The release keeps nothing of this object, which may go meanwhile: only the
    // UI thread looks through the pointer.
    QThreadPool::globalInstance()->start([release = m_release, self = QPointer(this)]() mutable {
        release();
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [self = std::move(self)] {
                    if (self)
                        emit self->released();
                },
                Qt::QueuedConnection);
    });
}

} // namespace zv
