#include "test_environment.h"

#include "platform/freed_memory.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>

using namespace zv;
using namespace std::chrono_literals;

class TestFreedMemory : public QObject {
    Q_OBJECT

private slots:
    // Tabs closed together give one release, after the last of them, and the
    // UI thread never runs it.
    void oneReleaseAfterTheLastRequestOffTheUiThread_data()
    {
        QTest::addColumn<int>("requests");
        QTest::newRow("one closed tab") << 1;
        QTest::newRow("five closed at once") << 5;
    }

    void oneReleaseAfterTheLastRequestOffTheUiThread()
    {
        QFETCH(int, requests);
        std::atomic<int> releases = 0;
        std::atomic<bool> onUiThread = false;
        QThread* const ui = QThread::currentThread();
        FreedMemoryRelease release(nullptr, 20ms, [&] {
            onUiThread = onUiThread || QThread::currentThread() == ui;
            ++releases;
        });
        QSignalSpy released(&release, &FreedMemoryRelease::released);
        for (int i = 0; i < requests; ++i)
            release.request();
        QCOMPARE(releases.load(), 0);
        QVERIFY(released.wait(5000));
        // Nothing more follows.
        QTest::qWait(100);
        QCOMPARE(releases.load(), 1);
        QCOMPARE(released.count(), 1);
        QVERIFY(!onUiThread);
    }

    // A release under way when its owner goes ends quietly.
    void theOwnerMayGoDuringARelease()
    {
        std::atomic<bool> go = false;
        std::atomic<bool> done = false;
        auto* release = new FreedMemoryRelease(nullptr, 1ms, [&] {
            while (!go)
                QThread::msleep(1);
            done = true;
        });
        release->request();
        QTest::qWait(50);
        delete release;
        go = true;
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(done);
        QCoreApplication::processEvents();
    }
};

ZV_TEST_MAIN(TestFreedMemory, QCoreApplication)
#include "tst_freed_memory.moc"
