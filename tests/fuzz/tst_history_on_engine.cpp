// Every back/forward list of the fuzz corpus that checkHistoryStream() accepts
// is handed to the engine's own reader, in a process of its own: the checker's
// promise is that the engine can read whatever it lets through. Reading a list
// takes the engine milliseconds and a few megabytes; one that holds the UI
// thread for seconds, or grows the process by hundreds of megabytes, is a list
// the checker should have refused.
#include "test_environment.h"

#include "utils/history_stream.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <chrono>

using namespace zv;
using namespace std::chrono_literals;

namespace {

// Far beyond what reading any list the engine writes takes, far below what the
// corpus's hostile lists take (43 s; several gigabytes).
constexpr auto readingBound = 10s;
constexpr long growthBoundKilobytes = 512 * 1024;
// The engine's start on a busy machine, before the reading begins.
constexpr auto startBound = 60s;

long residentKilobytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

long kilobytesAfter(const QByteArray& output, const char* label)
{
    const QRegularExpression pattern(QStringLiteral("%1 (\\d+) kB").arg(QLatin1String(label)));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(output));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

} // namespace

class TestHistoryOnEngine : public QObject {
    Q_OBJECT

private:
    static QStringList acceptedInputs()
    {
        QStringList accepted;
        const QDir corpus(QStringLiteral(ZV_HISTORY_CORPUS));
        for (const QString& name : corpus.entryList(QDir::Files, QDir::Name)) {
            QFile file(corpus.filePath(name));
            if (file.open(QIODevice::ReadOnly) && checkHistoryStream(file.readAll()))
                accepted << name;
        }
        return accepted;
    }

private slots:
    // Else the replay below would pass without handing the engine anything.
    void theCorpusHoldsListsTheCheckerAccepts() { QVERIFY(acceptedInputs().size() >= 3); }

    void theEngineReadsEveryAcceptedListWithinBounds_data()
    {
        QTest::addColumn<QString>("path");
        const QDir corpus(QStringLiteral(ZV_HISTORY_CORPUS));
        for (const QString& name : acceptedInputs())
            QTest::newRow(qPrintable(name)) << corpus.filePath(name);
    }

    void theEngineReadsEveryAcceptedListWithinBounds()
    {
        QFETCH(QString, path);
        QProcess reader;
        reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        reader.start(QStringLiteral(ZV_HISTORY_READER), {path});
        QVERIFY2(reader.waitForStarted(), qPrintable(reader.errorString()));
        QByteArray output;
        QElapsedTimer sinceStart;
        sinceStart.start();
        QElapsedTimer sinceReading;
        long before = -1;
        const auto stop = [&reader](const QString& why) {
            reader.kill();
            reader.waitForFinished();
            return why;
        };
        QString fault;
        while (fault.isEmpty() && !reader.waitForFinished(20)) {
            output += reader.readAllStandardOutput();
            if (before < 0 && output.contains("reading")) {
                before = kilobytesAfter(output, "resident");
                sinceReading.start();
            }
            const long now = residentKilobytes(reader.processId());
            if (before < 0) {
                if (std::chrono::milliseconds(sinceStart.elapsed()) > startBound)
                    fault = stop(QStringLiteral("the engine did not start"));
            } else if (now - before > growthBoundKilobytes) {
                fault = stop(QStringLiteral("reading grew the process from %1 kB to %2 kB")
                                 .arg(before)
                                 .arg(now));
            } else if (std::chrono::milliseconds(sinceReading.elapsed()) > readingBound) {
                fault = stop(QStringLiteral("reading held the UI thread over %1 s")
                                 .arg(std::chrono::seconds(readingBound).count()));
            }
        }
        output += reader.readAllStandardOutput();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QVERIFY2(reader.exitCode() == 0, output.constData());
        const long peak = kilobytesAfter(output, "peak");
        QVERIFY2(before > 0 && peak > 0, output.constData());
        QVERIFY2(peak - before <= growthBoundKilobytes, output.constData());
    }
};

ZV_TEST_MAIN(TestHistoryOnEngine, QCoreApplication)
#include "tst_history_on_engine.moc"
