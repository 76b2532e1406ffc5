#include "log_capture.h"
#include "manual_timers.h"
#include "session_states.h"
#include "test_environment.h"

#include "services/session_file.h"
#include "services/session_keeper.h"
#include "services/session_recovery.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>
#include <QThread>

using namespace std::chrono_literals;
using namespace zv;
using namespace zv::test;
using namespace Qt::StringLiterals;

namespace {

constexpr auto patience = 10s; // only ever reached when the keeper is broken

// The keeper's file writes, seen from the worker: which states, on which
// thread (the state is encoded where it is written); a write can be held on its
// way to the disk.
class WatchedDisk {
public:
    SessionKeeper::WriteFile writeFile()
    {
        return [this](const QString& folder, const SessionState& state, QString* why) {
            bool hold = false;
            {
                const QMutexLocker lock(&m_mutex);
                m_threads << QThread::currentThread();
                m_written << state;
                hold = std::exchange(m_holdNext, false);
                if (m_full) {
                    *why = u"No space left on device"_s;
                    return false;
                }
            }
            if (hold) {
                m_inFlight.release();
                m_gate.acquire();
            }
            return SessionFile::write(folder, state, why);
        };
    }

    // The next write stops before the disk until release().
    void holdNext()
    {
        const QMutexLocker lock(&m_mutex);
        m_holdNext = true;
    }
    // Every later write fails.
    void fill()
    {
        const QMutexLocker lock(&m_mutex);
        m_full = true;
    }
    bool waitUntilHeld() { return m_inFlight.tryAcquire(1, int(patience / 1ms)); }
    void release() { m_gate.release(); }

    QList<SessionState> written() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_written;
    }
    QList<QThread*> threads() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_threads;
    }

private:
    mutable QMutex m_mutex;
    QList<SessionState> m_written;
    QList<QThread*> m_threads;
    bool m_holdNext = false;
    bool m_full = false;
    QSemaphore m_inFlight;
    QSemaphore m_gate;
};

// The tab number of a state made by platformTabs(n).
int numberOf(const SessionState& state)
{
    return int(state.tabs.size());
}

SessionState fresh(SessionState state, bool on)
{
    state.freshFromRestore = on;
    return state;
}

} // namespace

