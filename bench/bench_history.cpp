// Measures what HistoryService.add costs the calling (UI) thread and how many
// rows per second the database thread sustains. Prints numbers; asserts nothing.
#include "platform/application_naming.h"
#include "services/database_service.h"
#include "services/history_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace std::chrono_literals;

int main(int argc, char* argv[])
{
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QCoreApplication app(argc, argv);
    zv::nameApplication();
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;

    // Open the file first so the numbers below are for inserts only.
    zv::HistoryService::add(QStringLiteral("https://zarvona.test/"), QStringLiteral("warm-up"));
    zv::DatabaseService::waitForIdle(1h);

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rows; ++i)
        zv::HistoryService::add(QStringLiteral("https://hamkor.zarvona.test/mijoz/%1").arg(i),
                                QStringLiteral("Mijoz %1").arg(i));
    const qint64 queued = timer.nsecsElapsed();
    zv::DatabaseService::waitForIdle(1h);
    const qint64 drained = timer.nsecsElapsed();

    std::printf("rows: %d\n", rows);
    std::printf("UI thread per add: %.2f us\n", double(queued) / rows / 1000.0);
    std::printf("sustained inserts: %.0f rows/s\n", rows / (double(drained) / 1e9));
    // For zv-bench.
    std::printf("zv-bench history_add_ui_us %.2f\n", double(queued) / rows / 1000.0);
    std::printf("zv-bench history_rows_per_s %.0f\n", rows / (double(drained) / 1e9));
    return 0;
}
