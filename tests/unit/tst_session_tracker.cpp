// What the running app keeps of its session, seen in the file the next start
// would read: the browser screen with a fake engine, its tracker and keeper.
#include "screen_fixture.h"
#include "session_states.h"
#include "test_environment.h"

#include "app/session_tracker.h"
#include "services/session_file.h"
#include "services/session_keeper.h"

#include <QApplication>
#include <QTemporaryDir>

using namespace std::chrono_literals;
using namespace zv;
using namespace zv::test;
using namespace Qt::StringLiterals;

namespace {

// The screen with its session kept in a folder of its own.
struct TrackedScreen : ScreenFixture {
    QTemporaryDir folder;
    SessionKeeper keeper{folder.path(), timers};
    SessionTracker tracker{model, *screen, flags, keeper, timers};

    // Lets the tracker look and the keeper write; gives what the file holds.
    SessionState written()
    {
        timers.advance(SessionTracker::settleTime + SessionKeeper::writeInterval);
        keeper.waitForIdle(10s);
        return SessionFile::read(folder.path()).state;
    }
};

QStringList addresses(const SessionState& state)
{
    QStringList list;
    for (const SessionTab& tab : state.tabs)
        list << tab.address.toString();
    return list;
}

} // namespace

class TestSessionTracker : public QObject {
    Q_OBJECT

private slots:
    void theOpenTabsAreKeptInOrderWithTheirHistory()
    {
        TrackedScreen f;
        f.openTabs(3);
        f.screen->showTab(1);
        const SessionState state = f.written();
        QCOMPARE(addresses(state), (QStringList{f.url(0), f.url(1), f.url(2)}));
        QCOMPARE(state.currentIndex, 1);
        QVERIFY(!state.showingHomePage);
        QVERIFY(!state.testServers);
        QCOMPARE(state.tabs.at(2).serviceName, u"S2"_s);
        // Each tab's back and forward list, as its page gives it.
        QCOMPARE(state.tabs.at(0).history, "history of " + f.url(0).toUtf8());
    }

    // Whatever changes, the file follows: the home page, a closed tab, a switch
    // of servers that closes every tab (the empty session of the new servers).
    void theFileFollowsWhatChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("home");
        QTest::addColumn<bool>("testServers");
        QTest::newRow("the home page")
            << u"home"_s << QStringList{u"/0"_s, u"/1"_s} << 1 << true << false;
        QTest::newRow("a tab closed") << u"close"_s << QStringList{u"/1"_s} << 0 << false << false;
        QTest::newRow("a page that moved on")
            << u"moved"_s << QStringList{u"/0"_s, u"/1/next"_s} << 1 << false << false;
        QTest::newRow("a switch to the test servers")
            << u"test mode"_s << QStringList{} << -1 << true << true;
    }

    void theFileFollowsWhatChanges()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, paths);
        QFETCH(int, current);
        QFETCH(bool, home);
        QFETCH(bool, testServers);
        TrackedScreen f;
        f.openTabs(2);
        QCOMPARE(f.written().tabs.size(), 2);
        if (change == QLatin1String("home")) {
            f.screen->goHome();
        } else if (change == QLatin1String("close")) {
            f.screen->closeTab(0);
        } else if (change == QLatin1String("moved")) {
            f.model.currentTab()->updateUrl(QUrl(f.url(1) + u"/next"_s));
        } else {
            f.storedTestMode = true;
            f.screen->settingsClosed(SettingsResult::TestModeOn);
        }
        const SessionState state = f.written();
        QStringList written;
        for (const SessionTab& tab : state.tabs)
            written << tab.address.path();
        QCOMPARE(written, paths);
        QCOMPARE(state.currentIndex, current);
        QCOMPARE(state.showingHomePage, home);
        QCOMPARE(state.testServers, testServers);
    }

    // Only platform https addresses reach the file.
    // Asked to save now, the tracker writes what is open without waiting for
    // its settle time or the keeper's second, and says when it is on the disk.
    void savingNowWritesWhatIsOpenAtOnce()
    {
        TrackedScreen f;
        f.openTabs(1);
        f.written();
        f.screen->openService(f.url(1), u"S1"_s);
        std::optional<bool> saved;
        f.tracker.saveNow([&](bool ok) { saved = ok; });
        QTRY_VERIFY(saved);
        QVERIFY(*saved);
        QCOMPARE(addresses(SessionFile::read(f.folder.path()).state),
                 (QStringList{f.url(0), f.url(1)}));
    }

    void aTabOffThePlatformIsNeverWritten()
    {
        TrackedScreen f;
        f.openTabs(1);
        f.model.addTab(u"https://foreign.example/page"_s);
        f.model.addTab(u"http://zarvona.test/plain"_s);
        f.model.switchTab(0);
        const SessionState state = f.written();
        QCOMPARE(addresses(state), QStringList{f.url(0)});
        QCOMPARE(state.currentIndex, 0);
    }
};

ZV_TEST_MAIN(TestSessionTracker, QApplication)
#include "tst_session_tracker.moc"
