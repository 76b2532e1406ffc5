/*
 * Runs the start-up half of session restore: what is decided from the session file and its mark,
 * and which files the folder holds afterwards. One table feeds SessionRecovery::decide() with
 * states built in memory; the other tests put real files in a temporary folder, call
 * SessionRecovery::recover() and compare what is left. Files are described as short texts, turned
 * into encoded sessions by contentOf() and place() and back into text by entriesOf(), so that a
 * whole folder is compared as one sorted list. The longest test also runs a SessionKeeper on
 * manual timers between two recoveries, since the second one depends on what that run left on the
 * disk.
 */
#include "log_capture.h"
#include "manual_timers.h"
#include "session_states.h"
#include "test_environment.h"

#include "services/session_file.h"
#include "services/session_keeper.h"
#include "services/session_recovery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <unistd.h>

using namespace std::chrono_literals;
using namespace zv;
using namespace zv::test;
using namespace Qt::StringLiterals;

namespace {

// The texts looked for in the captured log. They have to follow the wording the service logs, or
// the counts below come out as 0.
const QString notRestored = u"SessionRecovery: not restored: "_s;
const QString markError = u"SessionRecovery.recover xatolik: "_s;

// A folder's entries as "suffix=content", the suffix after "zv_session.dat":
// "3" is platformTabs(3), "3*" the same fresh from a restore, "junk" anything
// that is not a session.
QByteArray contentOf(const QString& text)
{
    // Has to come before the number is parsed: toInt() gives 0 for a text that is no number, so
    // "junk" would turn into a valid session without tabs.
    if (text == u"junk")
        return "junk";
    const bool fresh = text.endsWith(u'*');
    // The star is cut off before parsing, as toInt() would fail on "3*" and give 0. So "3*"
    // becomes platformTabs(3) with the flag set, and "3" the same tabs without it.
    SessionState state = platformTabs(QStringView(text).chopped(fresh ? 1 : 0).toInt());
    state.freshFromRestore = fresh;
    return SessionFile::encode(state);
}

// The inverse of contentOf(): whatever decode() refuses reads as "junk", so a file's exact damaged
// bytes are not compared, just that it is no session.
QString textOf(const QByteArray& data)
{
    const std::optional<SessionState> state = SessionFile::decode(data);
    if (!state)
        return u"junk"_s;
    return QString::number(state->tabs.size()) + (state->freshFromRestore ? u"*"_s : QString());
}

// QVERIFY and QCOMPARE by default return from this helper alone: a failure here is recorded, but
// the test that called it goes on.
void place(const QString& folder, const QStringList& entries)
{
    for (const QString& entry : entries) {
        // Splits at the first "=". For "=3*" the suffix is empty, which names the session file
        // itself; ".crashed.1=2" names a copy beside it.
        const auto equals = entry.indexOf(u'=');
        QFile file(SessionFile::path(folder) + entry.left(equals));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray data = contentOf(entry.mid(equals + 1));
        QCOMPARE(file.write(data), data.size());
    }
}

QStringList entriesOf(const QString& folder)
{
    QStringList entries;
    const QDir dir(folder);
    // Hidden and System widen the listing to dot files and special entries such as dangling links,
    // so that a stray leftover shows up in the comparison too.
    for (const QString& name : dir.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        QFile file(dir.filePath(name));
        // A name that does not start with the session file's gets a leading slash. No expected
        // entry begins with one, so an unexpected file makes the comparison fail instead of
        // passing for a suffix.
        const QString suffix = name.startsWith(SessionFile::fileName)
                                   ? name.mid(SessionFile::fileName.size())
                                   : u"/"_s + name;
        entries << suffix + u'='
                       + textOf(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    // Sorted as text, not by number: ".crashed.10" comes before ".crashed.9". Expected lists are
    // sorted the same way before they are compared.
    entries.sort();
    return entries;
}

// A folder so deep that its session file's path is one of the longest a path
// may be, and the mark's a character longer still.
QString deepFolder(const QString& under)
{
    constexpr qsizetype longest = 4095; // PATH_MAX, less its end
    // With the 14 characters of "zv_session.dat" and the 9 of ".restored", this is 4095 + 1 - 9 -
    // 14 - 1 = 4072. The session file's path is then 4072 + 1 + 14 = 4087 long and fits; the
    // mark's is 4096, one too many.
    const qsizetype wanted =
        longest + 1 - SessionFile::restoredSuffix.size() - SessionFile::fileName.size() - 1;
    QString folder = under;
    // Each round adds a slash and at most 200 letters, as a single folder name is commonly limited
    // to 255 bytes. The last round takes just what is left: from 4000 it adds the slash and 71
    // letters, ending at exactly 4072.
    while (folder.size() < wanted)
        folder += u'/' + QString(std::min<qsizetype>(200, wanted - folder.size() - 1), u'd');
    return folder;
}

} // namespace

// Qt Test runs each private slot as a test, and one that has a partner ending in _data once per
// row of that table. The values of a row are matched to the columns by position, so a new column
// needs a value at the same place in each row.
class TestSessionRecovery : public QObject {
    Q_OBJECT

private slots:
    void theStartDecides_data()
    {
        QTest::addColumn<StoredSession::Kind>("kind");
        QTest::addColumn<bool>("fileOnTest"); // the file's tabs are of the test servers
        QTest::addColumn<bool>("fresh");      // written by a restored run in its first 30 s
        QTest::addColumn<int>("tabs");
        QTest::addColumn<bool>("marked");      // the mark of a restored start is there
        QTest::addColumn<bool>("nowOnTest");   // the app now selects the test servers
        QTest::addColumn<QString>("decision"); // "restore", "start" or "set aside"
        QTest::addColumn<bool>("withheld");    // held back by the guard; the user is told
        QTest::addColumn<bool>("reason");      // a reason to log

        using Kind = StoredSession::Kind;
        QTest::newRow("no file") << Kind::NoFile << false << false << 0 << false << false << "start"
                                 << false << false;
        // Logged already as it was set aside.
        QTest::newRow("a broken file")
            << Kind::SetAside << false << false << 0 << false << false << "start" << false << false;
        // This row and the next three cover both values on both sides: tabs are restored when the
        // file and the app agree on the servers, whichever they are. A mismatch gives a reason to
        // log but is not withheld.
        QTest::newRow("tabs of these servers")
            << Kind::Found << false << false << 2 << false << false << "restore" << false << false;
        QTest::newRow("tabs of the test servers, still selected")
            << Kind::Found << true << false << 2 << false << true << "restore" << false << false;
        QTest::newRow("tabs of the test servers, no longer selected")
            << Kind::Found << true << false << 2 << false << false << "start" << false << true;
        QTest::newRow("tabs of the other servers, now on test")
            << Kind::Found << false << false << 2 << false << true << "start" << false << true;
        QTest::newRow("a restored run that ended within 30 s")
            << Kind::Found << false << true << 2 << false << false << "set aside" << true << true;
        // The servers are compared before the fresh flag: with both against a restore, the result
        // is a plain start, and the file is not set aside.
        QTest::newRow("a restored run of the other servers")
            << Kind::Found << true << true << 2 << false << false << "start" << false << true;
        QTest::newRow("no tabs") << Kind::Found << false << false << 0 << false << false << "start"
                                 << false << false;
        // From here on the mark outranks the rest: whatever the file holds, the start is withheld.
        // The file decides just between "set aside" and "start", the latter when there is no
        // readable session to move.
        QTest::newRow("marked, no file")
            << Kind::NoFile << false << false << 0 << true << false << "start" << true << true;
        QTest::newRow("marked, the restored run's file")
            << Kind::Found << false << true << 2 << true << false << "set aside" << true << true;
        QTest::newRow("marked, a file the run wrote after 30 s")
            << Kind::Found << false << false << 2 << true << false << "set aside" << true << true;
        QTest::newRow("marked, a file of the other servers")
            << Kind::Found << true << false << 2 << true << false << "set aside" << true << true;
        QTest::newRow("marked, a broken file")
            << Kind::SetAside << false << false << 0 << true << false << "start" << true << true;
    }

    void theStartDecides()
    {
        QFETCH(StoredSession::Kind, kind);
        QFETCH(bool, fileOnTest);
        QFETCH(bool, fresh);
        QFETCH(int, tabs);
        QFETCH(bool, marked);
        QFETCH(bool, nowOnTest);
        QFETCH(QString, decision);
        QFETCH(bool, withheld);
        QFETCH(bool, reason);
        StoredSession stored{kind, {}, {}};
        // The state is filled in for Found alone; for the other kinds it stays default, as there
        // is no session to describe.
        if (kind == StoredSession::Kind::Found) {
            stored.state = platformTabs(tabs);
            stored.state.testServers = fileOnTest;
            stored.state.freshFromRestore = fresh;
        }
        const SessionRecovery::Decision decided =
            SessionRecovery::decide(stored, marked, nowOnTest);
        QCOMPARE(decided.restore ? u"restore"_s : (decided.setAside ? u"set aside"_s : u"start"_s),
                 decision);
        // Compares the whole state, so a restore has to hand on the servers and the flag
        // unchanged, not merely the right number of tabs.
        if (decided.restore)
            QCOMPARE(*decided.restore, stored.state);
        QCOMPARE(decided.withheld, withheld);
        QCOMPARE(!decided.reason.isEmpty(), reason);
    }

    // Entries as entriesOf() gives them, before and after a start.
    void theStartKeepsEveryCopy_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("restored"); // the tabs reopened; -1: none
        QTest::addColumn<bool>("withheld");
        QTest::addColumn<QStringList>("after");

        QTest::newRow("no file") << QStringList{} << -1 << false << QStringList{};
        // The session file is renamed, not copied: afterwards its tabs are on the disk under the
        // mark's name alone.
        QTest::newRow("a file: reopened, and marked by its rename")
            << QStringList{u"=2"_s} << 2 << false << QStringList{u".restored=2"_s};
        QTest::newRow("no tabs: nothing to mark")
            << QStringList{u"=0"_s} << -1 << false << QStringList{u"=0"_s};
        QTest::newRow("the mark alone: the restored run wrote nothing")
            << QStringList{u".restored=2"_s} << -1 << true << QStringList{u".crashed.1=2"_s};
        // The mark is the older of the two and takes the lower number, so the numbers keep the
        // order in which the copies were written.
        QTest::newRow("the mark and the restored run's file")
            << QStringList{u".restored=2"_s, u"=3*"_s} << -1 << true
            << QStringList{u".crashed.1=2"_s, u".crashed.2=3*"_s};
        QTest::newRow("the mark and a file written after 30 s")
            << QStringList{u".restored=2"_s, u"=3"_s} << -1 << true
            << QStringList{u".crashed.1=2"_s, u".crashed.2=3"_s};
        // The broken file goes to ".broken" and uses up no number; the mark still becomes copy 1.
        QTest::newRow("the mark and a broken file")
            << QStringList{u".restored=2"_s, u"=junk"_s} << -1 << true
            << QStringList{u".broken=junk"_s, u".crashed.1=2"_s};
        QTest::newRow("a fresh file without a mark")
            << QStringList{u"=3*"_s} << -1 << true << QStringList{u".crashed.1=3*"_s};
        QTest::newRow("an earlier copy is not overwritten")
            << QStringList{u".crashed.1=1"_s, u".restored=2"_s, u"=3*"_s} << -1 << true
            << QStringList{u".crashed.1=1"_s, u".crashed.2=2"_s, u".crashed.3=3*"_s};
        // Copies 1 to 3 exist, the mark becomes 4 and the file 5; then 1 and 2 are removed, which
        // leaves 3, 4 and 5.
        QTest::newRow("only the newest three are kept")
            << QStringList{u".crashed.1=1"_s, u".crashed.2=4"_s, u".crashed.3=5"_s,
                           u".restored=2"_s, u"=3*"_s}
            << -1 << true << QStringList{u".crashed.3=5"_s, u".crashed.4=2"_s, u".crashed.5=3*"_s};
        // The highest number in use is 9, so the mark becomes 10 although lower numbers are free.
        // ".crashed" and ".crashed.07" are not taken for numbered copies: they neither count
        // towards the limit of three nor get removed.
        QTest::newRow("numbered after the highest; other names left alone")
            << QStringList{u".crashed=1"_s, u".crashed.07=4"_s, u".crashed.9=5"_s, u".restored=2"_s}
            << -1 << true
            << QStringList{u".crashed.07=4"_s, u".crashed.10=2"_s, u".crashed.9=5"_s,
                           u".crashed=1"_s};
        QTest::newRow("an earlier copy does not stop a restore")
            << QStringList{u".crashed.1=1"_s, u"=2"_s} << 2 << false
            << QStringList{u".crashed.1=1"_s, u".restored=2"_s};
    }

    void theStartKeepsEveryCopy()
    {
        QFETCH(QStringList, before);
        QFETCH(int, restored);
        QFETCH(bool, withheld);
        QFETCH(QStringList, after);
        after.sort();
        QTemporaryDir dir;
        place(dir.path(), before);
        LogCapture log;
        const SessionRecovery::Outcome outcome = SessionRecovery::recover(dir.path(), false);
        QCOMPARE(outcome.restore ? int(outcome.restore->tabs.size()) : -1, restored);
        QCOMPARE(outcome.withheld, withheld);
        QCOMPARE(entriesOf(dir.path()), after);
        // A withheld start logs its reason once, even when two files are set aside. A restore has
        // to leave the log empty altogether.
        QCOMPARE(log.count(notRestored), withheld ? 1 : 0);
        if (restored >= 0)
            QCOMPARE(log.lines(), QStringList());
    }

    // A restore without its mark could loop: without one, the tabs stay closed,
    // and the file stays where it is.
    void aStartThatCannotBeMarkedIsNotRestored_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("a folder the app cannot write to") << true;
        QTest::newRow("a path too long for the mark") << false;
    }

