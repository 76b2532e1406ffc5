// When the system's network information counts as the network coming back.
#include "test_environment.h"

#include "platform/network_reachability.h"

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

    // Whatever the system has (a backend or none), watching it never fails.
    void watchingTheSystemAlwaysGivesAWatcher()
    {
        const std::unique_ptr<NetworkReachability> watcher = NetworkReachability::watchSystem();
        QVERIFY(watcher);
    }
};

ZV_TEST_MAIN(TestNetworkReachability, QCoreApplication)
#include "tst_network_reachability.moc"
