#include "platform/web_storage_keeper.h"

#include "platform/web_storage_folders.h"

#include <QPointer>

namespace zv {

WebStorageKeeper::WebStorageKeeper(QString root, const TimerSource& timers, Queue queue,
                                   QObject* parent)
    : QObject(parent)
    , m_root(std::move(root))
    , m_timers(timers)
    , m_queue(std::move(queue))
{
    // One thread: the pieces run in the order they were queued.
    m_pool.setMaxThreadCount(1);
}

WebStorageKeeper::~WebStorageKeeper()
{
    m_cleanup.reset();
    m_pool.waitForDone();
}

QString WebStorageKeeper::active() const
{
    return WebStorageFolders(m_root).active();
}

void WebStorageKeeper::enqueue(std::function<void()> work)
{
    if (m_queue)
        m_queue(std::move(work));
    else
        m_pool.start(std::move(work));
}

void WebStorageKeeper::startFresh(const QString& carryCookiesFrom, const QString& replacing,
                                  Started done)
{
    // Marked before the switch is queued, so every cleanup queued after it spares
    // the store until retire().
    if (!replacing.isEmpty())
        m_inUse << replacing;
    const QPointer<WebStorageKeeper> keeper(this);
    enqueue([root = m_root, carryCookiesFrom, replacing, keeper, done = std::move(done)] {
        QString error;
        const QString folder =
            WebStorageFolders(root).startFresh(carryCookiesFrom, replacing, &error);
        if (!keeper)
            return;
        QMetaObject::invokeMethod(
            keeper,
            [keeper, done, folder, error, replacing] {
                if (folder.isEmpty())
                    keeper->m_inUse.removeOne(replacing); // still the active store
                done(folder, error);
            },
            Qt::QueuedConnection);
    });
}

void WebStorageKeeper::retire(const QString& folder)
{
    m_inUse.removeOne(folder);
    enqueue([root = m_root, folder] { WebStorageFolders(root).retire(folder); });
    // A later retirement starts the wait again; the cleanup takes every retired store.
    m_cleanup = m_timers.start(retiredDelay, [this] { removeRetired(); });
}

void WebStorageKeeper::removeRetired()
{
    enqueue([root = m_root, inUse = m_inUse] { WebStorageFolders(root).removeRetired(inUse); });
}

} // namespace zv