    void aStartThatCannotBeMarkedIsNotRestored()
    {
        QFETCH(bool, readOnly);
        // Permission bits do not stop root, so the rename would succeed and the row would test
        // nothing.
        if (readOnly && ::geteuid() == 0)
            QSKIP("root writes to a read-only folder");
        QTemporaryDir dir;
        const QString folder = readOnly ? dir.path() : deepFolder(dir.path());
        QVERIFY(QDir().mkpath(folder));
        place(folder, {u"=2"_s});
        const auto writable = QFile::permissions(folder);
        // Without the owner's write bit the file can still be found and read, but nothing in the
        // folder can be created or renamed, so the mark is what fails.
        if (readOnly)
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        LogCapture log;
        const SessionRecovery::Outcome outcome = SessionRecovery::recover(folder, false);
        // Put back before the checks: a failing one returns from the test at once, and
        // QTemporaryDir could not then empty a read-only folder. For the deep folder this sets the
        // permissions it already has.
        QFile::setPermissions(folder, writable);
        QCOMPARE(outcome.restore, std::nullopt);
        // Not withheld, though nothing is reopened: that flag is for a restored run that ended
        // early, and here the mark could not be made at all. The error in the log is the trace it
        // leaves.
        QVERIFY(!outcome.withheld);
        QCOMPARE(log.count(markError), 1);
        QCOMPARE(SessionFile::read(folder).state, platformTabs(2));
        QVERIFY(!SessionFile::exists(folder, SessionFile::restoredSuffix));
    }

