#include "log_capture.h"
#include "session_states.h"
#include "test_environment.h"

#include "services/session_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sys/stat.h>

using namespace zv;
using namespace zv::test;
using namespace Qt::StringLiterals;

namespace {

// The start of the line that read() logs when it sets a file aside; the reason follows it.
const QString readError = u"SessionFile.read xatolik: "_s;
// Together with the mask below this covers each permission that somebody other than the owner can
// have.
constexpr auto group = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup;
constexpr auto other = QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Replaces whatever the file held. The checks inside end this helper only, not the test that calls
// it.
void put(const QString& path, const QByteArray& data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), data.size());
}

// A file that is missing or cannot be opened reads as empty, so a match with data that is not
// empty also proves that the file exists.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each tab gets the same name and a short history, so that only the addresses and the current
// index tell the results apart.
SessionState withAddresses(const QStringList& addresses, int current)
{
    SessionState state;
    for (const QString& address : addresses)
        state.tabs << SessionTab{QUrl(address), u"Savdo"_s, "h"};
    state.currentIndex = current;
    state.showingHomePage = false;
    return state;
}

QStringList addressesOf(const SessionState& state)
{
    QStringList addresses;
    for (const SessionTab& tab : state.tabs)
        addresses << tab.address.toString();
    return addresses;
}

// The header of a format-1 file, then `count` tabs to follow.
RawSession header(qint32 current, quint32 count, quint16 version = SessionFile::formatVersion)
{
    RawSession raw;
    // The order is fixed: magic, version, three flags of one byte each, then the signed index of
    // the current tab and the number of tabs. All flags are off here. The count is written as
    // given, whether or not as many tabs follow, which is how the bad files below are made.
    raw.put(SessionFile::magic).put(version).put(quint8(0)).put(quint8(0)).put(quint8(0));
    return raw.put(current).put(count);
}

} // namespace

class TestSessionFile : public QObject {
    Q_OBJECT

private slots:
    void aStateComesBackAsWritten_data()
    {
        QTest::addColumn<SessionState>("state");
        QTest::newRow("nothing open") << SessionState{};

        SessionState tabs = platformTabs(3);
        tabs.currentIndex = 1;
        tabs.tabs[0].serviceName = u"Savdo"_s;
        tabs.tabs[2].serviceName = u"Chizmakor – o‘quv"_s;
        QTest::newRow("three tabs, the second current") << tabs;

        SessionState home = platformTabs(2);
        home.testServers = true;
        home.showingHomePage = true;
        home.freshFromRestore = true;
        QTest::newRow("test servers, home page over the tabs, fresh from a restore") << home;

        // An index of -1 is allowed although there is a tab: it means that none is current.
        SessionState noCurrent = platformTabs(1);
        noCurrent.currentIndex = -1;
        QTest::newRow("tabs without a current one") << noCurrent;

        SessionState addresses;
        // The escaped space, the default port written out and the letters outside ASCII in path
        // and host must all come back as equal addresses.
        addresses.tabs << SessionTab{QUrl(u"https://savdo.zarvona.test/q?a=b%20c&d=é#top"_s),
                                     {},
                                     {}}
                       << SessionTab{QUrl(u"https://zarvona.test:443/yo‘l/"_s), {}, {}}
                       << SessionTab{QUrl(u"https://бозор.zarvona.test/"_s), {}, {}};
        addresses.currentIndex = 2;
        QTest::newRow("queries, fragments, non-ASCII") << addresses;

        SessionState large = platformTabs(BrowserModel::maxTabs);
        QByteArray history(SessionFile::maxHistoryBytes, Qt::Uninitialized);
        // 7919 is odd, so the values run through all 256 bytes before they repeat: 0, 239, 222 and
        // so on. A shifted, shortened or text-like treatment of the history, for example one that
        // stops at a zero byte, would not compare equal.
        for (qsizetype i = 0; i < history.size(); ++i)
            history[i] = char(i * 7919 % 256);
        large.tabs.last().history = history;
        QTest::newRow("twenty tabs, a history of the largest size") << large;
    }

