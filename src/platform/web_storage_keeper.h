#pragma once

#include "utils/timer.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <memory>

namespace zv {

// Does the web store's folder work (WebStorageFolders) off the UI thread, one
// piece after the other on a queue of its own, so that a clearing never runs
// beside a cleanup: a cleanup can never take a store that a clearing is making.
class WebStorageKeeper : public QObject {
    Q_OBJECT
public:
    // Runs one piece of folder work; each must run after the one queued before it.
    using Queue = std::function<void(std::function<void()> work)>;
    using Started = std::function<void(const QString& folder, const QString& error)>;
    // A retired store's engine threads may still be flushing to it for a moment.
    static constexpr std::chrono::milliseconds retiredDelay{3000};

    // queue: none means a worker thread of the keeper's own.
    explicit WebStorageKeeper(QString root, const TimerSource& timers = TimerSource::system(),
                              Queue queue = {}, QObject* parent = nullptr);
    // Waits for the work already queued.
    ~WebStorageKeeper() override;

    const QString& root() const { return m_root; }
    // The active store folder, read now.
    QString active() const;

    // A new, empty store with the cookies of `carryCookiesFrom` (when given),
    // made active in place of `replacing`, which is retired in the same step but
    // kept until retire() says no page uses it; `done` gets the new store (or an
    // error) on this object's thread.
    void startFresh(const QString& carryCookiesFrom, const QString& replacing, Started done);
    // No page uses the store in `folder` any more: it goes after retiredDelay.
    void retire(const QString& folder);
    // Deletes the stores retired earlier (left behind by a clearing the app did
    // not outlive), on the queue.
    void removeRetired();

private:
    void enqueue(std::function<void()> work);

    QString m_root;
    // Stores replaced by a clearing whose pages may still use them.
    QStringList m_inUse;
    const TimerSource& m_timers;
    Queue m_queue;
    QThreadPool m_pool;
    std::unique_ptr<OneShotTimer> m_cleanup;
};

} // namespace zv
