// When the system's network information counts as the network coming back.
#include "test_environment.h"

#include "platform/network_reachability.h"

#include <QSignalSpy>

using namespace zv;

using Reachability = NetworkReachability::Reachability;

class TestNetworkReachability : public QObject {
    Q_OBJECT

private slots:
    void cameBack_data()
    {
        QTest::addColumn<Reachability>("before");
        QTest::addColumn<Reachability>("now");
        QTest::addColumn<bool>("back");
        QTest::newRow("disconnected, then online")
            << Reachability::Disconnected << Reachability::Online << true;
        QTest::newRow("local only, then online")
            << Reachability::Local << Reachability::Online << true;
        QTest::newRow("disconnected, then a site's network")
            << Reachability::Disconnected << Reachability::Site << true;
        QTest::newRow("unknown, then online")
            << Reachability::Unknown << Reachability::Online << true;
        QTest::newRow("a site's network, then online")
            << Reachability::Site << Reachability::Online << false;
        QTest::newRow("online, then gone")
            << Reachability::Online << Reachability::Disconnected << false;
        QTest::newRow("disconnected, then local only")
            << Reachability::Disconnected << Reachability::Local << false;
        QTest::newRow("online, then unknown")
            << Reachability::Online << Reachability::Unknown << false;
    }

    void cameBack()
    {
        QFETCH(Reachability, before);
        QFETCH(Reachability, now);
        QTEST(NetworkReachability::cameBack(before, now), "back");
    }

    // What the watcher tells as the system's word changes: once per return, from
    // where it started, never again for the same news.
    void followsWhatTheSystemSays_data()
    {
        QTest::addColumn<Reachability>("start");
        QTest::addColumn<QList<Reachability>>("told");
        QTest::addColumn<int>("returns");
        QTest::newRow("back from disconnected")
            << Reachability::Disconnected << QList{Reachability::Online} << 1;
        QTest::newRow("told twice that it is online")
            << Reachability::Disconnected << QList{Reachability::Online, Reachability::Online} << 1;
        QTest::newRow("a site's network, then online")
            << Reachability::Disconnected << QList{Reachability::Site, Reachability::Online} << 1;
        QTest::newRow("gone and back, twice")
            << Reachability::Online
            << QList{Reachability::Disconnected, Reachability::Online, Reachability::Local,
                     Reachability::Site}
            << 2;
        QTest::newRow("online from the start")
            << Reachability::Online << QList{Reachability::Online} << 0;
        QTest::newRow("never back")
            << Reachability::Disconnected << QList{Reachability::Local, Reachability::Unknown} << 0;
    }

    void followsWhatTheSystemSays()
    {
        QFETCH(Reachability, start);
        QFETCH(QList<Reachability>, told);
        QFETCH(int, returns);
        NetworkReachability watcher(start);
        QSignalSpy returned(&watcher, &NetworkReachability::returned);
        for (const Reachability now : std::as_const(told))
            watcher.follow(now);
        QCOMPARE(returned.size(), returns);
        QCOMPARE(watcher.last(), told.last());
    }

    // Without NetworkManager's service (as here and in CI) the watcher falls back
    // to a backend that still tells reachability, and starts from what it says;
    // with no backend at all it waits, knowing nothing.
    void watchingTheSystemFallsBackAndStartsFromItsWord()
    {
        const std::unique_ptr<NetworkReachability> watcher = NetworkReachability::watchSystem();
        QVERIFY(watcher);
        QNetworkInformation* information = QNetworkInformation::instance();
        if (QNetworkInformation::availableBackends().contains(QStringLiteral("glib"))) {
            QVERIFY(information);
            QVERIFY(information->supports(QNetworkInformation::Feature::Reachability));
        }
        if (!information) {
            QCOMPARE(watcher->last(), Reachability::Unknown);
            return;
        }
        QCOMPARE(watcher->last(), information->reachability());
        // The backend's word reaches the watcher.
        QSignalSpy returned(watcher.get(), &NetworkReachability::returned);
        emit information->reachabilityChanged(Reachability::Disconnected);
        emit information->reachabilityChanged(Reachability::Online);
        QCOMPARE(watcher->last(), Reachability::Online);
        QCOMPARE(returned.size(), 1);
    }
};

ZV_TEST_MAIN(TestNetworkReachability, QCoreApplication)
#include "tst_network_reachability.moc"
