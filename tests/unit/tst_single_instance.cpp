#include "test_environment.h"

#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace zv;
using namespace std::chrono_literals;

namespace {

// A raw client, as any program of the same user could be.
std::unique_ptr<QLocalSocket> connectTo(const SingleInstance& instance)
{
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(instance.socketPath());
    if (!socket->waitForConnected(1000))
        return nullptr;
    return socket;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void theFirstClaimsAndLaterOnesHandOverTheirLine()
    {
        QTemporaryDir folder;
        SingleInstance first(folder.path());
        QVERIFY(first.claim());
        QSignalSpy received(&first, &SingleInstance::messageReceived);

        SingleInstance second(folder.path());
        QVERIFY(!second.claim());
        QVERIFY(second.send(QStringLiteral("https://zarvona.test/a?b=1"), 900ms));
        QTRY_COMPARE(received.size(), 1);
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
        QVERIFY(instance.claim());
        QSignalSpy received(&instance, &SingleInstance::messageReceived);
        auto client = connectTo(instance);
        QVERIFY(client);
        client->write("https://hamkor.zar");
        client->flush();
        QTest::qWait(100);
        client->write("vona.test/\n");
        client->flush();
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("https://hamkor.zarvona.test/"));
    }

    void oversizedSlowAndFloodingClientsAreDropped()
    {
        QTemporaryDir folder;
        SingleInstance instance(folder.path());
        QVERIFY(instance.claim());
        QSignalSpy received(&instance, &SingleInstance::messageReceived);

        auto oversized = connectTo(instance);
        oversized->write(QByteArray(SingleInstance::maxMessage + 100, 'a') + '\n');
        oversized->flush();
        QTRY_COMPARE(oversized->state(), QLocalSocket::UnconnectedState);

        auto slow = connectTo(instance);
        slow->write("https://zarvona.test/");
        slow->flush();

        std::vector<std::unique_ptr<QLocalSocket>> flood;
        for (int i = 0; i < 40; ++i) {
            auto client = std::make_unique<QLocalSocket>();
            client->connectToServer(instance.socketPath());
            flood.push_back(std::move(client));
        }
        // The event loop keeps running through it all.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start(50);
        QTRY_COMPARE_WITH_TIMEOUT(slow->state(), QLocalSocket::UnconnectedState, 5000);
        QVERIFY(ticks > 0);
        QCOMPARE(received.size(), 0);

        // Once they are gone, a proper message gets through.
        flood.clear();
        QTest::qWait(int(SingleInstance::messageTimeout.count()) + 200);
        SingleInstance later(folder.path());
        QVERIFY(later.send(QStringLiteral("raise"), 900ms));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("raise"));
    }

    void leftoversOfADeadInstanceAreTakenOver()
    {
        QTemporaryDir folder;
        // A lock naming a process that no longer runs, and its socket file.
        QFile lock(folder.path() + QStringLiteral("/zarvona-uz.lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("999999\n" + QCoreApplication::applicationName().toUtf8() + '\n'
                   + QHostInfo::localHostName().toUtf8() + '\n');
        lock.close();
        QFile socket(folder.path() + QStringLiteral("/zarvona-uz.socket"));
        QVERIFY(socket.open(QIODevice::WriteOnly));
        socket.close();

        SingleInstance instance(folder.path());
        QVERIFY(instance.claim());
        QSignalSpy received(&instance, &SingleInstance::messageReceived);
        QVERIFY(SingleInstance(folder.path()).send(QStringLiteral("raise"), 900ms));
        QTRY_COMPARE(received.size(), 1);
    }

    void aLaterLaunchWithNobodyListeningGivesUp()
    {
        QTemporaryDir folder;
        QVERIFY(!SingleInstance(folder.path()).send(QStringLiteral("raise"), 300ms));
    }
};

ZV_TEST_MAIN(TestSingleInstance, QCoreApplication)
#include "tst_single_instance.moc"
