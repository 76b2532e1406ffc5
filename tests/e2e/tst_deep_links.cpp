// The real program, started as a user or the system starts it, against the local
// platform: links at start and from later launches, one running instance,
// hostile local clients, and ending on SIGTERM. The platform's request log is the
// witness of what the app opened.
#include "engine_environment.h"
#include "history_rows.h"
#include "program_launch.h"
#include "settle.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include "platform/private_files.h"

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zv;
using namespace zv::test;

namespace {

QString socketPath()
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/zarvona-uz.socket");
}

QString lockPath()
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/zarvona-uz.lock");
}

// Whether some process holds the single-instance lock: this one can take it
// only when nobody does (and gives it back at once).
bool lockIsHeld()
{
    // Opened without O_CREAT, so looking never makes the file: a missing one simply means that
    // nobody holds the lock.
    const int fd = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    // LOCK_NB makes flock fail at once instead of waiting for the holder. When it succeeds,
    // closing the descriptor gives the lock back.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// Reads the holder's note in the lock file. flock is advisory, so reading works while another
// process holds the lock.
bool lockSaysClosing()
{
    QFile lock(lockPath());
    return lock.open(QIODevice::ReadOnly) && lock.readAll().contains(" closing");
}

// Whether the process still runs: it exists and has not yet ended (a process
// that has ended but was not yet waited for stays listed, as a zombie).
bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The line reads "pid (name) state ...", and the name may itself hold spaces and brackets, so
    // the last ')' is the one to trust. In "4242 (a) b) S 1" it is at 10, and the state S is at
    // 12.
    const qsizetype end = text.lastIndexOf(')');
    // A line too short to hold a state counts as an ended process.
    const char state = end >= 0 && end + 2 < text.size() ? text.at(end + 2) : 'X';
    return state != 'Z' && state != 'X';
}

} // namespace

// Most tests follow one pattern: start the app with a link, wait until the platform's log shows
// the request, then start more launches or send signals. A later launch is judged by its exit
// status, 0 for a link handed over and 1 for one that was not, and by whether the request really
// came.
class TestDeepLinks : public QObject {
    Q_OBJECT

private:
    HttpsPlatform& server() { return EngineEnvironment::current().platform(); }

    // Host and path must match exactly, query included, so "/mijoz" alone would not count
    // "/mijoz?id=7".
    int requestsFor(const QString& host, const QString& pathWithQuery) const
    {
        int count = 0;
        for (const PlatformRequest& request : EngineEnvironment::current().platform().requests())
            count += request.host == host && request.path == pathWithQuery ? 1 : 0;
        return count;
    }

    // Returns as soon as the request is there and gives up after 20 seconds. It keeps the event
    // loop running meanwhile.
    bool opened(const QString& host, const QString& pathWithQuery)
    {
        return QTest::qWaitFor([&] { return requestsFor(host, pathWithQuery) > 0; }, 20000);
    }

    // The instance that cleanup() ends, also when a failed check has left the test early. Launches
    // kept in local variables are not covered by it.
    std::unique_ptr<Launch> m_app;

private slots:
    void initTestCase()
    {
        // Any address without a route of its own gets a page titled with its path, so tests can
        // make up paths freely.
        server().setFallback([](const PlatformRequest& request) {
            return PlatformResponse::html("<title>" + request.path.toUtf8() + "</title>");
        });
    }

    // Paths such as "/qulf" are used by more than one test; an old entry would let opened()
    // succeed before the app had asked for anything.
    void init() { server().clearRequests(); }

    void cleanup()
    {
        // Waits for the exit so that the next test does not meet this instance and hand its link
        // to it.
        if (m_app) {
            m_app->signal(SIGTERM);
            m_app->waitForExit();
            m_app.reset();
        }
    }

