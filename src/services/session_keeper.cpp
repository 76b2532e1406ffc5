#include "services/session_keeper.h"

#include "services/session_file.h"
#include "utils/log.h"

#include <QMutexLocker>

#include <limits>

namespace zv {

SessionKeeper::SessionKeeper(QString folder, const TimerSource& timers, WriteFile writeFile,
                             QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_timers(timers)
    , m_writeFile(std::move(writeFile))
{
    if (!m_writeFile)
        m_writeFile = [](const QString& where, const SessionState& state, QString* why) {
            return SessionFile::write(where, state, why);
        };
    // One thread: the file sees the writes and the removal in the order queued.
    m_pool.setMaxThreadCount(1);
}

SessionKeeper::~SessionKeeper()
{
    m_window.reset();
    m_freshTimer.reset();
    if (m_waiting && !m_ended)
        post();
    m_pool.waitForDone();
}

void SessionKeeper::update(const SessionState& state)
{
    if (m_ended)
        return;
    m_latest = state;
    changed();
}

void SessionKeeper::writeNow(const SessionState& state, Written written)
{
    if (m_ended) {
        // Told behind the file's removal.
        if (written)
            m_pool.start([this, written = std::move(written)]() mutable {
                tell({std::move(written)}, true);
            });
        return;
    }
    m_latest = state;
    m_waiting = false;
    m_window = m_timers.start(writeInterval, [this] { windowEnded(); });
    post(std::move(written));
}

void SessionKeeper::startedFromRestore()
{
    if (m_ended)
        return;
    m_fresh = true;
    m_restored = true;
    m_freshTimer = m_timers.start(freshLength, [this] {
        m_fresh = false;
        {
            const QMutexLocker lock(&m_mutex);
            m_markDue = true;
        }
        if (m_latest)
            changed();
    });
    if (m_latest)
        changed();
}

void SessionKeeper::changed()
{
    if (m_window) {
        m_waiting = true;
        return;
    }
    send();
}

void SessionKeeper::windowEnded()
{
    m_window.reset();
    if (m_waiting)
        send();
}

void SessionKeeper::send()
{
    m_waiting = false;
    m_window = m_timers.start(writeInterval, [this] { windowEnded(); });
    post();
}

void SessionKeeper::post(Written written)
{
    SessionState state = *m_latest;
    state.freshFromRestore = m_fresh;
    const QMutexLocker lock(&m_mutex);
    m_next = std::move(state);
    if (written)
        m_nextWritten << std::move(written);
    if (m_queued)
        return; // the queued write takes the newest state
    m_queued = true;
    m_pool.start([this] { writeNext(); });
}

void SessionKeeper::writeNext()
{
    std::optional<SessionState> state;
    QList<Written> written;
    {
        const QMutexLocker lock(&m_mutex);
        state = std::exchange(m_next, std::nullopt);
        written = std::exchange(m_nextWritten, {});
        m_queued = false;
    }
    if (!state)
        return; // cancelled by a clean end
    QString why;
    const bool ok = m_writeFile(m_folder, *state, &why);
    tell(std::move(written), ok);
    if (!ok) {
        if (!std::exchange(m_failing, true))
            qCWarning(lcStorage).noquote() << QStringLiteral("SessionKeeper.write xatolik: ") + why;
        return;
    }
    m_failing = false;
    if (state->freshFromRestore)
        return;
    {
        const QMutexLocker lock(&m_mutex);
        if (!std::exchange(m_markDue, false))
            return;
    }
    // The run has lived long enough and its own tabs are on the disk.
    if (!SessionFile::removeRestoredMark(m_folder, &why))
        qCWarning(lcStorage).noquote()
            << QStringLiteral("SessionKeeper.removeRestoredMark xatolik: ") + why;
}

void SessionKeeper::endCleanly()
{
    m_ended = true;
    m_waiting = false;
    m_window.reset();
    m_freshTimer.reset();
    QList<Written> written;
    {
        const QMutexLocker lock(&m_mutex);
        m_next.reset();
        written = std::exchange(m_nextWritten, {});
        m_markDue = false;
    }
    // Behind any write under way, so none can bring the file back. The mark goes
    // last: should the end stop between the two, the next start keeps the mark as
    // a copy rather than reopen tabs the user closed. The states still waiting
    // are told then: the file that could hold them is gone.
    m_pool.start(
        [this, folder = m_folder, restored = m_restored, written = std::move(written)]() mutable {
            QString why;
            if (!SessionFile::remove(folder, &why))
                qCWarning(lcStorage).noquote()
                    << QStringLiteral("SessionKeeper.endCleanly xatolik: ") + why;
            if (restored && !SessionFile::removeRestoredMark(folder, &why))
                qCWarning(lcStorage).noquote()
                    << QStringLiteral("SessionKeeper.endCleanly xatolik: ") + why;
            tell(std::move(written), true);
        });
}

void SessionKeeper::tell(QList<Written> written, bool ok)
{
    for (Written& each : written)
        QMetaObject::invokeMethod(
            this, [each = std::move(each), ok] { each(ok); }, Qt::QueuedConnection);
}

bool SessionKeeper::waitForIdle(std::chrono::milliseconds timeout)
{
    using Ms = std::chrono::milliseconds;
    return m_pool.waitForDone(
        int(std::min<Ms::rep>(timeout.count(), std::numeric_limits<int>::max())));
}

} // namespace zv
