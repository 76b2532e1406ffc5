#include "tool_runs.h"

#include "launcher.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>

namespace zv::bench {

QJsonObject runTool(const Launcher& launcher, const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(launcher.environment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(launcher.tool(tool), arguments);
    QJsonObject values;
    // The 500 tab cycles and the day of loads take over half an hour here; a
    // tool that gives up says so rather than leaving its group empty without a
    // word.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 5400000)) {
        std::fprintf(stderr, "zv-bench: %s did not finish within 90 minutes\n", qPrintable(tool));
        process.kill();
        process.waitForFinished(3000);
        return values;
    }
    static const QRegularExpression line(QStringLiteral("^zv-bench (\\S+) ([-0-9.eE]+)$"),
                                         QRegularExpression::MultilineOption);
    auto matches = line.globalMatch(QString::fromUtf8(process.readAllStandardOutput()));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        values.insert(match.captured(1), match.captured(2).toDouble());
    }
    return values;
}

} // namespace zv::bench