    void linksAtStartAndFromLaterLaunchesOpenInTheOneApp()
    {
        m_app = std::make_unique<Launch>(
            QStringList{QStringLiteral("https://hamkor-test.zarvona.test/mijoz?id=7")});
        QVERIFY(opened(QStringLiteral("hamkor-test.zarvona.test"), QStringLiteral("/mijoz?id=7")));

        // Its status 0 says that the link was handed over; the request that follows shows that the
        // running app opened it.
        Launch second({QStringLiteral("https://chizmakor.zarvona.test/loyiha/3?v=2")});
        QCOMPARE(second.waitForExit(), 0);
        QVERIFY(opened(QStringLiteral("chizmakor.zarvona.test"), QStringLiteral("/loyiha/3?v=2")));

        // Refused links: the later launch ends as usual, and nothing is fetched.
        for (const QString& link : {QStringLiteral("https://foreign.example/x"),
                                    QStringLiteral("http://zarvona.test/plain"),
                                    QStringLiteral("https://a.b.c.zarvona.test/deep"),
                                    QStringLiteral("https://zarvona.test.foreign.example/alike")}) {
            // The four links fail for different reasons: a foreign host, plain http, too many
            // levels below the domain, and a foreign host that merely begins with the domain's
            // name.
            Launch refused({link});
            QCOMPARE(refused.waitForExit(), 0);
        }
        // A launch without a link has nothing to open, yet it ends with 0 as well.
        Launch raiseOnly({});
        QCOMPARE(raiseOnly.waitForExit(), 0);
        // That nothing was fetched can only be said after some time: a wrong request needs the
        // chance to reach the log.
        settle(std::chrono::milliseconds(1500));
        for (const PlatformRequest& request : server().requests()) {
            // Catches both foreign hosts, since "zarvona.test.foreign.example" does not end with
            // the domain.
            QVERIFY2(request.host.endsWith(QLatin1String("zarvona.test")),
                     qPrintable(request.host));
            // "chizmakor.zarvona.test" has two dots; "a.b.c.zarvona.test" has four and would fail.
            QVERIFY2(request.host.count(u'.') <= 3, qPrintable(request.host));
            // Also catches the http link being opened after a change to https.
            QVERIFY(!request.path.startsWith(QLatin1String("/plain")));
        }
        QVERIFY(m_app->isRunning());
    }

    void hostileLocalClientsLeaveTheAppWorking()
    {
        m_app =
            std::make_unique<Launch>(QStringList{QStringLiteral("https://zarvona.test/boshla")});
        QVERIFY(opened(QStringLiteral("zarvona.test"), QStringLiteral("/boshla")));

        // The result of waitForConnected is left unchecked: the app is free to turn some of these
        // clients away.
        const auto client = [] {
            auto socket = std::make_unique<QLocalSocket>();
            socket->connectToServer(socketPath());
            socket->waitForConnected(1000);
            return socket;
        };
        // A complete line that is not an address.
        auto malformed = client();
        malformed->write("bu manzil emas\n");
        // 9000 bytes and no line end.
        auto oversized = client();
        oversized->write(QByteArray(9000, 'x'));
        // An allowed address whose line is never finished. The client stays connected, and the
        // request count for "/sekin" below shows that the app did not act on it.
        auto slow = client();
        slow->write("https://zarvona.test/sekin");
        std::vector<std::unique_ptr<QLocalSocket>> flood;
        // Thirty silent connections, held open together with the three clients above.
        for (int i = 0; i < 30; ++i)
            flood.push_back(client());
        // write() only fills the socket's buffer; flush hands the bytes over before the wait.
        for (auto* socket : {malformed.get(), oversized.get(), slow.get()})
            socket->flush();
        settle(std::chrono::milliseconds(2500));
        // Only the silent clients leave. The other three stay connected while the next launch must
        // still get its link through.
        flood.clear();

        Launch later({QStringLiteral("https://hamkor.zarvona.test/keyin")});
        QCOMPARE(later.waitForExit(), 0);
        QVERIFY(opened(QStringLiteral("hamkor.zarvona.test"), QStringLiteral("/keyin")));
        QCOMPARE(requestsFor(QStringLiteral("zarvona.test"), QStringLiteral("/sekin")), 0);
        QVERIFY(m_app->isRunning());
    }

    void aKilledInstanceNeverStopsTheNextStart()
    {
        {
            Launch killed({QStringLiteral("https://zarvona.test/birinchi")});
            QVERIFY(opened(QStringLiteral("zarvona.test"), QStringLiteral("/birinchi")));
            // SIGKILL gives the app no chance to clean up, so whatever it keeps in the runtime
            // folder stays as it was.
            killed.signal(SIGKILL);
            // Launch reports -1 here, as the process was ended by a signal and has no exit status
            // of its own.
            QCOMPARE(killed.waitForExit(), -1);
        }
        m_app =
            std::make_unique<Launch>(QStringList{QStringLiteral("https://zarvona.test/ikkinchi")});
        QVERIFY(opened(QStringLiteral("zarvona.test"), QStringLiteral("/ikkinchi")));
        // The new instance must not only start but also take links, in spite of what the killed
        // one left behind.
        Launch later({QStringLiteral("https://hamkor.zarvona.test/uchinchi")});
        QCOMPARE(later.waitForExit(), 0);
        QVERIFY(opened(QStringLiteral("hamkor.zarvona.test"), QStringLiteral("/uchinchi")));
        QVERIFY(m_app->isRunning());
    }