    void aStateComesBackAsWritten()
    {
        QFETCH(SessionState, state);
        QString why;
        // The round trip is tried in memory first and then through a real file, so a failure shows
        // which half is at fault. The reason must stay empty when all goes well.
        QCOMPARE(SessionFile::decode(SessionFile::encode(state), &why), state);
        QVERIFY(why.isEmpty());

        QTemporaryDir dir;
        QVERIFY(SessionFile::write(dir.path(), state, &why));
        const StoredSession stored = SessionFile::read(dir.path());
        QCOMPARE(stored.kind, StoredSession::Kind::Found);
        QCOMPARE(stored.state, state);
    }

    void noFileIsNoSession()
    {
        QTemporaryDir dir;
        LogCapture log;
        // A missing file and a missing folder are both the ordinary first start: nothing is
        // logged, and reading creates nothing.
        QCOMPARE(SessionFile::read(dir.path()).kind, StoredSession::Kind::NoFile);
        QCOMPARE(SessionFile::read(dir.path() + u"/missing"_s).kind, StoredSession::Kind::NoFile);
        QVERIFY(log.lines().isEmpty());
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // Both ways: encode() leaves them out, and decode() drops them from a file
    // written before a deployment changed, or by something else.
    void onlyPlatformAddressesAreKept_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<int>("keptCurrent");
        const QString a = u"https://zarvona.test/a"_s;
        const QString b = u"https://savdo.zarvona.test/b"_s;
        const QString foreign = u"https://example.org/"_s;
        const QString http = u"http://zarvona.test/"_s;
        QTest::newRow("a foreign address before the current tab")
            << QStringList{a, foreign, b} << 2 << QStringList{a, b} << 1;
        QTest::newRow("an http address") << QStringList{http, a} << 1 << QStringList{a} << 0;
        QTest::newRow("another port")
            << QStringList{a, u"https://zarvona.test:8443/"_s} << 0 << QStringList{a} << 0;
        QTest::newRow("the current tab left out: the next kept one")
            << QStringList{a, foreign, http, b} << 1 << QStringList{a, b} << 1;
        QTest::newRow("the current tab left out, none after it: the one before")
            << QStringList{a, b, foreign} << 2 << QStringList{a, b} << 1;
        QTest::newRow("every tab left out")
            << QStringList{foreign, http} << 0 << QStringList{} << -1;
        QTest::newRow("blank and empty tabs")
            << QStringList{u"about:blank"_s, QString(), a} << 0 << QStringList{a} << 0;
        QTest::newRow("a look-alike host")
            << QStringList{u"https://evilzarvona.test/"_s, a} << 1 << QStringList{a} << 0;
        // Within the limit as raw UTF-8, over it once percent-encoded as it is written.
        const QString wide = a + QString(SessionFile::maxAddressBytes / 6, u'\u00e9');
        QTest::newRow("an address too long once encoded")
            << QStringList{a, wide} << 1 << QStringList{a} << 0;
    }

    void onlyPlatformAddressesAreKept()
    {
        QFETCH(QStringList, addresses);
        QFETCH(int, current);
        QFETCH(QStringList, kept);
        QFETCH(int, keptCurrent);

        const QByteArray encoded = SessionFile::encode(withAddresses(addresses, current));
        for (const QString& address : addresses) {
            // The bytes themselves are searched, so an address left out cannot linger anywhere in
            // the file. An empty address is skipped because every byte array contains the empty
            // one.
            if (!kept.contains(address) && !address.isEmpty())
                QVERIFY2(!encoded.contains(QUrl(address).toEncoded()), qPrintable(address));
        }
        const auto decoded = SessionFile::decode(encoded);
        QVERIFY(decoded);
        QCOMPARE(addressesOf(*decoded), kept);
        QCOMPARE(decoded->currentIndex, keptCurrent);

        // The second way round: these bytes are written by hand and still hold the unwanted
        // addresses, so the filter in decode() is tested on its own. The count includes the tabs
        // that will be dropped.
        RawSession raw = header(current, quint32(addresses.size()));
        for (const QString& address : addresses)
            raw.tab(address.toUtf8());
        const auto read = SessionFile::decode(raw.data());
        QVERIFY(read);
        QCOMPARE(addressesOf(*read), kept);
        QCOMPARE(read->currentIndex, keptCurrent);
    }

