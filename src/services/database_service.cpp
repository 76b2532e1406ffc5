#include "services/database_service.h"

#include "platform/private_files.h"

#include "utils/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace zv {

namespace {

const QString connectionName = QStringLiteral("zv_browser");

// One piece of work for the database thread. Writes queued one after the other
// may share a transaction.
struct Task {
    std::function<void()> run;
    bool write = false;
};

// Runs on the database thread.
void runTogether(std::deque<Task>& batch);

// The one thread that owns the connection. Tasks run one at a time in the order
// queued. It is never destroyed: the connection lives as long as the process.
class DatabaseThread {
public:
    DatabaseThread()
        : m_thread([this] { loop(); })
    {
        m_thread.detach();
    }

    void post(std::function<void()> task, bool write = false)
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        m_queue.push_back({std::move(task), write});
        m_wake.notify_one();
    }

    // Lets queued work finish within the timeout, then drops the rest and waits
    // for the task under way, so nothing runs while the process tears down.
    // Gives the number of tasks dropped.
    std::size_t stop(std::chrono::milliseconds timeout)
    {
        waitForIdle(timeout);
        std::unique_lock lock(m_mutex);
        m_stopped = true;
        const std::size_t dropped = m_queue.size();
        m_queue.clear();
        m_idle.wait(lock, [this] { return !m_busy; });
        return dropped;
    }

    bool waitForIdle(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        return m_idle.wait_for(lock, timeout, [this] { return m_queue.empty() && !m_busy; });
    }

private:
    void loop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_queue.empty(); });
            // The writes waiting in a row commit together: a burst syncs the
            // log once, not once a row, and so reaches the disk before a quit.
            std::deque<Task> batch;
            do {
                batch.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
            } while (!m_queue.empty() && batch.front().write && m_queue.front().write);
            m_busy = true;
            lock.unlock();
            runTogether(batch);
            lock.lock();
            m_busy = false;
            if (m_queue.empty())
                m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Task> m_queue;
    bool m_busy = false;
    bool m_stopped = false;
    std::thread m_thread;
};

DatabaseThread& databaseThread()
{
    static auto* thread = new DatabaseThread;
    return *thread;
}

// Only touched on the database thread; never destroyed, like the thread.
std::optional<QSqlDatabase>& cachedConnection()
{
    static auto* connection = new std::optional<QSqlDatabase>;
    return *connection;
}

void runTogether(std::deque<Task>& batch)
{
    std::optional<QSqlDatabase>& connection = cachedConnection();
    bool together = false;
    std::size_t joined = 0;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        // The first write may be the one that opens the database.
        if (!together && batch.size() - i > 1 && connection && connection->isOpen())
            together = connection->transaction();
        batch[i].run();
        joined += together ? 1 : 0;
    }
    if (together && !connection->commit()) {
        qCWarning(lcStorage).noquote()
            << QStringLiteral("DatabaseService: %1 queued writes were not committed: %2")
                   .arg(joined)
                   .arg(connection->lastError().text());
        connection->rollback();
    }
}

// Queued writes reach the disk before the application object goes away, however
// the app ends.
void flushOnQuit()
{
    if (const std::size_t dropped = databaseThread().stop(DatabaseService::exitFlushTimeout))
        qCWarning(lcStorage) << "DatabaseService: exit came before" << dropped << "queued writes";
}

void exec(QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement))
        throw DatabaseError(query.lastError().text().toStdString());
}

QVariant singleValue(QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement) || !query.next())
        throw DatabaseError(query.lastError().text().toStdString());
    return query.value(0);
}

} // namespace

QString DatabaseService::databasePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(fileName);
}

void DatabaseService::run(std::function<void(QSqlDatabase&)> work,
                          std::function<void(const QString&)> failed)
{
    static const bool flushRegistered = [] {
        qAddPostRoutine(flushOnQuit);
        return true;
    }();
    Q_UNUSED(flushRegistered)
    databaseThread().post(
        [work = std::move(work), failed = std::move(failed)] {
            try {
                QSqlDatabase& db = database();
                work(db);
            } catch (const std::exception& error) {
                if (failed)
                    failed(QString::fromUtf8(error.what()));
            }
        },
        true);
}

bool DatabaseService::waitForIdle(std::chrono::milliseconds timeout)
{
    return databaseThread().waitForIdle(timeout);
}

void DatabaseService::closeForTesting()
{
    databaseThread().post([] {
        if (cachedConnection()) {
            cachedConnection()->close();
            cachedConnection().reset();
            QSqlDatabase::removeDatabase(connectionName);
        }
    });
    databaseThread().waitForIdle(std::chrono::hours(1));
}

QSqlDatabase& DatabaseService::database()
{
    if (!cachedConnection())
        cachedConnection() = _initDatabase();
    return *cachedConnection();
}

QSqlDatabase DatabaseService::_initDatabase()
{
    try {
        const QString path = databasePath();
        const QString folder = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(folder))
            throw DatabaseError("cannot create the folder " + folder.toStdString());

        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        try {
            if (!db.open())
                throw DatabaseError(db.lastError().text().toStdString());
            // The journal files SQLite makes take the database file's mode.
            keepPrivate(path);
            // Reading the version first fails on a file that is not a database,
            // before anything could be written to it.
            const int version = singleValue(db, QStringLiteral("PRAGMA user_version")).toInt();
            // Write-ahead logging: a commit is appended to the log and never
            // rewrites pages in place, so a killed process leaves either the old
            // or the new state and every committed row survives.
            const QString mode =
                singleValue(db, QStringLiteral("PRAGMA journal_mode=WAL")).toString();
            if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
                throw DatabaseError("journal mode stays " + mode.toStdString());
            exec(db, QStringLiteral("PRAGMA synchronous=FULL"));
            if (version == 0) {
                // All of the creation or none of it.
                if (!db.transaction())
                    throw DatabaseError(db.lastError().text().toStdString());
                try {
                    _onCreate(db, schemaVersion);
                    exec(db, QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
                    if (!db.commit())
                        throw DatabaseError(db.lastError().text().toStdString());
                } catch (...) {
                    db.rollback();
                    throw;
                }
            }
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw;
        }
        return db;
    } catch (const std::exception& error) {
        qCWarning(lcStorage).noquote() << QStringLiteral("DatabaseService._initDatabase xatolik: ")
                                              + QString::fromUtf8(error.what());
        throw;
    }
}

void DatabaseService::_onCreate(QSqlDatabase& db, int /*version*/)
{
    exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS history ("
                            "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "url TEXT NOT NULL, "
                            "title TEXT DEFAULT '', "
                            "visited_at TEXT NOT NULL)"));
    exec(db, QStringLiteral(
                 "CREATE INDEX IF NOT EXISTS idx_history_visited ON history(visited_at DESC)"));
    exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS bookmarks ("
                            "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "url TEXT NOT NULL, "
                            "title TEXT NOT NULL, "
                            "folder TEXT DEFAULT 'root', "
                            "position INTEGER DEFAULT 0, "
                            "created_at TEXT NOT NULL)"));
    exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS downloads ("
                            "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "url TEXT NOT NULL, "
                            "file_path TEXT NOT NULL, "
                            "file_name TEXT NOT NULL, "
                            "file_size INTEGER, "
                            "status TEXT NOT NULL DEFAULT 'pending', "
                            "progress REAL DEFAULT 0.0, "
                            "started_at TEXT NOT NULL, "
                            "completed_at TEXT)"));
}

} // namespace zv