    // The whole story: a restored run, then the start after it.
    void aRestoredRunThatEndsEarlyIsNotRestoredAgain_data()
    {
        QTest::addColumn<int>("livedS");
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<bool>("clean");
        QTest::addColumn<bool>("again"); // its tabs reopened once more
        QTest::addColumn<bool>("withheld");
        QTest::addColumn<QStringList>("after");
        // The first start turned the file into the mark, which becomes copy 1. The run's own
        // write, still fresh at 10 s, becomes copy 2.
        QTest::newRow("killed within its first 30 s")
            << 10 << false << false << false << true
            << QStringList{u".crashed.1=3"_s, u".crashed.2=3*"_s};
        QTest::newRow("killed within 30 s on a full disk")
            << 10 << true << false << false << true << QStringList{u".crashed.1=3"_s};
        // At 30 s the keeper writes the tabs without the fresh flag and removes the mark. The next
        // start finds an ordinary file, reopens it and marks it anew.
        QTest::newRow("killed after 30 s")
            << 31 << false << false << true << false << QStringList{u".restored=3"_s};
        // Its tabs were never on the disk but in the mark: kept, not lost.
        QTest::newRow("killed after 30 s on a full disk")
            << 31 << true << false << false << true << QStringList{u".crashed.1=3"_s};
        QTest::newRow("ended cleanly within 30 s")
            << 10 << false << true << false << false << QStringList{};
        QTest::newRow("ended cleanly on a full disk")
            << 10 << true << true << false << false << QStringList{};
    }

