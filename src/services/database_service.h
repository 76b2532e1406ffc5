#pragma once

#include <QSqlDatabase>
#include <QString>

#include <chrono>
#include <functional>
#include <stdexcept>

namespace zv {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The local SQLite database "zv_browser.db" in the app's data folder. One worker
// thread owns the one connection and does all database work, so the UI thread
// never waits on the disk. The connection is opened on first use and kept; a
// failed open is tried again on the next use.
class DatabaseService {
public:
    static constexpr int schemaVersion = 1;
    static inline const QString fileName = QStringLiteral("zv_browser.db");
    static constexpr std::chrono::milliseconds exitFlushTimeout{1000};

    // Queues work for the database thread. It runs there with the open
    // connection, in the order queued; if the database cannot be opened, the
    // failure (already logged) goes to `failed` instead, on the same thread.
    static void run(std::function<void(QSqlDatabase&)> work,
                    std::function<void(const QString& error)> failed);

    // Waits until the queued work is done or the timeout passes; gives whether
    // everything finished. (On quit, queued work is finished the same way.)
    static bool waitForIdle(std::chrono::milliseconds timeout);

    static QString databasePath();

    // Closes the connection, so the next use opens the file again.
    static void closeForTesting();

private:
    // On the database thread: the cached connection, or a newly opened one.
    static QSqlDatabase& database();
    static QSqlDatabase _initDatabase();
    static void _onCreate(QSqlDatabase& db, int version);
};

} // namespace zv
