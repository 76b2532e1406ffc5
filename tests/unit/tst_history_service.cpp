/*
 * Tests the visit history against real SQLite files: visits go in through HistoryService, a
 * database thread writes them, and a separate connection reads the file back. Adding a visit only
 * queues it, so a test must wait for the writes before it looks. Each case points XDG_DATA_HOME at
 * a new folder while the service's connection is closed, and the next visit then opens a database
 * there. Started with a certain environment variable set, the same program acts as a child that
 * inserts rows until it is killed.
 */
#include "log_capture.h"
#include "manual_clock.h"
#include "test_environment.h"

#include "services/database_service.h"
#include "services/history_service.h"
#include "utils/stored_time.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <csignal>
#include <future>

using namespace std::chrono_literals;
using namespace zv;

namespace {

// Its presence alone, whatever the value, turns the program into the inserting child.
const char* childVariable = "ZV_HISTORY_CHILD";
// The log checks search for these texts, so they have to follow the wording the services use.
const QString initError = QStringLiteral("DatabaseService._initDatabase xatolik: ");
const QString addError = QStringLiteral("HistoryService.add xatolik: ");

// A second connection to the file, to look at it as another program would.
class Inspector {
public:
    // Qt keeps connections by name and replaces an existing one when the name is used again. The
    // running number keeps inspectors apart, even when two are alive together.
    explicit Inspector(const QString& path)
        : m_name(QStringLiteral("inspector%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~Inspector()
    {
        // The handle is a temporary that ends with this statement. removeDatabase() expects no
        // handle to be in use, which is also why the class stores the name and not a QSqlDatabase.
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    // A statement that fails gives an empty list, just like one that finds no rows.
    QList<QVariantList> rows(const QString& statement) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        QList<QVariantList> result;
        if (!query.exec(statement))
            return result;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            result << row;
        }
        return result;
    }

    // Gives the first column of the first row, or an invalid QVariant when there is no row;
    // toInt() turns that into 0.
    QVariant value(const QString& statement) const
    {
        const auto all = rows(statement);
        return all.isEmpty() ? QVariant() : all.first().value(0);
    }

    bool exec(const QString& statement) const
    {
        return QSqlQuery(QSqlDatabase::database(m_name)).exec(statement);
    }

private:
    static inline int s_count = 0;
    QString m_name;
};

void waitForWrites()
{
    // QVERIFY returns from this helper only. After a timeout the test is marked as failed, but the
    // caller's next lines still run.
    QVERIFY(DatabaseService::waitForIdle(10s));
}

// Child process: inserts visits as fast as it can and reports each batch once
// it is committed, until it is killed.
int runInsertingChild()
{
    // Rows are numbered without gaps across batches: batch 0 writes 0 to 49 and reports 49, batch
    // 1 writes 50 to 99 and reports 99. The loop has no exit, so the process ends only from
    // outside.
    for (int batch = 0;; ++batch) {
        for (int i = 0; i < 50; ++i)
            HistoryService::add(QStringLiteral("https://zarvona.test/%1").arg(batch * 50 + i),
                                QStringLiteral("row %1").arg(batch * 50 + i));
        // The wait has to come before the report, because the parent takes a reported number as
        // proof that the rows up to it are on file.
        DatabaseService::waitForIdle(1h);
        std::printf("committed %d\n", batch * 50 + 49);
        // Output to a pipe is buffered in blocks, so without the flush the parent would not see
        // the lines as they are printed.
        std::fflush(stdout);
    }
}

} // namespace

class TestHistoryService : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_data;
    // Raised before every test and every data row, so no folder name comes up twice within the
    // shared temporary folder.
    int m_case = 0;

    // Drops the last part of the path, the file name. It is worked out on each call because init()
    // changes the path between cases.
    QString dataFolder() const { return DatabaseService::databasePath().section(u'/', 0, -2); }

private slots:
    void init()
    {
        // Each case gets a data folder of its own and a closed connection.
        DatabaseService::closeForTesting();
        // The folder is named here but not created; tests that need a file in place before the
        // service opens it make the folder themselves.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.filePath(QString::number(++m_case))));
    }

    void cleanup() { DatabaseService::closeForTesting(); }