    void aRestoredRunThatEndsEarlyIsNotRestoredAgain()
    {
        QFETCH(int, livedS);
        QFETCH(bool, diskFull);
        QFETCH(bool, clean);
        QFETCH(bool, again);
        QFETCH(bool, withheld);
        QFETCH(QStringList, after);
        after.sort();
        QTemporaryDir dir;
        LogCapture log;
        QVERIFY(SessionFile::write(dir.path(), platformTabs(3)));
        // Not just a check: this call leaves the mark behind that the run below starts with.
        QCOMPARE(SessionRecovery::recover(dir.path(), false).restore, platformTabs(3));
        {
            // The block ends the keeper before the next recovery, so that nothing of the first run
            // can still write to the folder.
            ManualTimers timers;
            SessionKeeper::WriteFile full = [](const QString&, const SessionState&, QString* why) {
                *why = u"No space left on device"_s;
                return false;
            };
            // With an empty WriteFile the keeper writes real session files, which the rows without
            // a full disk rely on.
            SessionKeeper keeper(dir.path(), timers, diskFull ? full : SessionKeeper::WriteFile{});
            keeper.startedFromRestore();
            keeper.update(platformTabs(3));
            // Passes the time on the manual timers, so even 31 s take no real waiting. 10 and 31
            // lie on either side of the 30 s limit.
            timers.advance(std::chrono::seconds(livedS));
            if (clean)
                keeper.endCleanly();
            QVERIFY(keeper.waitForIdle(10s));
        }
        const SessionRecovery::Outcome next = SessionRecovery::recover(dir.path(), false);
        QCOMPARE(next.restore.has_value(), again);
        QCOMPARE(next.withheld, withheld);
        QCOMPARE(entriesOf(dir.path()), after);
    }

    // Another server's file is left as it is: the run's first write replaces it.
    void aFileOfTheOtherServersIsLeftAlone()
    {
        QTemporaryDir dir;
        QVERIFY(SessionFile::write(dir.path(), platformTabs(2)));
        LogCapture log;
        // The file was written for the ordinary servers and the start is on the test servers. It
        // is neither renamed nor marked, and the reason is logged once.
        QCOMPARE(SessionRecovery::recover(dir.path(), true).restore, std::nullopt);
        QCOMPARE(log.count(notRestored), 1);
        QCOMPARE(SessionFile::read(dir.path()).state, platformTabs(2));
    }
};

// The class is defined in a .cpp file, so the moc output has to be included below it for its
// Q_OBJECT code to be built.
ZV_TEST_MAIN(TestSessionRecovery, QCoreApplication)
#include "tst_session_recovery.moc"
