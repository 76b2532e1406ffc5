/*
 * Checks that one app at a time holds a runtime folder and that later launches hand it their link
 * through a local socket. The holder claims a lock and listens; a sender writes a line with a
 * deadline, and the holder either answers with one byte and emits messageReceived, or closes the
 * connection without an answer. Both ends live in this process, so a send that should be answered
 * runs in another thread while the main thread's event loop serves the holder. Where no answer is
 * wanted, send is called on the main thread, which keeps that loop from running.
 */
#include "log_capture.h"
#include "manual_clock.h"
#include "manual_timers.h"
#include "test_environment.h"

#include "platform/launch_hand_over.h"
#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent>

using namespace zv;
using namespace std::chrono_literals;

// Makes the enums usable as test data columns. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(zv::LaunchHandOver::Outcome)
Q_DECLARE_METATYPE(zv::SingleInstance::HandOver)

namespace {

// As the second argument of send it is the text that goes out in place of a link too long to take;
// as the first, it stands for a launch that has no link.
const QString raise = QStringLiteral("raise");

// A raw client, as any program of the same user could be.
std::unique_ptr<QLocalSocket> connectTo(const SingleInstance& instance)
{
    // Works without the holder's event loop, since the system completes a connection to a
    // listening local socket by itself. Gives null if that takes longer than a second, so test the
    // result before using it.
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(instance.socketPath());
    if (!socket->waitForConnected(1000))
        return nullptr;
    return socket;
}

// A launch in a thread of its own, as in a process of its own: one that becomes
// the app keeps its instance and answers later launches from its event loop
// until told to quit.
class LaunchThread final : public QThread {
public:
    explicit LaunchThread(QString folder, QString link)
        : m_folder(std::move(folder))
        , m_link(std::move(link))
    {
    }
    // Stopping belongs here and not in the base class: run() uses the members below, which are
    // gone by the time QThread's destructor runs, and destroying a QThread that is still running
    // aborts the program.
    ~LaunchThread() override
    {
        quit();
        wait();
    }

