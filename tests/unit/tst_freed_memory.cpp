#include "manual_timers.h"
#include "test_environment.h"

#include "platform/freed_memory.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>

using namespace zv;
using namespace zv::test;
using namespace std::chrono_literals;

namespace {

// Counts the releases, and whether one ran on the UI thread.
struct Releases {
    std::atomic<int> count = 0;
    std::atomic<bool> onUiThread = false;
    QThread* const ui = QThread::currentThread();

    FreedMemoryRelease::Release counter()
    {
        return [this] {
            onUiThread = onUiThread || QThread::currentThread() == ui;
            ++count;
        };
    }
};

constexpr auto quiet = FreedMemoryRelease::quietTime;
constexpr auto again = FreedMemoryRelease::secondLook;

} // namespace

class TestFreedMemory : public QObject {
    Q_OBJECT

private slots:
    // Tabs closed one after another give one release, a quiet while after the
    // last of them, then one more later; the UI thread runs neither. The spy is
    // counted, not waited on: a report may have come before a wait would begin.
    void releasesAfterTheLastRequestAndOnceMore_data()
    {
        QTest::addColumn<QList<int>>("requestsAtMs");
        QTest::newRow("one closed tab") << QList<int>{0};
        QTest::newRow("five closed at once") << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("closed one by one") << QList<int>{0, 1500, 3000};
    }

    void releasesAfterTheLastRequestAndOnceMore()
    {
        QFETCH(QList<int>, requestsAtMs);
        ManualTimers timers;
        Releases releases;
        FreedMemoryRelease release(timers, releases.counter());
        QSignalSpy released(&release, &FreedMemoryRelease::released);
        int now = 0;
        for (const int at : std::as_const(requestsAtMs)) {
            timers.advance(std::chrono::milliseconds(at - now));
            now = at;
            release.request();
        }
        timers.advance(quiet - 1ms);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(releases.count.load(), 0);

        timers.advance(1ms);
        QTRY_COMPARE_WITH_TIMEOUT(released.size(), 1, 30000);
        QCOMPARE(releases.count.load(), 1);

        timers.advance(again);
        QTRY_COMPARE_WITH_TIMEOUT(released.size(), 2, 30000);
        QCOMPARE(releases.count.load(), 2);
        // Then nothing, until the next closed tab.
        timers.advance(10 * again);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(releases.count.load(), 2);
        QCOMPARE(timers.live(), 0);
        QVERIFY(!releases.onUiThread);
    }

    // A tab closed before the second look starts the wait afresh.
    void aNewRequestPutsTheSecondLookOff()
    {
        ManualTimers timers;
        Releases releases;
        FreedMemoryRelease release(timers, releases.counter());
        QSignalSpy released(&release, &FreedMemoryRelease::released);
        release.request();
        timers.advance(quiet);
        QTRY_COMPARE_WITH_TIMEOUT(released.size(), 1, 30000);
        timers.advance(again - 1ms);
        release.request();
        timers.advance(quiet - 1ms);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(releases.count.load(), 1);
        timers.advance(1ms);
        QTRY_COMPARE_WITH_TIMEOUT(released.size(), 2, 30000);
        QCOMPARE(releases.count.load(), 2);
    }

    // A release under way when its owner goes ends quietly: the worker's end
    // never looks for the owner (with Qt's assertions on, a continuation whose
    // context went aborts the worker).
    void theOwnerMayGoDuringARelease()
    {
        ManualTimers timers;
        std::atomic<bool> started = false;
        std::atomic<bool> go = false;
        std::atomic<bool> done = false;
        auto* release = new FreedMemoryRelease(timers, [&] {
            started = true;
            while (!go)
                QThread::msleep(1);
            done = true;
        });
        release->request();
        timers.advance(quiet);
        QTRY_VERIFY_WITH_TIMEOUT(started, 30000);
        delete release;
        go = true;
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(done);
        QCoreApplication::processEvents();
    }
};

ZV_TEST_MAIN(TestFreedMemory, QCoreApplication)
#include "tst_freed_memory.moc"
