/*
 * Reads the history table straight from the SQLite file, so a test checks what was really stored.
 * One function fetches the rows, the other counts those for an address.
 */
#include "history_rows.h"

#include "services/database_service.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace zv::test {

QStringList historyRows()
{
    using namespace std::chrono_literals;
    DatabaseService::waitForIdle(10s);
    const QString name = QStringLiteral("history-reader");
    QStringList rows;
    {
        // The query and the connection object must be gone before removeDatabase runs, hence the
        // inner scope.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(DatabaseService::databasePath());
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT url, title FROM history ORDER BY id"), db);
            while (query.next())
                rows << query.value(0).toString() + u'|' + query.value(1).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

int historyRowsFor(const QString& url)
{
    const QStringList rows = historyRows();
    // The separator keeps longer addresses out: "a/1" matches "a/1|T" but not "a/10|T".
    return int(std::count_if(rows.begin(), rows.end(),
                             [&](const QString& row) { return row.startsWith(url + u'|'); }));
}

} // namespace zv::test