    void aLockLeftBrokenNeverStopsTheNextStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x01\xfe not a lock \n\n\n");
    }

    void aLockLeftBrokenNeverStopsTheNextStart()
    {
        QFETCH(QByteArray, content);
        // No process holds a lock on this file, so its content alone must not pass for a running
        // app. WriteOnly creates the file when it is missing.
        QFile lock(lockPath());
        QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(content);
        lock.close();
        m_app = std::make_unique<Launch>(QStringList{QStringLiteral("https://zarvona.test/qulf")});
        QVERIFY(opened(QStringLiteral("zarvona.test"), QStringLiteral("/qulf")));
        QVERIFY(m_app->isRunning());
    }

    void aLaterLaunchSucceedsOnlyWhenTheAppTookItsLink()
    {
        m_app = std::make_unique<Launch>(QStringList{QStringLiteral("https://zarvona.test/bor")});
        QVERIFY(opened(QStringLiteral("zarvona.test"), QStringLiteral("/bor")));

        // Too long to hand over: the window is asked for instead, and the launch says so.
        Launch tooLong({QStringLiteral("https://zarvona.test/uzun?q=") + QString(9000, u'x')});
        // The link is 9028 characters long, 28 before the filling and 9000 of it. Status 1 tells
        // the caller that it was not delivered.
        QCOMPARE(tooLong.waitForExit(), 1);
        QVERIFY(tooLong.output().contains(QStringLiteral("havola juda uzun")));

        // A running app that takes nothing (stopped): the launch gives up in time.
        m_app->signal(SIGSTOP);
        // A stopped process still exists and keeps its lock and socket, so the launch cannot take
        // its place and can only wait for an answer.
        QElapsedTimer timer;
        timer.start();
        Launch unanswered({QStringLiteral("https://zarvona.test/javobsiz")});
        QCOMPARE(unanswered.waitForExit(), 1);
        // Bounds the whole launch, including the start of its process, and not just the wait for
        // the app.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(unanswered.output().contains(QStringLiteral("javob bermadi")));
        m_app->signal(SIGCONT);

        // Once it runs again, links go through as before, and the link reported as
        // not delivered stays so: it came after its sender's deadline.
        Launch later({QStringLiteral("https://zarvona.test/yana")});
        QCOMPARE(later.waitForExit(), 0);
        QVERIFY(opened(QStringLiteral("zarvona.test"), QStringLiteral("/yana")));
        settle();
        QCOMPARE(requestsFor(QStringLiteral("zarvona.test"), QStringLiteral("/javobsiz")), 0);
    }

    // The engine and the history write to the user's files until the process ends:
    // no later launch may start on them before that.
    void theLockIsHeldUntilTheProcessHasEnded()
    {
        m_app = std::make_unique<Launch>(QStringList{QStringLiteral("https://zarvona.test/qulf")});
        QVERIFY(opened(QStringLiteral("zarvona.test"), QStringLiteral("/qulf")));
        // Kept in a variable so that the loop can watch the process without going through Launch.
        const qint64 pid = m_app->pid();
        m_app->signal(SIGTERM);
        int seen = 0;
        // An ended process that nobody has waited for counts as not running, so the loop stops
        // although waitForExit comes later.
        while (processRuns(pid)) {
            QVERIFY2(lockIsHeld(), qPrintable(QStringLiteral("free after %1 looks").arg(seen)));
            ++seen;
            ::usleep(1000);
        }
        // Without a single look the loop would have proved nothing.
        QVERIFY(seen > 0);
        QCOMPARE(m_app->waitForExit(), 0);
        m_app.reset();
        // The other half of the rule: the lock must not outlive the process.
        QVERIFY(!lockIsHeld());
    }

    void aLaunchWhileTheAppClosesBecomesTheAppWithItsLink()
    {
        // Kept apart from m_app, which will hold the launch that takes over.
        auto closing =
            std::make_unique<Launch>(QStringList{QStringLiteral("https://zarvona.test/eski")});
        QVERIFY(opened(QStringLiteral("zarvona.test"), QStringLiteral("/eski")));
        closing->signal(SIGTERM);
        // Held on its way out, for as long as the test likes.
        QVERIFY(QTest::qWaitFor([] { return lockSaysClosing(); }, 10000));
        // Freezes the app between announcing its close and ending, so the new launch surely meets
        // a closing app and not an ended one.
        closing->signal(SIGSTOP);
        // Makes sure that the stop came in time; an app that had already ended would make the rest
        // pass without testing the wait.
        QVERIFY(processRuns(closing->pid()));

        m_app = std::make_unique<Launch>(QStringList{QStringLiteral("https://zarvona.test/yangi")});
        settle();
        QVERIFY(m_app->isRunning()); // waiting for the closing app, not giving up
        // The link must wait as well: nothing may be opened while the old process still exists.
        QCOMPARE(requestsFor(QStringLiteral("zarvona.test"), QStringLiteral("/yangi")), 0);
        closing->signal(SIGCONT);
        QCOMPARE(closing->waitForExit(), 0);
        // The waiting launch has become the app and opens its own link, with no further launch
        // needed.
        QVERIFY(opened(QStringLiteral("zarvona.test"), QStringLiteral("/yangi")));
        QVERIFY(m_app->isRunning());
    }

    void theUsersFilesArePrivateWhateverTheUmask()
    {
        // Left looser by an earlier version, or another program.
        const QString settings = QSettings().fileName();
        QDir().mkpath(QFileInfo(settings).absolutePath());
        // Append creates the file when it is missing and keeps the content of one that is there.
        QFile(settings).open(QIODevice::Append);
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(data);
        // Qt's permission flags take one hexadecimal digit each for owner, user, group and others,
        // so 0x7777 grants read, write and execute to all.
        const auto everyone = QFile::Permissions(0x7777);
        for (const QString& path : {settings, QFileInfo(settings).absolutePath(), data})
            QFile::setPermissions(path, everyone);

        server().route(QStringLiteral("zarvona.test"), QStringLiteral("/shaxsiy"),
                       [](const PlatformRequest&) {
                           // The fetch runs in a timer set by the load event, so "/yuklandi" in
                           // the log means that the page itself has finished loading.
                           return PlatformResponse::html(
                               "<title>Shaxsiy</title><script>addEventListener('load', () => "
                               "setTimeout(() => fetch('/yuklandi'), 0))</script>");
                       });
        m_app = std::make_unique<Launch>(
            QStringList{QStringLiteral("https://zarvona.test/shaxsiy")}, 0);
        QVERIFY(opened(QStringLiteral("zarvona.test"), QStringLiteral("/yuklandi")));
        // A failed check inside a lambda returns from the lambda only. The failure is recorded,
        // and the test function goes on.
        const auto verifyPrivate = [](const QStringList& paths) {
            for (const QString& path : paths) {
                struct stat status {};
                QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
                // A folder needs the execute bit to be entered, a file does not.
                const mode_t expected = S_ISDIR(status.st_mode) ? 0700 : 0600;
                // The mask drops the file type and the special bits. The message shows the rest in
                // octal, such as 644 for a file that others can read.
                QVERIFY2((status.st_mode & 0777) == expected,
                         qPrintable(path + QStringLiteral(": ")
                                    + QString::number(status.st_mode & 0777, 8)));
            }
        };
        // While it runs, with the history's write-ahead log open...
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(data + QStringLiteral("/zv_browser.db-wal")), 10000);
        // The log normally goes away when the database is closed, so its permissions can be
        // checked only now.
        verifyPrivate(privatePaths());
        m_app->signal(SIGTERM);
        QCOMPARE(m_app->waitForExit(), 0);
        m_app.reset();
        // Read after the exit, when the visit must have reached the database.
        QCOMPARE(historyRowsFor(QStringLiteral("https://zarvona.test/shaxsiy")), 1);

        // ...and after it has ended.
        const QStringList paths = privatePaths();
        // Without this, a list that lacks these paths would let the check below pass unnoticed.
        for (const QString& expected : {settings, data, data + QStringLiteral("/zv_browser.db"),
                                        data + QStringLiteral("/webengine")})
            QVERIFY2(paths.contains(expected), qPrintable(expected));
        verifyPrivate(paths);
        // The engine's own files in there are made for the user only, too.
        QDirIterator files(data + QStringLiteral("/webengine"), QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo file(files.next());
            // Only write access for others is refused here. The webengine folder, just checked to
            // be 0700, keeps them from reaching the files at all.
            QVERIFY2(!(file.permissions() & (QFile::WriteGroup | QFile::WriteOther)),
                     qPrintable(file.filePath()));
        }
    }

    void twoLaunchesAtOnceLeaveOneRunning()
    {
        auto first =
            std::make_unique<Launch>(QStringList{QStringLiteral("https://zarvona.test/bir")});
        auto second =
            std::make_unique<Launch>(QStringList{QStringLiteral("https://zarvona.test/ikki")});
        // Either launch may win, so only the sum is checked. It is 2 while both still run and must
        // come down to 1.
        QTRY_COMPARE_WITH_TIMEOUT(int(first->isRunning()) + int(second->isRunning()), 1, 20000);
        // Noted once, so that all later choices speak of the same winner.
        const bool firstRuns = first->isRunning();
        QVERIFY(opened(QStringLiteral("zarvona.test"),
                       firstRuns ? QStringLiteral("/bir") : QStringLiteral("/ikki")));
        Launch& ended = firstRuns ? *second : *first;
        const QString endedLink = firstRuns ? QStringLiteral("/ikki") : QStringLiteral("/bir");
        // Whatever the ended launch said of its link is true: handed over and
        // opened, or not delivered (the running app was still starting) and
        // never opened.
        const int status = ended.waitForExit();
        // Status 0 is a promise that the link was taken, so its request must come.
        if (status == 0) {
            QVERIFY(opened(QStringLiteral("zarvona.test"), endedLink));
        } else {
            QCOMPARE(status, 1);
            // Gives a link wrongly reported as undelivered time to show itself before its absence
            // is checked.
            settle();
            QCOMPARE(requestsFor(QStringLiteral("zarvona.test"), endedLink), 0);
        }
        // Handed to m_app so that cleanup() ends the winner; the loser has already ended.
        m_app = firstRuns ? std::move(first) : std::move(second);
    }

    void sigtermEndsLikeAConfirmedExit()
    {
        // Each page tells the platform when its load has ended, so the signal
        // comes after the visits are queued however slow the machine is.
        server().route(QStringLiteral("hamkor.zarvona.test"), QStringLiteral("/tarix"),
                       [](const PlatformRequest&) {
                           // The fetch repeats the page's query, so each page reports under its
                           // own path: page 3 as "/yuklandi?n=3".
                           return PlatformResponse::html(
                               "<title>Tarix</title><script>addEventListener('load', () => "
                               "setTimeout(() => fetch('/yuklandi' + location.search), 0))"
                               "</script>");
                       });
        const auto address = [](int n) {
            return QStringLiteral("https://hamkor.zarvona.test/tarix?n=%1").arg(n);
        };
        constexpr int pages = 5;
        Launch app({address(0)});
        QVERIFY(opened(QStringLiteral("hamkor.zarvona.test"), QStringLiteral("/yuklandi?n=0")));
        // Pages 1 to 4 come through later launches, so all five visits belong to the one running
        // app.
        for (int n = 1; n < pages; ++n) {
            Launch later({address(n)});
            QCOMPARE(later.waitForExit(), 0);
        }
        // Waited for in a second loop, as a launch ends when its link is handed over, which can be
        // long before the page has loaded.
        for (int n = 1; n < pages; ++n)
            QVERIFY(opened(QStringLiteral("hamkor.zarvona.test"),
                           QStringLiteral("/yuklandi?n=%1").arg(n)));
        settle(std::chrono::milliseconds(300));
        app.signal(SIGTERM);
        // Status 0 shows that the app ended by itself; a process killed by the signal would have
        // none.
        QCOMPARE(app.waitForExit(), 0);
        // Exactly one row each: a lost visit gives 0, and one written twice gives 2.
        for (int n = 0; n < pages; ++n)
            QCOMPARE(historyRowsFor(address(n)), 1);
    }
};

ZV_ENGINE_TEST_MAIN(TestDeepLinks)
#include "tst_deep_links.moc"