    // Needs no lock: the link is const and set before the thread starts.
    QString link() const { return m_link; }
    // None while the launch has not yet come to anything.
    std::optional<LaunchHandOver> outcome() const
    {
        // The launch thread writes this while the test thread polls it, so a copy is taken under
        // the lock.
        const QMutexLocker lock(&m_mutex);
        return m_outcome;
    }
    QStringList received() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_received;
    }

protected:
    void run() override
    {
        // Created inside run() so that it belongs to this thread and its socket is served by the
        // exec() below. A member would belong to the thread that created the LaunchThread.
        SingleInstance instance(m_folder);
        // Connected before the claim, so that a message arriving soon after it is not missed. With
        // the instance as context the lambda runs in this thread, and the lock is for received(),
        // which the test thread calls.
        connect(&instance, &SingleInstance::messageReceived, &instance,
                [this](const QString& message) {
                    const QMutexLocker lock(&m_mutex);
                    m_received << message;
                });
        const LaunchHandOver outcome = claimOrHandOver(instance, m_link, raise, 5s, 20s);
        {
            // The scope lets go of the mutex before exec(); held through the event loop, it would
            // block outcome() and received() until the thread ends.
            const QMutexLocker lock(&m_mutex);
            m_outcome = outcome;
        }
        // A launch that handed over or gave up returns at once, and its instance goes with it. The
        // one that became the app has to keep both its lock and its event loop.
        if (outcome.outcome == LaunchHandOver::Outcome::BecomeTheApp)
            exec();
    }

private:
    const QString m_folder;
    const QString m_link;
    // Mutable so that the const getters can lock it.
    mutable QMutex m_mutex;
    std::optional<LaunchHandOver> m_outcome;
    QStringList m_received;
};

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void theFirstClaimsAndLaterOnesHandOverTheirLine()
    {
        // Declared before the instances, so it is destroyed after them and the folder outlasts the
        // lock and socket inside it.
        QTemporaryDir folder;
        SingleInstance first(folder.path());
        QCOMPARE(first.claim(), SingleInstance::Claim::Ours);
        QSignalSpy received(&first, &SingleInstance::messageReceived);

        SingleInstance second(folder.path());
        QCOMPARE(second.claim(), SingleInstance::Claim::Taken);
        // The sender's wait for the answer needs the running app's event loop.
        const auto result = QtConcurrent::run([&second] {
            return second.send(QStringLiteral("https://zarvona.test/a?b=1"), raise, 900ms);
        });
        // QTRY_VERIFY runs the event loop while it waits, and that is what lets the first instance
        // accept, read and answer. Asking for result() straight away would block the loop, and the
        // send would run out of time.
        QTRY_VERIFY(result.isFinished());
        QCOMPARE(result.result(), SingleInstance::HandOver::Delivered);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("https://zarvona.test/a?b=1"));
        // Only its owner may use the socket.
        QCOMPARE(
            QFile::permissions(first.socketPath())
                & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
            QFile::Permissions());
    }

    void aMessageInPiecesArrivesWhole()
    {
        QTemporaryDir folder;
        SingleInstance instance(folder.path());
        QCOMPARE(instance.claim(), SingleInstance::Claim::Ours);
        QSignalSpy received(&instance, &SingleInstance::messageReceived);
        auto client = connectTo(instance);
        QVERIFY(client);
        // No line end yet, so the holder has to keep this part until the rest comes. Passing on
        // what each read brings would give two broken links.
        client->write("https://hamkor.zar");
        client->flush();
        // Lets the holder read the first piece on its own; without the pause both could arrive in
        // one read and the test would show nothing.
        QTest::qWait(100);
        client->write("vona.test/\n");
        client->flush();
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("https://hamkor.zarvona.test/"));
        // Taken, and the sender is told so (a line without a deadline, as the
        // previous version sends it, gets that version's answer).
        QTRY_COMPARE(client->bytesAvailable(), 1);
        QCOMPARE(client->read(1), QByteArray(1, SingleInstance::plainAcknowledgement));
    }

    // What the app does with a message depends on the deadline it carries, read
    // on the clock both processes share.
    void aMessageIsTakenOnlyBeforeItsDeadline_data()
    {
        QTest::addColumn<int>("deadlineFromNowMs");
        QTest::addColumn<bool>("taken");
        QTest::newRow("ahead") << 300 << true;
        // The deadline itself still counts: 0 ms from now is taken, 1 ms past is not.
        QTest::newRow("now") << 0 << true;
        QTest::newRow("passed") << -1 << false;
        QTest::newRow("long passed") << -60000 << false;
    }

    void aMessageIsTakenOnlyBeforeItsDeadline()
    {
        QFETCH(int, deadlineFromNowMs);
        QFETCH(bool, taken);
        QTemporaryDir folder;
        // Declared before the instance that uses it, so that it is destroyed later.
        test::ManualClock clock;
        SingleInstance instance(folder.path());
        instance.setClock(clock);
        QCOMPARE(instance.claim(), SingleInstance::Claim::Ours);
        QSignalSpy received(&instance, &SingleInstance::messageReceived);
        test::LogCapture log;
        auto client = connectTo(instance);
        QVERIFY(client);
        // The deadline is an absolute reading of the monotonic clock, not a duration. The manual
        // clock stands still, so the rows for 0 and -1 ms stay exact however slowly the machine
        // runs.
        const qint64 until = clock.monotonic().count() + deadlineFromNowMs;
        // The form of a line with a deadline: the tag, the number, a space, the text and a line
        // end.
        client->write(SingleInstance::deadlineTag + QByteArray::number(until)
                      + " https://zarvona.test/vaqtli\n");
        client->flush();
        if (taken) {
            QTRY_COMPARE(received.size(), 1);
            QCOMPARE(received.at(0).at(0).toString(),
                     QStringLiteral("https://zarvona.test/vaqtli"));
            QTRY_COMPARE(client->bytesAvailable(), 1);
            // Not the byte that a line without a deadline gets. The difference lets a sender see
            // that the deadline was understood.
            QCOMPARE(client->read(1), QByteArray(1, SingleInstance::acknowledgement));
        } else {
            // Closing without a byte is the refusal: the sender then knows its message was not
            // taken and can say so.
            QTRY_COMPARE(client->state(), QLocalSocket::UnconnectedState);
            QCOMPARE(client->bytesAvailable(), 0);
            QCOMPARE(received.size(), 0);
            QCOMPARE(log.count(QStringLiteral("SingleInstance: a message arrived after")), 1);
        }
    }

    void malformedDeadlinesAreDropped_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("no number") << QByteArray("zv-until https://zarvona.test/\n");
        // The number is valid here, but nothing follows it, and an empty message must not be
        // passed on.
        QTest::newRow("no text") << QByteArray("zv-until 99999999999999\n");
        QTest::newRow("letters") << QByteArray("zv-until 12ab https://zarvona.test/\n");
        // Forty digits do not fit in 64 bits. The number must be refused, not wrapped or cut to
        // some deadline that happens to lie ahead.
        QTest::newRow("too long a number")
            << QByteArray("zv-until " + QByteArray(40, '9') + " https://zarvona.test/\n");
    }

    void malformedDeadlinesAreDropped()
    {
        QFETCH(QByteArray, line);
        QTemporaryDir folder;
        SingleInstance instance(folder.path());
        QCOMPARE(instance.claim(), SingleInstance::Claim::Ours);
        QSignalSpy received(&instance, &SingleInstance::messageReceived);
        auto client = connectTo(instance);
        QVERIFY(client);
        client->write(line);
        client->flush();
        // A bad deadline ends the connection; the line is not passed on as plain text with the tag
        // still in it.
        QTRY_COMPARE(client->state(), QLocalSocket::UnconnectedState);
        QCOMPARE(client->bytesAvailable(), 0);
        QCOMPARE(received.size(), 0);
    }

    // A running app of the previous version answers every line, and opens only
    // a plain one: it is sent the plain line, and only its answer to that counts.
    void aRunningAppOfThePreviousVersionGetsThePlainLine()
    {
        QTemporaryDir folder;
        // Does not claim: it supplies the socket path here and is the sender below, while the
        // plain server plays the running app.
        SingleInstance later(folder.path());
        QLocalServer previous;
        QVERIFY(previous.listen(later.socketPath()));
        QStringList lines;
        connect(&previous, &QLocalServer::newConnection, this, [&] {
            QLocalSocket* socket = previous.nextPendingConnection();
            connect(socket, &QLocalSocket::readyRead, socket, [&lines, socket] {
                // readyRead may come with half a line; returning leaves the data in the buffer
                // until the next signal.
                if (!socket->canReadLine())
                    return;
                lines << QString::fromUtf8(socket->readLine().chopped(1));
                // Answers the tagged line in the same way as the plain one. A sender that took
                // this byte as success after the first line would report a link as delivered that
                // this app never opened.
                socket->write(QByteArray(1, SingleInstance::plainAcknowledgement));
                // Hanging up after one answer means that the plain line has to come over a new
                // connection, which newConnection picks up.
                socket->disconnectFromServer();
            });
        });
        const auto result = QtConcurrent::run([&later] {
            return later.send(QStringLiteral("https://zarvona.test/eski"), raise, 900ms);
        });
        QTRY_VERIFY(result.isFinished());
        QCOMPARE(result.result(), SingleInstance::HandOver::Delivered);
        // Two lines for one send: the tagged one first, then the bare link once the plain answer
        // has shown what kind of app is running.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).startsWith(QString::fromLatin1(SingleInstance::deadlineTag)));
        QCOMPARE(lines.at(1), QStringLiteral("https://zarvona.test/eski"));
    }

    void oversizedSlowAndFloodingClientsAreDropped()
    {
        QTemporaryDir folder;
        test::ManualTimers timers;
        // With manual timers the limit on a sender's time runs out when the test says so, and not
        // on a slow machine's own schedule.
        SingleInstance instance(folder.path(), timers);
        QCOMPARE(instance.claim(), SingleInstance::Claim::Ours);
        QSignalSpy received(&instance, &SingleInstance::messageReceived);

        auto oversized = connectTo(instance);
        // The line end is there, so the message is complete and is refused for its length alone.
        oversized->write(QByteArray(SingleInstance::maxMessage + 100, 'a') + '\n');
        oversized->flush();
        QTRY_COMPARE(oversized->state(), QLocalSocket::UnconnectedState);
        QCOMPARE(oversized->bytesAvailable(), 0); // dropped unanswered

        // Sends no line end and so stays unfinished, which is the state that messageTimeout
        // limits.
        auto slow = connectTo(instance);
        slow->write("https://zarvona.test/");
        slow->flush();

        // Kept in a vector so that the connections stay open; the clients send nothing at all.
        std::vector<std::unique_ptr<QLocalSocket>> flood;
        for (int i = 0; i < 40; ++i) {
            auto client = std::make_unique<QLocalSocket>();
            client->connectToServer(instance.socketPath());
            flood.push_back(std::move(client));
        }
        // The event loop keeps running through it all, and the slow sender is
        // dropped once its time is up.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start(50);
        // Two ticks of a real 50 ms timer show that the loop is not stuck in a blocking read. The
        // slow client must still be connected after them, because the manual time has not moved.
        QTRY_VERIFY(ticks > 1);
        QCOMPARE(slow->state(), QLocalSocket::ConnectedState);
        timers.advance(SingleInstance::messageTimeout);
        QTRY_COMPARE(slow->state(), QLocalSocket::UnconnectedState);
        QCOMPARE(received.size(), 0);

        // Once they are gone, a proper message gets through.
        flood.clear();
        // Connections accepted after the first advance began their time later, so a second one
        // runs that out too and clears what the flood left behind.
        timers.advance(SingleInstance::messageTimeout);
        SingleInstance later(folder.path());
        const auto result =
            QtConcurrent::run([&later] { return later.send(raise, raise, 2000ms); });
        QTRY_VERIFY(result.isFinished());
        QCOMPARE(result.result(), SingleInstance::HandOver::Delivered);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toString(), raise);
    }

    void aLinkTooLongToTakeBringsTheWindowAndSaysSo()
    {
        QTemporaryDir folder;
        SingleInstance instance(folder.path());
        QCOMPARE(instance.claim(), SingleInstance::Claim::Ours);
        QSignalSpy received(&instance, &SingleInstance::messageReceived);
        // The prefix of 24 characters comes on top of maxMessage, so the link is over the limit
        // whatever is added around it.
        const QString link =
            QStringLiteral("https://zarvona.test/?q=") + QString(SingleInstance::maxMessage, u'x');
        SingleInstance later(folder.path());
        const auto result =
            QtConcurrent::run([&later, link] { return later.send(link, raise, 900ms); });
        QTRY_VERIFY(result.isFinished());
        // TooLong means that the link was not passed on, although the running app did get a
        // message, namely the fallback text checked below.
        QCOMPARE(result.result(), SingleInstance::HandOver::TooLong);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toString(), raise);
    }

    void aRunningAppThatTakesNothingIsNoDelivery()
    {
        QTemporaryDir folder;
        SingleInstance stuck(folder.path());
        QCOMPARE(stuck.claim(), SingleInstance::Claim::Ours);
        QSignalSpy received(&stuck, &SingleInstance::messageReceived);
        // Its socket listens, but its event loop does not run while this waits.
        QElapsedTimer timer;
        timer.start();
        // Runs on the main thread on purpose. The connection succeeds, as the system queues it,
        // but nobody reads the line before the 400 ms are over.
        QCOMPARE(SingleInstance(folder.path()).send(raise, raise, 400ms),
                 SingleInstance::HandOver::NoAnswer);
        // The bound lies well above 400 ms to allow for a loaded machine, but still shows that the
        // wait does end.
        QVERIFY(timer.elapsed() < 2000);
        // What it reads once it runs again came too late: the sender has told its
        // user that it was not delivered, so it is dropped.
        QTest::qWait(200);
        // During the 200 ms the holder reads the waiting line, finds its deadline passed and drops
        // it.
        QCOMPARE(received.size(), 0);
    }

    void aLaterLaunchWaitsForAClosingAppAndTakesItsPlace()
    {
        QTemporaryDir folder;
        // Held by pointer so that the test can choose the moment at which its lock is released.
        auto closing = std::make_unique<SingleInstance>(folder.path());
        QCOMPARE(closing->claim(), SingleInstance::Claim::Ours);
        SingleInstance later(folder.path());
        QVERIFY(!later.holderIsClosing());
        // As QCoreApplication::exec() does once its loop has ended.
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
        // A closing holder can be recognised from outside while it still has the lock. That state
        // tells a later launch to wait for the place and not to give up.
        QVERIFY(later.holderIsClosing());
        QCOMPARE(later.send(raise, raise, 900ms), SingleInstance::HandOver::NoAnswer);

        // claimOnceClosed blocks for up to 5 s, so it runs in another thread while this one checks
        // that it is waiting and then releases the lock.
        const auto claimed = QtConcurrent::run([&later] { return later.claimOnceClosed(5s); });
        QTest::qWait(300);
        QVERIFY(!claimed.isFinished()); // still waiting for the closing app
        closing.reset();                // the process ends, and the kernel lets go of the lock
        QTRY_VERIFY(claimed.isFinished());
        QCOMPARE(claimed.result(), SingleInstance::Claim::Ours);
    }

    // Opening what a message asks for (a first tab makes its engine page) may
    // outlast the sender's wait on a busy machine: the sender is answered first,
    // by the deadline alone, so it never says it failed when the app goes on to
    // open its link.
    void theSenderIsAnsweredBeforeTheAppActsOnItsMessage()
    {
        // The wait given to the sender; the handler below sleeps 500 ms longer, so 2500 ms in all.
        const std::chrono::milliseconds timeout = 2000ms;
        QTemporaryDir folder;
        // Two clocks that read alike, as the machine's monotonic clock does for
        // the two processes; only the app's moves.
        test::ManualClock appClock;
        // Stands still, so the sender works out its deadline from the reading that the app's clock
        // has before the handler moves it.
        test::ManualClock senderClock;
        SingleInstance app(folder.path());
        app.setClock(appClock);
        QCOMPARE(app.claim(), SingleInstance::Claim::Ours);
        QSignalSpy received(&app, &SingleInstance::messageReceived);
        // The handler blocks the main thread, and with it the event loop. The answer must
        // therefore have left the process before messageReceived is emitted: one merely queued for
        // the loop would go out after 2500 ms, when the sender has given up after 2000.
        connect(&app, &SingleInstance::messageReceived, this, [&appClock, timeout] {
            // The work ends after the sender has stopped waiting, and after the
            // message's deadline.
            QThread::msleep(ulong((timeout + 500ms).count()));
            // Moves the app's clock to the end of the sender's wait, so a deadline checked only
            // after the handler would be judged on the later time.
            appClock.advance(timeout);
        });

        SingleInstance later(folder.path());
        later.setClock(senderClock);
        const auto result = QtConcurrent::run([&later, timeout] {
            return later.send(QStringLiteral("https://zarvona.test/sekin"), raise, timeout);
        });
        // The wait is generous because the main thread itself sleeps 2.5 s inside it.
        QTRY_VERIFY_WITH_TIMEOUT(result.isFinished(), 20000);
        QCOMPARE(result.result(), SingleInstance::HandOver::Delivered);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("https://zarvona.test/sekin"));
    }

    // Two launches wait for the same closing app: whichever takes its place first
    // is the app, and the other hands its link to it.
    void launchesThatWaitedForAClosingAppEndInOneAppWithBothLinks()
    {
        QTemporaryDir folder;
        LaunchThread first(folder.path(), QStringLiteral("https://zarvona.test/bir"));
        LaunchThread second(folder.path(), QStringLiteral("https://zarvona.test/ikki"));
        // Declared after the two threads and so destroyed before them. If a check fails and the
        // test returns early, the lock is released first, and the launches need not wait out their
        // time while the thread destructors wait for them.
        auto closing = std::make_unique<SingleInstance>(folder.path());
        QCOMPARE(closing->claim(), SingleInstance::Claim::Ours);
        // As QCoreApplication::exec() does once its loop has ended.
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
        // Started once the holder is marked as closing; a launch that finds a holder which is not
        // closing does not wait for its place.
        first.start();
        second.start();
        QTest::qWait(500);
        QVERIFY(!first.outcome()); // both still waiting for the closing app
        QVERIFY(!second.outcome());
        closing.reset(); // the process ends, and the kernel lets go of the lock

        QTRY_VERIFY_WITH_TIMEOUT(first.outcome() && second.outcome(), 30000);
        // Either launch may get the lock first, so the test asks which one did and requires the
        // matching outcome of the other.
        const bool firstIsTheApp =
            first.outcome()->outcome == LaunchHandOver::Outcome::BecomeTheApp;
        const LaunchThread& app = firstIsTheApp ? first : second;
        const LaunchThread& other = firstIsTheApp ? second : first;
        QCOMPARE(app.outcome()->outcome, LaunchHandOver::Outcome::BecomeTheApp);
        QCOMPARE(other.outcome()->outcome, LaunchHandOver::Outcome::HandedOver);
        // The loser has to send its link to an app that has only just claimed the folder, in
        // another thread with an event loop of its own.
        QCOMPARE(other.outcome()->result, SingleInstance::HandOver::Delivered);
        // The sender is answered before the app acts on its message.
        QTRY_COMPARE_WITH_TIMEOUT(app.received(), QStringList{other.link()}, 10000);
    }

    // What a launch comes to when no running app takes its link.
    void aLaunchThatNoAppAnswers_data()
    {
        QTest::addColumn<QString>("holder"); // what holds the lock as the launch starts
        QTest::addColumn<LaunchHandOver::Outcome>("outcome");
        QTest::addColumn<SingleInstance::HandOver>("result");
        // NoAnswer goes with this outcome as well, since nothing was sent, so the result says
        // something about a delivery only when the outcome is HandedOver.
        QTest::newRow("nobody: it becomes the app")
            << QStringLiteral("none") << LaunchHandOver::Outcome::BecomeTheApp
            << SingleInstance::HandOver::NoAnswer;
        QTest::newRow("an app that takes nothing")
            << QStringLiteral("stuck") << LaunchHandOver::Outcome::HandedOver
            << SingleInstance::HandOver::NoAnswer;
        QTest::newRow("a closing app that does not close in time")
            << QStringLiteral("closing") << LaunchHandOver::Outcome::ClosingAppStayed
            << SingleInstance::HandOver::NoAnswer;
    }

    void aLaunchThatNoAppAnswers()
    {
        QFETCH(QString, holder);
        QFETCH(LaunchHandOver::Outcome, outcome);
        QFETCH(SingleInstance::HandOver, result);
        QTemporaryDir folder;
        SingleInstance running(folder.path());
        // For the row with no holder this instance never claims, and the launch finds the folder
        // free.
        if (holder != QLatin1String("none"))
            QCOMPARE(running.claim(), SingleInstance::Claim::Ours);
        if (holder == QLatin1String("closing"))
            QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
        QSignalSpy received(&running, &SingleInstance::messageReceived);

        // The running app's event loop does not run while this waits.
        SingleInstance launch(folder.path());
        // Called on the main thread, so a holder that is still listening cannot answer within the
        // 300 ms.
        const LaunchHandOver came = claimOrHandOver(launch, raise, raise, 300ms, 300ms);
        QCOMPARE(came.outcome, outcome);
        QCOMPARE(came.result, result);
        // The lock is held in each row, by the launch itself if it became the app and otherwise
        // still by the first instance, so a failed hand-over has not taken the place from its
        // holder.
        QCOMPARE(SingleInstance(folder.path()).claim(), SingleInstance::Claim::Taken);
        QTest::qWait(200);
        // The event loop has run again by now, and a message left over from the launch must not be
        // acted on late.
        QCOMPARE(received.size(), 0);
    }

    void aLaterLaunchDoesNotWaitForAnAppThatIsNotClosing()
    {
        QTemporaryDir folder;
        SingleInstance stuck(folder.path());
        QCOMPARE(stuck.claim(), SingleInstance::Claim::Ours);
        QElapsedTimer timer;
        timer.start();
        // The 5 s are for a closing holder; with any other the answer Taken comes without waiting,
        // which the bound of one second checks.
        QCOMPARE(SingleInstance(folder.path()).claimOnceClosed(5s), SingleInstance::Claim::Taken);
        QVERIFY(timer.elapsed() < 1000);
    }

    void aLockHeldUntilExitOutlivesItsObject()
    {
        QTemporaryDir folder;
        {
            SingleInstance instance(folder.path());
            QCOMPARE(instance.claim(), SingleInstance::Claim::Ours);
            // From here the lock no longer depends on the object. The scope ends and destroys the
            // instance, yet the folder stays taken for the rest of the process.
            instance.holdLockUntilExit();
        }
        QCOMPARE(SingleInstance(folder.path()).claim(), SingleInstance::Claim::Taken);
    }

    void theSocketClosesWhenTheEventLoopEnds()
    {
        QTemporaryDir folder;
        SingleInstance instance(folder.path());
        QCOMPARE(instance.claim(), SingleInstance::Claim::Ours);
        QVERIFY(QFile::exists(instance.socketPath()));
        // As QCoreApplication::exec() does once its loop has ended.
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
        // The socket file goes when the loop ends, although the instance still exists. A later
        // launch then finds nothing to connect to, and does not wait on an app that can no longer
        // answer.
        QVERIFY(!QFile::exists(instance.socketPath()));
        QCOMPARE(SingleInstance(folder.path()).send(raise, raise, 200ms),
                 SingleInstance::HandOver::NoAnswer);
    }

    void aLockNoLiveProcessHoldsIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Process id, application name and host name, a line each. The host is this machine's, so
        // the id refers to a process that can be looked up here.
        QTest::newRow("a process that no longer runs")
            << QByteArray("999999\n" + QCoreApplication::applicationName().toUtf8() + '\n'
                          + QHostInfo::localHostName().toUtf8() + '\n');
        QTest::newRow("empty, as a full disk leaves it") << QByteArray();
        // The length is given because the data begins with a zero byte: three odd bytes and the
        // seven letters make 10, while a constructor that looked for the end of the string would
        // yield nothing.
        QTest::newRow("garbage, as a crash leaves it") << QByteArray("\0\xff\x13garbage", 10);
    }

    void aLockNoLiveProcessHoldsIsTakenOver()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir folder;
        QFile lock(folder.path() + QStringLiteral("/zarvona-uz.lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(content);
        lock.close();
        // A plain file in the socket's place stands for what a crash leaves behind; claim has to
        // clear it away, as listening on a path that already exists fails.
        QFile socket(folder.path() + QStringLiteral("/zarvona-uz.socket"));
        QVERIFY(socket.open(QIODevice::WriteOnly));
        socket.close();

        SingleInstance instance(folder.path());
        QCOMPARE(instance.claim(), SingleInstance::Claim::Ours);
        QSignalSpy received(&instance, &SingleInstance::messageReceived);
        SingleInstance later(folder.path());
        QCOMPARE(later.claim(), SingleInstance::Claim::Taken);
        const auto result = QtConcurrent::run([&later] { return later.send(raise, raise, 900ms); });
        QTRY_VERIFY(result.isFinished());
        // A delivered message shows that the new holder really listens on that path and did not
        // merely get the lock.
        QCOMPARE(result.result(), SingleInstance::HandOver::Delivered);
    }

    void withoutAPrivateFolderTheAppRunsUnguarded_data()
    {
        QTest::addColumn<QString>("runtime"); // what XDG_RUNTIME_DIR says; "-" unset
        QTest::addColumn<QFile::Permissions>("permissions");
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        // The permissions matter only to the row with the shared folder; the others just fill the
        // column.
        QTest::newRow("unset") << QStringLiteral("-") << owner;
        QTest::newRow("empty") << QString() << owner;
        QTest::newRow("missing") << QStringLiteral("missing") << owner;
        QTest::newRow("relative") << QStringLiteral("relative/run") << owner;
        QTest::newRow("others may write in it")
            << QStringLiteral("shared")
            << (owner | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    }

    void withoutAPrivateFolderTheAppRunsUnguarded()
    {
        QFETCH(QString, runtime);
        QFETCH(QFile::Permissions, permissions);
        QTemporaryDir base;
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        // The environment belongs to the whole process. The guard puts the variable back even when
        // a failing check returns early, so later tests still find their runtime folder.
        const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", saved); });
        if (runtime == QLatin1String("-")) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else if (runtime == QLatin1String("shared")) {
            const QString shared = base.path() + QStringLiteral("/shared");
            QDir().mkpath(shared);
            // Set explicitly, since the rights of a folder made by mkpath depend on the umask.
            QFile::setPermissions(shared, permissions);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared));
        } else if (runtime == QLatin1String("missing")) {
            // This folder is never created, so the path is absolute but leads nowhere.
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base.path() + QStringLiteral("/gone")));
        } else {
            // Takes the empty and the relative value just as the row gives them.
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        }

        test::LogCapture log;
        // Created without a folder, so it has to find one through the variable, which must be set
        // by now.
        SingleInstance instance;
        // Having no private folder does not stop the app: it runs without a lock, one line in the
        // log says why, and send has nobody to reach.
        QCOMPARE(instance.claim(), SingleInstance::Claim::Unguarded);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().startsWith(QStringLiteral("SingleInstance.claim xatolik: ")));
        QCOMPARE(instance.send(raise, raise, 100ms), SingleInstance::HandOver::NoAnswer);
    }

    void thePrivateRuntimeFolderIsUsed()
    {
        // Filled with the reason when no folder is found, so that a failure on a machine without a
        // private runtime folder explains itself.
        QString why;
        const std::optional<QString> folder = SingleInstance::privateRuntimeFolder(&why);
        QVERIFY2(folder, qPrintable(why));
        QCOMPARE(*folder, qEnvironmentVariable("XDG_RUNTIME_DIR"));
        // Uses the real runtime folder of the test environment, not a temporary one, so the claim
        // would fail if something else held the lock there.
        SingleInstance instance;
        QCOMPARE(instance.claim(), SingleInstance::Claim::Ours);
        QVERIFY(QFile::exists(*folder + QStringLiteral("/zarvona-uz.socket")));
    }

    void aLaterLaunchWithNobodyListeningGivesUp()
    {
        QTemporaryDir folder;
        // Nothing has claimed the folder, so there is no socket at all; this gives the same result
        // as a holder that stays silent.
        QCOMPARE(SingleInstance(folder.path()).send(raise, raise, 300ms),
                 SingleInstance::HandOver::NoAnswer);
    }
};

ZV_TEST_MAIN(TestSingleInstance, QCoreApplication)
#include "tst_single_instance.moc"