class TestSessionKeeper : public QObject {
    Q_OBJECT

private slots:
    // Steps: a number n is an update to platformTabs(n); "+ms" lets time pass.
    // Written: each write as "n@ms", the time it was handed to the worker.
    void changesAreWrittenAtMostOnceASecond_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("written");
        QTest::newRow("one change, at once") << "1 +3000"
                                             << "1@0";
        QTest::newRow("changes within the second, together: the newest") << "1 +300 2 +300 3 +3000"
                                                                         << "1@0 3@1000";
        QTest::newRow("a steady stream, once a second")
            << "1 +400 2 +400 3 +400 4 +400 5 +400 6 +3000"
            << "1@0 3@1000 5@2000 6@3000";
        QTest::newRow("a change after a quiet second, at once") << "1 +1500 2 +1500 3 +3000"
                                                                << "1@0 2@1500 3@3000";
        QTest::newRow("a change as the second ends, at once") << "1 +1000 2 +3000"
                                                              << "1@0 2@1000";
    }

    void changesAreWrittenAtMostOnceASecond()
    {
        QFETCH(QString, steps);
        QFETCH(QString, written);
        QTemporaryDir dir;
        ManualTimers timers;
        WatchedDisk disk;
        SessionKeeper keeper(dir.path(), timers, disk.writeFile());
        int now = 0;
        QStringList seen;
        const auto collect = [&] {
            QVERIFY(keeper.waitForIdle(patience));
            const QList<SessionState> states = disk.written();
            for (auto i = seen.size(); i < states.size(); ++i)
                seen << u"%1@%2"_s.arg(numberOf(states.at(i))).arg(now);
        };
        for (const QString& step : steps.split(u' ')) {
            if (step.startsWith(u'+')) {
                // In steps of 100 ms, so each write is seen at the time it was made.
                for (int left = step.mid(1).toInt(); left > 0; left -= 100) {
                    timers.advance(100ms);
                    now += 100;
                    collect();
                }
            } else {
                keeper.update(platformTabs(step.toInt()));
                collect();
            }
        }
        QCOMPARE(seen.join(u' '), written);
        QCOMPARE(SessionFile::read(dir.path()).state, disk.written().last());
        for (QThread* thread : disk.threads())
            QVERIFY(thread != QThread::currentThread());
    }

    void endCleanlyRemovesTheFile_data()
    {
        QTest::addColumn<bool>("inFlight");     // the first write is on its way to the disk
        QTest::addColumn<bool>("waiting");      // a second change waits for its second
        QTest::addColumn<bool>("queuedBehind"); // its write waits for the worker
        QTest::newRow("the writes done") << false << false << false;
        QTest::newRow("a change waiting for its second") << false << true << false;
        QTest::newRow("a write on its way to the disk") << true << false << false;
        QTest::newRow("a write on its way, the next queued behind it") << true << true << true;
    }

    void endCleanlyRemovesTheFile()
    {
        QFETCH(bool, inFlight);
        QFETCH(bool, waiting);
        QFETCH(bool, queuedBehind);
        QTemporaryDir dir;
        ManualTimers timers;
        WatchedDisk disk;
        SessionKeeper keeper(dir.path(), timers, disk.writeFile());
        if (inFlight)
            disk.holdNext();
        keeper.update(platformTabs(1));
        if (inFlight) {
            QVERIFY(disk.waitUntilHeld());
        } else {
            QVERIFY(keeper.waitForIdle(patience));
            QVERIFY(QFile::exists(SessionFile::path(dir.path())));
        }
        if (waiting)
            keeper.update(platformTabs(2));
        if (queuedBehind)
            timers.advance(SessionKeeper::writeInterval);

        keeper.endCleanly();
        keeper.update(platformTabs(3)); // ignored from now on
        if (inFlight)
            disk.release();
        timers.advance(10s);
        QVERIFY(keeper.waitForIdle(patience));
        QVERIFY(!QFile::exists(SessionFile::path(dir.path())));
        QCOMPARE(disk.written().size(), 1);
        QCOMPARE(timers.live(), 0);
    }

    void updatesNeverWaitForTheDisk()
    {
        QTemporaryDir dir;
        ManualTimers timers;
        WatchedDisk disk;
        SessionKeeper keeper(dir.path(), timers, disk.writeFile());
        disk.holdNext();
        keeper.update(platformTabs(1));
        QVERIFY(disk.waitUntilHeld());
        // The worker is stuck on the disk; the calling thread goes on.
        keeper.update(platformTabs(2));
        timers.advance(SessionKeeper::writeInterval);
        keeper.update(platformTabs(3));
        timers.advance(SessionKeeper::writeInterval);
        disk.release();
        QVERIFY(keeper.waitForIdle(patience));
        // Held behind the slow write, only the newest state was still to be
        // written: the one it replaced was never encoded, and neither was encoded
        // on this thread.
        QCOMPARE(disk.written(), (QList<SessionState>{platformTabs(1), platformTabs(3)}));
        QCOMPARE(disk.threads().size(), 2);
        for (QThread* thread : disk.threads())
            QVERIFY(thread != QThread::currentThread());
    }

    // A state to write now is on the disk when the keeper says so, however soon
    // after another write it comes, and behind one still on its way; a disk
    // that fails says so; after a clean end the file is gone.
    void aStateWrittenNowIsOnTheDiskWhenItSaysSo_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("written");
        QTest::newRow("a quiet keeper") << QString() << true;
        QTest::newRow("within the second of a write") << u"write"_s << true;
        QTest::newRow("behind a write on its way") << u"held"_s << true;
        QTest::newRow("a full disk") << u"full"_s << false;
        QTest::newRow("after a clean end") << u"end"_s << true;
    }

    void aStateWrittenNowIsOnTheDiskWhenItSaysSo()
    {
        QFETCH(QString, before);
        QFETCH(bool, written);
        QTemporaryDir dir;
        ManualTimers timers;
        WatchedDisk disk;
        SessionKeeper keeper(dir.path(), timers, disk.writeFile());
        if (before == u"write") {
            keeper.update(platformTabs(1));
            QVERIFY(keeper.waitForIdle(patience));
        } else if (before == u"held") {
            disk.holdNext();
            keeper.update(platformTabs(1));
            QVERIFY(disk.waitUntilHeld());
        } else if (before == u"full") {
            disk.fill();
        } else if (before == u"end") {
            keeper.update(platformTabs(1));
            keeper.endCleanly();
        }

        std::optional<bool> told;
        std::optional<StoredSession::Kind> onDisk;
        std::optional<SessionState> stateOnDisk;
        keeper.writeNow(platformTabs(2), [&](bool ok) {
            told = ok;
            const StoredSession stored = SessionFile::read(dir.path());
            onDisk = stored.kind;
            stateOnDisk = stored.state;
        });
        QVERIFY(!told); // never from within the call
        if (before == u"held") {
            QVERIFY(!QTest::qWaitFor([&] { return told.has_value(); }, 200));
            disk.release();
        }
        // No timer moves: the state does not wait for the rest of the second.
        QTRY_VERIFY(told);
        QCOMPARE(*told, written);
        if (before == u"end") {
            QCOMPARE(*onDisk, StoredSession::Kind::NoFile);
        } else if (written) {
            QCOMPARE(*onDisk, StoredSession::Kind::Found);
            QCOMPARE(*stateOnDisk, platformTabs(2));
        } else {
            QCOMPARE(*onDisk, StoredSession::Kind::NoFile);
        }
        QVERIFY(keeper.waitForIdle(patience));
    }

    void theEndOfTheKeeperWritesWhatWaits()
    {
        QTemporaryDir dir;
        ManualTimers timers;
        {
            SessionKeeper keeper(dir.path(), timers);
            keeper.update(platformTabs(1));
            keeper.update(platformTabs(2));
        }
        QCOMPARE(SessionFile::read(dir.path()).state, platformTabs(2));
    }

    // A restored run that dies within 30 s must not be restored again; one that
    // lives longer is restored as usual.
    void aRestoredRunIsFreshForItsFirstThirtySeconds()
    {
        QTemporaryDir dir;
        ManualTimers timers;
        WatchedDisk disk;
        SessionKeeper keeper(dir.path(), timers, disk.writeFile());
        const auto decisionNow = [&] {
            return SessionRecovery::decide(SessionFile::read(dir.path()), false, false);
        };

        keeper.startedFromRestore();
        keeper.update(platformTabs(1));
        QVERIFY(keeper.waitForIdle(patience));
        timers.advance(10s);
        keeper.update(platformTabs(2));
        timers.advance(SessionKeeper::freshLength - 10s - 1ms);
        QVERIFY(keeper.waitForIdle(patience));
        QCOMPARE(disk.written(),
                 (QList<SessionState>{fresh(platformTabs(1), true), fresh(platformTabs(2), true)}));
        const auto early = decisionNow();
        QVERIFY(early.setAside && !early.restore);

        timers.advance(1ms);
        QVERIFY(keeper.waitForIdle(patience));
        QCOMPARE(disk.written().size(), 3);
        QCOMPARE(disk.written().last(), platformTabs(2));
        QCOMPARE(decisionNow().restore, platformTabs(2));

        timers.advance(SessionKeeper::writeInterval);
        keeper.update(platformTabs(3));
        QVERIFY(keeper.waitForIdle(patience));
        QCOMPARE(disk.written().last(), platformTabs(3));
    }

    // Steps: "restored" is startedFromRestore(), a number n an update to
    // platformTabs(n), "+s" lets s seconds pass, "full" makes every later write
    // fail, "end" is a clean end. The mark of the restore is there before.
    void theMarkOfARestoreGoes_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("marked");  // the mark is there at the end
        QTest::addColumn<QString>("file"); // "none", or n tabs, "*" when fresh
        QTest::newRow("within the first 30 s, it stays") << "restored 1 +29" << true << "1*";
        QTest::newRow("after 30 s, with the tabs on the disk") << "restored 1 +30" << false << "1";
        QTest::newRow("after 30 s with nothing written, it waits for a write")
            << "restored +40" << true << "none";
        QTest::newRow("the first write after 30 s takes it") << "restored +40 2" << false << "2";
        QTest::newRow("writes failing after 30 s: it stays, the only copy")
            << "restored 1 +20 full 2 +20" << true << "1*";
        QTest::newRow("a clean end within 30 s") << "restored 1 +10 end" << false << "none";
        QTest::newRow("a clean end after 30 s") << "restored 1 +40 end" << false << "none";
        QTest::newRow("a run not restored leaves a mark alone") << "1 +40 end" << true << "none";
    }

    void theMarkOfARestoreGoes()
    {
        QFETCH(QString, steps);
        QFETCH(bool, marked);
        QFETCH(QString, file);
        QTemporaryDir dir;
        QVERIFY(SessionFile::write(dir.path(), platformTabs(7)));
        QVERIFY(SessionFile::markRestored(dir.path()));
        ManualTimers timers;
        WatchedDisk disk;
        LogCapture log;
        SessionKeeper keeper(dir.path(), timers, disk.writeFile());
        for (const QString& step : steps.split(u' ')) {
            if (step == u"restored")
                keeper.startedFromRestore();
            else if (step == u"full")
                disk.fill();
            else if (step == u"end")
                keeper.endCleanly();
            else if (step.startsWith(u'+'))
                timers.advance(std::chrono::seconds(step.mid(1).toInt()));
            else
                keeper.update(platformTabs(step.toInt()));
            QVERIFY(keeper.waitForIdle(patience));
        }
        QCOMPARE(SessionFile::exists(dir.path(), SessionFile::restoredSuffix), marked);
        const StoredSession stored = SessionFile::read(dir.path());
        const QString left = stored.kind == StoredSession::Kind::Found
                                 ? QString::number(stored.state.tabs.size())
                                       + (stored.state.freshFromRestore ? u"*"_s : QString())
                                 : u"none"_s;
        QCOMPARE(left, file);
    }

    void aFailingDiskIsLoggedOnce()
    {
        QTemporaryDir dir;
        const QString notAFolder = dir.path() + u"/file"_s;
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ManualTimers timers;
        LogCapture log;
        SessionKeeper keeper(notAFolder, timers);
        for (int i = 1; i <= 3; ++i) {
            keeper.update(platformTabs(i));
            timers.advance(SessionKeeper::writeInterval);
        }
        QVERIFY(keeper.waitForIdle(patience));
        QCOMPARE(log.count(u"SessionKeeper.write xatolik: "_s), 1);
    }
};

ZV_TEST_MAIN(TestSessionKeeper, QCoreApplication)
#include "tst_session_keeper.moc"