    void freshFileGetsTheSchema()
    {
        QVERIFY(!QFile::exists(DatabaseService::databasePath()));
        HistoryService::add(QStringLiteral("https://zarvona.test/"), QStringLiteral("Savdo"));
        waitForWrites();

        const Inspector db(DatabaseService::databasePath());
        QCOMPARE(db.value(QStringLiteral("PRAGMA user_version")).toInt(), 1);
        QCOMPARE(db.value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        // Names that start with sqlite_ belong to SQLite itself, such as the table it adds for
        // AUTOINCREMENT, and are left out of the comparison.
        const auto objects = db.rows(QStringLiteral(
            "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name"));
        QCOMPARE(objects, (QList<QVariantList>{
                              {QStringLiteral("table"), QStringLiteral("bookmarks")},
                              {QStringLiteral("table"), QStringLiteral("downloads")},
                              {QStringLiteral("table"), QStringLiteral("history")},
                              {QStringLiteral("index"), QStringLiteral("idx_history_visited")}}));
        // Defaults of the side tables as created.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO bookmarks (url, title, created_at) "
                                       "VALUES ('u', 't', 'c')")));
        QCOMPARE(db.rows(QStringLiteral("SELECT folder, position FROM bookmarks")),
                 (QList<QVariantList>{{QStringLiteral("root"), 0}}));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO downloads (url, file_path, file_name, "
                                       "started_at) VALUES ('u', 'p', 'n', 's')")));
        // The third column is the result of IS NULL, so the 1 means that file_size has no default
        // value.
        QCOMPARE(
            db.rows(QStringLiteral("SELECT status, progress, file_size IS NULL FROM downloads")),
            (QList<QVariantList>{{QStringLiteral("pending"), 0.0, 1}}));
    }

    void anOpenFileRunsNoCreation()
    {
        HistoryService::add(QStringLiteral("https://zarvona.test/"), QString());
        waitForWrites();
        DatabaseService::closeForTesting();
        {
            const Inspector db(DatabaseService::databasePath());
            // The missing table serves as a marker: the file is already at version 1, and if the
            // creation steps ran again on the next open, bookmarks would be back.
            QVERIFY(db.exec(QStringLiteral("DROP TABLE bookmarks")));
        }
        HistoryService::add(QStringLiteral("https://zarvona.test/"), QString());
        waitForWrites();
        const Inspector db(DatabaseService::databasePath());
        QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM history")).toInt(), 2);
        QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = "
                                         "'bookmarks'"))
                     .toInt(),
                 0);
    }

    void existingTablesAtVersionZeroAreAccepted()
    {
        QDir().mkpath(dataFolder());
        {
            // SQLite creates the missing file for this connection, and a new file has user_version
            // 0, which gives a file with a history table but no version set.
            const Inspector db(DatabaseService::databasePath());
            QVERIFY(db.exec(QStringLiteral("CREATE TABLE history (id INTEGER PRIMARY KEY "
                                           "AUTOINCREMENT, url TEXT NOT NULL, title TEXT DEFAULT "
                                           "'', visited_at TEXT NOT NULL)")));
            QVERIFY(db.exec(QStringLiteral("INSERT INTO history (url, visited_at) VALUES "
                                           "('https://zarvona.test/old', 'then')")));
        }
        HistoryService::add(QStringLiteral("https://zarvona.test/new"), QStringLiteral("Yangi"));
        waitForWrites();
        const Inspector db(DatabaseService::databasePath());
        // Two rows are the old visit and the new one, so the existing table was kept and written
        // to, not replaced.
        QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM history")).toInt(), 2);
        QCOMPARE(db.value(QStringLiteral("PRAGMA user_version")).toInt(), 1);
    }

    void visitsAreRowsAsGiven_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("stored");
        QTest::newRow("title") << QStringLiteral("Buyurtmalar") << QStringLiteral("Buyurtmalar");
        QTest::newRow("empty title") << QStringLiteral("") << QStringLiteral("");
        // A null QString would be bound as SQL NULL, so the stored value has to be an empty text
        // instead.
        QTest::newRow("null title") << QString() << QStringLiteral("");
        // This comes back unchanged only if the title is bound as a value and not pasted into the
        // statement.
        QTest::newRow("quotes stay data") << QStringLiteral("x'); DROP TABLE history; --")
                                          << QStringLiteral("x'); DROP TABLE history; --");
    }

    void visitsAreRowsAsGiven()
    {
        QFETCH(QString, title);
        QFETCH(QString, stored);
        // A fixed time makes the stored text predictable, so whole rows can be compared.
        test::ManualClock clock(1'765'000'000'123'456us);
        const QString url = QStringLiteral("https://hamkor.zarvona.test/mijoz?id=5#a");
        HistoryService::add(url, title, clock);
        // The same visit a second time must give a second row; equal visits are not merged.
        HistoryService::add(url, title, clock);
        waitForWrites();
        const Inspector db(DatabaseService::databasePath());
        const auto rows = db.rows(QStringLiteral(
            "SELECT url, title, title IS NULL, visited_at FROM history ORDER BY id"));
        const QVariantList expected{url, stored, 0, formatStoredTime(clock.sinceEpoch())};
        QCOMPARE(rows, (QList<QVariantList>{expected, expected}));
    }

    void notADatabaseIsLeftAloneAndTriedAgain()
    {
        QDir().mkpath(dataFolder());
        const QString path = DatabaseService::databasePath();
        QByteArray junk("These are the user's notes, not a database.\n");
        junk = junk.repeated(200);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(junk);
        }
        test::LogCapture log;
        HistoryService::add(QStringLiteral("https://zarvona.test/1"), QString());
        HistoryService::add(QStringLiteral("https://zarvona.test/2"), QString());
        waitForWrites();
        // Each of the two visits tries to open the file again and logs one line for the opening
        // and one for the visit: 2 + 2 makes the 4 lines, with no room for another.
        QCOMPARE(log.count(initError), 2);
        QCOMPARE(log.count(addError), 2);
        QCOMPARE(log.lines().size(), 4);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), junk);
        // The failed attempts must not leave a journal or any other file next to the user's.
        QCOMPARE(QDir(dataFolder()).entryList(QDir::Files), QStringList{DatabaseService::fileName});

        // Once the file is out of the way, the next visit opens a new database.
        QVERIFY(QFile::rename(path, path + QStringLiteral(".notes")));
        log.clear();
        HistoryService::add(QStringLiteral("https://zarvona.test/3"), QString());
        waitForWrites();
        QCOMPARE(log.lines(), QStringList());
        const Inspector db(path);
        // The first row is visit 3, so the two visits that failed were dropped and not kept for a
        // later try.
        QCOMPARE(db.value(QStringLiteral("SELECT url FROM history")).toString(),
                 QStringLiteral("https://zarvona.test/3"));
    }

    void folderThatCannotBeMadeIsLogged()
    {
        // The data folder's parent is a plain file.
        const QString blocker = m_data.filePath(QStringLiteral("blocker"));
        QFile(blocker).open(QIODevice::WriteOnly);
        qputenv("XDG_DATA_HOME", QFile::encodeName(blocker + QStringLiteral("/data")));
        test::LogCapture log;
        HistoryService::add(QStringLiteral("https://zarvona.test/"), QString());
        waitForWrites();
        // The same reason is logged twice, once for the opening and once for the visit lost to it.
        QCOMPARE(log.count(initError + QStringLiteral("cannot create the folder")), 1);
        QCOMPARE(log.count(addError + QStringLiteral("cannot create the folder")), 1);
    }

    // Visits queued together are committed together: a burst syncs the log
    // once, not once a row, and so reaches the disk within the quit's flush.
    void aBurstIsCommittedTogether()
    {
        // One visit goes first so that creating the database is not part of the burst.
        HistoryService::add(QStringLiteral("https://zarvona.test/first"), QString());
        waitForWrites();
        // The database thread is held while the burst queues up.
        std::promise<void> release;
        // A shared_future can be copied into the task, where a plain future could only be moved.
        std::shared_future<void> released = release.get_future().share();
        DatabaseService::run([released](QSqlDatabase&) { released.wait(); }, {});
        for (int i = 0; i < 200; ++i)
            HistoryService::add(QStringLiteral("https://zarvona.test/%1").arg(i), QString());
        // This has to come before the wait, or the held thread would keep the queue busy until the
        // wait times out.
        release.set_value();
        waitForWrites();

        const Inspector db(DatabaseService::databasePath());
        QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM history")).toInt(), 201);
        // Frames in the write-ahead log: a commit a row would have left 200 at least.
        const QList<QVariantList> log = db.rows(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        QVERIFY(!log.isEmpty());
        // The second column of the checkpoint's result is the number of frames in the log.
        QVERIFY2(log.first().value(1).toInt() < 100, qPrintable(log.first().value(1).toString()));
    }

    void killedMidBurstKeepsEveryCommittedRow()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The rest of the environment is copied, including the XDG_DATA_HOME set by init(), so the
        // child writes into this case's folder.
        env.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());

        int committed = -1;
        // Reports come as 49, 99 and so on, so the first to reach 400 is 449, after nine batches.
        // The loop also ends when the child stays silent for 20 s, and the check below then fails.
        while (committed < 400 && child.waitForReadyRead(20000)) {
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                if (line.startsWith("committed "))
                    committed = line.mid(10).toInt();
            }
        }
        QVERIFY2(committed >= 400, "the child did not commit enough rows");
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const Inspector db(DatabaseService::databasePath());
        QCOMPARE(db.value(QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        const int rows = db.value(QStringLiteral("SELECT COUNT(*) FROM history")).toInt();
        // Rows are numbered from 0, so a report of 449 means at least 450 rows. Rows from a later
        // batch may have been committed as well, hence no exact count.
        QVERIFY2(rows > committed, qPrintable(QString::number(rows)));
        // Every row reported committed (numbered from 0) is there.
        const int kept = db.value(QStringLiteral("SELECT COUNT(DISTINCT title) FROM history WHERE "
                                                 "CAST(SUBSTR(title, 5) AS INTEGER) <= %1")
                                      .arg(committed))
                             .toInt();
        // Titles read "row 449", and SUBSTR counts from 1, so the number starts at position 5.
        // Counting distinct titles up to 449 must give 450, which shows that none is missing.
        QCOMPARE(kept, committed + 1);
    }
};

int main(int argc, char* argv[])
{
    // Checked before the temporary home is set up, which would otherwise give the child a home of
    // its own.
    if (qEnvironmentVariableIsSet(childVariable)) {
        // The child writes into the parent's data folder, which its environment names.
        QCoreApplication app(argc, argv);
        zv::nameApplication();
        return runInsertingChild();
    }
    zv::test::TemporaryHome home;
    QCoreApplication app(argc, argv);
    zv::nameApplication();
    TestHistoryService test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_history_service.moc"
