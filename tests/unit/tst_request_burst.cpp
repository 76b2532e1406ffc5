/*
 * Checks when RequestBurst says that a request belongs to a burst: from the third one on, if they
 * come close together in time or each soon after the last dialog closed. The tests drive it with a
 * clock moved by hand, so no real time passes. They call arrive() for a request and closed() for
 * the end of its dialog, and look at what arrive() returns.
 */
#include "manual_clock.h"
#include "test_environment.h"

#include "utils/request_burst.h"

#include <QCoreApplication>

using namespace zv;
using namespace std::chrono_literals;

class TestRequestBurst : public QObject {
    Q_OBJECT

private slots:
    // Steps: "ask" (a request arrives; its answer is recorded as "offer" or "-"),
    // "close" (its dialog closes) and a number of milliseconds to let pass.
    void theThirdRequestOfABurstIsOffered_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("answers");
        QTest::newRow("three at once") << "ask close ask close ask"
                                       << "- - offer";
        // Requests at 0, 2000 and 4000 ms: the third is 4 s after the first.
        QTest::newRow("three within 5 s") << "ask 2000 ask 2000 ask"
                                          << "- - offer";
        // Requests at 0, 3000 and 6000 ms, with no dialog closed in between that could link them.
        QTest::newRow("spread over more than 5 s") << "ask 3000 ask 3000 ask"
                                                   << "- - -";
        // Requests at 0, 3050 and 6100 ms are spread over more than 5 s, but each comes 50 ms
        // after a close, and that keeps the chain going.
        QTest::newRow("asked again the moment each closes, answered slowly")
            << "ask 3000 close 50 ask 3000 close 50 ask"
            << "- - offer";
        QTest::newRow("asked again a second after each closes")
            << "ask 3000 close 1000 ask 3000 close 1000 ask"
            << "- - offer";
        // The row above still counts a gap of 1000 ms after the close; here 1500 ms is too long.
        QTest::newRow("asked again well after each closes")
            << "ask 3000 close 1500 ask 3000 close 1500 ask"
            << "- - -";
        // The 4000 ms after the second close start a new chain, so the fourth request is only the
        // second of its own.
        QTest::newRow("a pause breaks the chain")
            << "ask 3000 close 50 ask 3000 close 4000 ask 3000 close 50 ask"
            << "- - - -";
        QTest::newRow("bursts go on once there") << "ask close ask close ask close ask"
                                                 << "- - offer offer";
    }

    void theThirdRequestOfABurstIsOffered()
    {
        QFETCH(QString, steps);
        QFETCH(QString, answers);
        test::ManualClock clock;
        RequestBurst burst(clock);
        QStringList given;
        for (const QString& step : steps.split(u' ')) {
            if (step == QLatin1String("ask"))
                given << (burst.arrive() ? QStringLiteral("offer") : QStringLiteral("-"));
            else if (step == QLatin1String("close"))
                burst.closed();
            else
                clock.advance(std::chrono::milliseconds(step.toInt()));
        }
        QCOMPARE(given.join(u' '), answers);
    }

    void aResetStartsAfresh()
    {
        test::ManualClock clock;
        RequestBurst burst(clock);
        // Two requests come before the reset. Had they still counted, the next one would be the
        // third and be offered; instead three more are needed.
        burst.arrive();
        burst.closed();
        burst.arrive();
        burst.reset();
        QVERIFY(!burst.arrive());
        QVERIFY(!burst.arrive());
        QVERIFY(burst.arrive());
    }

    // Only the monotonic clock counts: a wall clock set back or forth changes nothing.
    void theWallClockDoesNotCount()
    {
        test::ManualClock clock;
        RequestBurst burst(clock);
        burst.arrive();
        // An hour forward and then two hours back leave the wall clock an hour behind its start.
        // advance() is not called, so the three requests still count as simultaneous.
        clock.set(clock.sinceEpoch() + 3600s);
        burst.arrive();
        clock.set(clock.sinceEpoch() - 7200s);
        QVERIFY(burst.arrive());
    }
};

ZV_TEST_MAIN(TestRequestBurst, QCoreApplication)
#include "tst_request_burst.moc"
