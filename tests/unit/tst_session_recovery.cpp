#include "log_capture.h"
#include "session_states.h"
#include "test_environment.h"

#include "services/session_file.h"
#include "services/session_recovery.h"

#include <QCoreApplication>

using namespace zv;
using namespace zv::test;
using namespace Qt::StringLiterals;

namespace {

const QString notRestored = u"SessionRecovery: not restored: "_s;

} // namespace

class TestSessionRecovery : public QObject {
    Q_OBJECT

private slots:
    void theStartDecides_data()
    {
        QTest::addColumn<StoredSession::Kind>("kind");
        QTest::addColumn<bool>("fileOnTest"); // the file's tabs are of the test servers
        QTest::addColumn<bool>("fresh");      // written by a restored run in its first 30 s
        QTest::addColumn<int>("tabs");
        QTest::addColumn<bool>("nowOnTest");   // the app now selects the test servers
        QTest::addColumn<QString>("decision"); // "restore", "start" or "set aside"
        QTest::addColumn<bool>("reason");      // a reason to log

        using Kind = StoredSession::Kind;
        QTest::newRow("no file") << Kind::NoFile << false << false << 0 << false << "start"
                                 << false;
        // Logged already as it was set aside.
        QTest::newRow("a broken file")
            << Kind::SetAside << false << false << 0 << false << "start" << false;
        QTest::newRow("tabs of these servers")
            << Kind::Found << false << false << 2 << false << "restore" << false;
        QTest::newRow("tabs of the test servers, still selected")
            << Kind::Found << true << false << 2 << true << "restore" << false;
        QTest::newRow("tabs of the test servers, no longer selected")
            << Kind::Found << true << false << 2 << false << "start" << true;
        QTest::newRow("tabs of the other servers, now on test")
            << Kind::Found << false << false << 2 << true << "start" << true;
        QTest::newRow("a restored run that ended within 30 s")
            << Kind::Found << false << true << 2 << false << "set aside" << true;
        QTest::newRow("a restored run of the other servers")
            << Kind::Found << true << true << 2 << false << "start" << true;
        QTest::newRow("no tabs") << Kind::Found << false << false << 0 << false << "start" << false;
    }

    void theStartDecides()
    {
        QFETCH(StoredSession::Kind, kind);
        QFETCH(bool, fileOnTest);
        QFETCH(bool, fresh);
        QFETCH(int, tabs);
        QFETCH(bool, nowOnTest);
        QFETCH(QString, decision);
        QFETCH(bool, reason);
        StoredSession stored{kind, {}, {}};
        if (kind == StoredSession::Kind::Found) {
            stored.state = platformTabs(tabs);
            stored.state.testServers = fileOnTest;
            stored.state.freshFromRestore = fresh;
        }
        const SessionRecovery::Decision decided = SessionRecovery::decide(stored, nowOnTest);
        QCOMPARE(decided.restore ? u"restore"_s : (decided.setAside ? u"set aside"_s : u"start"_s),
                 decision);
        if (decided.restore)
            QCOMPARE(*decided.restore, stored.state);
        QCOMPARE(!decided.reason.isEmpty(), reason);
    }

    // Restored, then ended at once: the second start does not restore again.
    void aRestoreThatEndsAtOnceIsNotRepeated()
    {
        QTemporaryDir dir;
        SessionState state = platformTabs(3);
        state.currentIndex = 1;
        QVERIFY(SessionFile::write(dir.path(), state));
        LogCapture log;
        QCOMPARE(SessionRecovery::recover(dir.path(), false), state);
        QVERIFY(log.lines().isEmpty());
        // Marked before the tabs open.
        QVERIFY(SessionFile::read(dir.path()).state.freshFromRestore);

        QCOMPARE(SessionRecovery::recover(dir.path(), false), std::nullopt);
        QCOMPARE(log.count(notRestored), 1);
        QCOMPARE(log.lines().size(), 1);
        const QString path = SessionFile::path(dir.path());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(SessionFile::read(dir.path()).kind, StoredSession::Kind::NoFile);
        QFile kept(path + SessionRecovery::crashedSuffix);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(SessionFile::decode(kept.readAll()), fresh(state));

        log.clear();
        QCOMPARE(SessionRecovery::recover(dir.path(), false), std::nullopt);
        QVERIFY(log.lines().isEmpty());
    }

    // Another server's file is left as it is: the run's first write replaces it.
    void aFileOfTheOtherServersIsLeftAlone()
    {
        QTemporaryDir dir;
        QVERIFY(SessionFile::write(dir.path(), platformTabs(2)));
        LogCapture log;
        QCOMPARE(SessionRecovery::recover(dir.path(), true), std::nullopt);
        QCOMPARE(log.count(notRestored), 1);
        QCOMPARE(SessionFile::read(dir.path()).state, platformTabs(2));
    }

private:
    static SessionState fresh(SessionState state)
    {
        state.freshFromRestore = true;
        return state;
    }
};

ZV_TEST_MAIN(TestSessionRecovery, QCoreApplication)
#include "tst_session_recovery.moc"
