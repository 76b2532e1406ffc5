/*
 * Stamps a visit on the calling thread, then queues its insert into the history table for the
 * database thread.
 */
#include "services/history_service.h"

#include "services/database_service.h"
#include "utils/log.h"
#include "utils/stored_time.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zv {

namespace {

void logFailure(const QString& error)
{
    qCWarning(lcStorage).noquote() << QStringLiteral("HistoryService.add xatolik: ") + error;
}

} // namespace

void HistoryService::add(const QString& url, const QString& title, const Clock& clock)
{
    try {
        // Taken before queueing, so a row that waits behind other work still carries the time of
        // the call.
        const QString visitedAt = formatStoredTime(clock.sinceEpoch());
        // A null QString would bind as NULL; the column keeps '' for no title.
        const QString storedTitle = title.isNull() ? QStringLiteral("") : title;
        DatabaseService::run(
            [url, storedTitle, visitedAt](QSqlDatabase& db) {
                QSqlQuery insert(db);
                insert.prepare(QStringLiteral(
                    "INSERT INTO history (url, title, visited_at) VALUES (?, ?, ?)"));
                insert.addBindValue(url);
                insert.addBindValue(storedTitle);
                insert.addBindValue(visitedAt);
                // A failed exec() returns false and throws nothing, so run() would not pass it to
                // its failure handler.
                if (!insert.exec())
                    logFailure(insert.lastError().text());
            },
            logFailure);
    } catch (const std::exception& error) {
        // Reached only for exceptions on the calling thread; run() catches those thrown by the
        // queued work.
        logFailure(QString::fromUtf8(error.what()));
    }
}

} // namespace zv