    void writingKeepsWithinTheLimits()
    {
        SessionState state = platformTabs(BrowserModel::maxTabs + 2);
        // One byte past the limit, since each x takes one byte in UTF-8. The history in the next
        // line is one byte too long as well.
        state.tabs[0].serviceName = QString(SessionFile::maxServiceNameBytes + 1, u'x');
        state.tabs[1].history = QByteArray(SessionFile::maxHistoryBytes + 1, 'h');
        const auto decoded = SessionFile::decode(SessionFile::encode(state));
        QVERIFY(decoded);
        // The first twenty; the current one beyond them falls to the last kept.
        QCOMPARE(decoded->tabs.size(), BrowserModel::maxTabs);
        QCOMPARE(decoded->tabs.last().address, state.tabs[BrowserModel::maxTabs - 1].address);
        QCOMPARE(decoded->currentIndex, BrowserModel::maxTabs - 1);
        // A name or history too large is dropped, not its tab.
        QCOMPARE(decoded->tabs[0].serviceName, QString());
        // Only the oversized part goes: the first tab loses its name but keeps its history, and
        // the second loses its history but keeps its address.
        QCOMPARE(decoded->tabs[0].history, state.tabs[0].history);
        QCOMPARE(decoded->tabs[1].history, QByteArray());
        QCOMPARE(decoded->tabs[1].address, state.tabs[1].address);
    }

    void aFileThatCannotBeUsedIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("data");
        // A valid file that several rows below damage in one way each.
        const QByteArray good = SessionFile::encode(platformTabs(2));
        const QByteArray a = "https://zarvona.test/a";
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("zarvona session, honestly\n");
        QTest::newRow("foreign magic") << QByteArray("\x89PNG\r\n\x1a\n") + good.mid(4);
        // Apart from the version number this is a valid file with one tab, so the number alone
        // must be enough to refuse it.
        QTest::newRow("a later format")
            << header(0, 1, SessionFile::formatVersion + 1).tab(a).data();
        QTest::newRow("cut in the header") << good.left(9);
        QTest::newRow("cut in a tab") << good.chopped(3);
        // All tabs can be read here, so the decoder has to check that nothing is left over after
        // them.
        QTest::newRow("bytes after the last tab") << good + '\0';
        // As many tabs follow as the count says, so it is the limit and not a mismatch that must
        // refuse the file.
        RawSession many = header(0, quint32(BrowserModel::maxTabs + 1));
        for (int i = 0; i <= BrowserModel::maxTabs; ++i)
            many.tab(a);
        QTest::newRow("twenty-one tabs") << many.data();
        // A decoder that made room for the announced number before checking it would ask for more
        // than four billion tabs.
        QTest::newRow("a count beyond reason") << header(0, 0xFFFFFFFF).tab(a).data();
        // Two tabs allow the indexes 0 and 1, besides -1 for none.
        QTest::newRow("current tab past the last") << header(2, 2).tab(a).tab(a).data();
        QTest::newRow("current tab below -1") << header(-2, 1).tab(a).data();
        // Without tabs only -1 is valid.
        QTest::newRow("current tab without tabs") << header(0, 0).data();
        // header() writes only zeros as flags, so this one is put together by hand. The index of
        // -1 and the count of 0 are valid together, which leaves the flag as the only thing wrong.
        RawSession flag;
        flag.put(SessionFile::magic).put(SessionFile::formatVersion).put(quint8(2));
        flag.put(quint8(0)).put(quint8(0)).put(qint32(-1)).put(quint32(0));
        QTest::newRow("a flag of 2") << flag.data();
        QTest::newRow("an address too long")
            << header(0, 1).put(quint32(SessionFile::maxAddressBytes + 1)).data();
        QTest::newRow("a service name too long")
            << header(0, 1).bytes(a).put(quint32(SessionFile::maxServiceNameBytes + 1)).data();
        // The bytes FF and FE never occur in UTF-8.
        QTest::newRow("a service name not UTF-8") << header(0, 1).tab(a, "\xff\xfe").data();
        QTest::newRow("a history too long") << header(0, 1)
                                                   .bytes(a)
                                                   .bytes("Savdo")
                                                   .put(quint32(SessionFile::maxHistoryBytes + 1))
                                                   .data();
        // The length announces 1000 bytes and none follow. The decoder has to compare it with what
        // is left before it reads.
        QTest::newRow("a history longer than the file")
            << header(0, 1).bytes(a).bytes("Savdo").put(quint32(1000)).data();
    }

    void aFileThatCannotBeUsedIsSetAside()
    {
        QFETCH(QByteArray, data);
        QString why;
        // decode() gives the reason first; read() must then report and log the very same one.
        QVERIFY(!SessionFile::decode(data, &why));
        QVERIFY(!why.isEmpty());

        QTemporaryDir dir;
        const QString path = SessionFile::path(dir.path());
        put(path, data);
        // A file set aside earlier is already in the way. It has to be replaced, which
        // QFile::rename() would refuse to do.
        put(path + SessionFile::brokenSuffix, "an older one");
        LogCapture log;
        const StoredSession stored = SessionFile::read(dir.path());
        QCOMPARE(stored.kind, StoredSession::Kind::SetAside);
        QCOMPARE(stored.why, why);
        QCOMPARE(log.lines(), QStringList{readError + why});
        QVERIFY(!QFile::exists(path));
        QCOMPARE(contents(path + SessionFile::brokenSuffix), data);
        // The bad file has been moved, so the next start finds none and does not complain again.
        QCOMPARE(SessionFile::read(dir.path()).kind, StoredSession::Kind::NoFile);
    }

    // Only a regular file is read. A FIFO must not be waited on: a test that
    // hangs here is the failure.
    void aFileThatCannotBeReadIsSetAside_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("larger than any session") << "large";
        QTest::newRow("a folder in its place") << "folder";
        QTest::newRow("a FIFO in its place") << "fifo";
        QTest::newRow("a link to a good session file") << "link";
        QTest::newRow("a link to nowhere") << "dangling";
        QTest::newRow("a link to a folder") << "folder link";
    }

    void aFileThatCannotBeReadIsSetAside()
    {
        QFETCH(QString, what);
        QTemporaryDir dir;
        const QString path = SessionFile::path(dir.path());
        const QString target = dir.path() + u"/elsewhere"_s;
        const QByteArray good = SessionFile::encode(platformTabs(2));
        if (what == u"large") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(SessionFile::maxFileBytes + 1)); // sparse: nothing to read
        } else if (what == u"folder") {
            // Something inside makes sure that the folder is moved as a whole; one that is not
            // empty could not simply be removed with rmdir().
            QVERIFY(QDir().mkpath(path + u"/inside"_s));
        } else if (what == u"fifo") {
            // Opening a FIFO for reading normally blocks until somebody opens it for writing, and
            // here nobody does.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            if (what == u"link")
                put(target, good);
            else if (what == u"folder link")
                QVERIFY(QDir().mkpath(target));
            // The link is made at the session file's path. For "dangling" nothing was created at
            // the target, so the link leads nowhere.
            QVERIFY(QFile::link(target, path));
        }
        LogCapture log;
        QCOMPARE(SessionFile::read(dir.path()).kind, StoredSession::Kind::SetAside);
        QCOMPARE(log.count(readError), 1);
        const QFileInfo gone(path);
        // exists() follows links and is false for one that leads nowhere, so isSymLink() has to be
        // asked too, or a link left in place would go unnoticed. The same holds for the check of
        // the moved file below.
        QVERIFY(!gone.exists() && !gone.isSymLink());
        const QFileInfo aside(path + SessionFile::brokenSuffix);
        QVERIFY(aside.exists() || aside.isSymLink());
        // This covers "link" and "folder link". The dangling one does not match and is only
        // checked for having been moved.
        if (what.contains(u"link")) {
            // The link itself was moved; what it points to is as it was.
            QVERIFY(aside.isSymLink());
            QCOMPARE(aside.symLinkTarget(), target);
            if (what == u"link")
                QCOMPARE(contents(target), good);
            if (what == u"folder link")
                QVERIFY(QFileInfo(target).isDir());
        }
        QCOMPARE(SessionFile::read(dir.path()).kind, StoredSession::Kind::NoFile);
    }

    void theFileIsTheUsersAlone_data()
    {
        QTest::addColumn<bool>("replacing");
        QTest::newRow("a new file") << false;
        QTest::newRow("replacing one anybody could read") << true;
    }

    void theFileIsTheUsersAlone()
    {
        QFETCH(bool, replacing);
        QTemporaryDir dir;
        const QString path = SessionFile::path(dir.path());
        if (replacing) {
            put(path, "old");
            // The old file can be read by everybody and written by others. A write that kept the
            // old file and only changed its contents would keep these permissions too.
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner
                                                    | QFile::ReadGroup | QFile::ReadOther
                                                    | QFile::WriteOther));
        }
        QVERIFY(SessionFile::write(dir.path(), platformTabs(1)));
        const QFile::Permissions permissions = QFileInfo(path).permissions();
        // No bit of either mask may be left. The owner's own rights are checked apart, so that a
        // file nobody can use does not pass.
        QCOMPARE(permissions & (group | other), QFile::Permissions());
        QVERIFY(permissions.testFlags(QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(SessionFile::read(dir.path()).state, platformTabs(1));
    }

    void aWriteThatCannotBeDoneSaysWhy()
    {
        QTemporaryDir dir;
        // A plain file stands where the folder should be, so nothing can be created below it.
        // Unlike missing permissions, this also stops a test that runs as root.
        const QString notAFolder = dir.path() + u"/file"_s;
        put(notAFolder, "x");
        QString why;
        QVERIFY(!SessionFile::write(notAFolder, platformTabs(1), &why));
        QVERIFY(!why.isEmpty());
    }

    void aFileCanBeRemovedOrSetAside()
    {
        QTemporaryDir dir;
        const QString path = SessionFile::path(dir.path());
        QVERIFY(SessionFile::remove(dir.path())); // none is fine
        QVERIFY(SessionFile::write(dir.path(), platformTabs(1)));
        QVERIFY(SessionFile::remove(dir.path()));
        QVERIFY(!QFile::exists(path));

        QVERIFY(SessionFile::write(dir.path(), platformTabs(1)));
        const QByteArray written = contents(path);
        // Here the caller picks the ending, whereas read() uses brokenSuffix. The file is moved
        // and not copied: its bytes are found under the new name, and the next read finds no
        // session.
        QVERIFY(SessionFile::setAside(dir.path(), u".crashed"_s));
        QCOMPARE(contents(path + u".crashed"_s), written);
        QCOMPARE(SessionFile::read(dir.path()).kind, StoredSession::Kind::NoFile);
    }
};

ZV_TEST_MAIN(TestSessionFile, QCoreApplication)
#include "tst_session_file.moc"
