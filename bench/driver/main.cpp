// Measures the app side by side with the floor program (the least Qt WebEngine
// program) and Chromium's app mode, against the local HTTPS platform, alternating
// the programs run by run. Prints a Markdown table and writes JSON.
//   zv-bench --app PATH --floor PATH --tabs PATH --history PATH --display PATH
//            [--chromium PATH] [--runs N] [--json FILE] [--only PART]
#include "bench.h"
#include "table.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QList<QCommandLineOption> tools;
    for (const QString& name :
         {QStringLiteral("app"), QStringLiteral("floor"), QStringLiteral("tabs"),
          QStringLiteral("history"), QStringLiteral("display"), QStringLiteral("chromium")})
        tools << QCommandLineOption(name, name, QStringLiteral("path"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("runs per program"),
                                  QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("results file"),
                                  QStringLiteral("file"));
    const QCommandLineOption only(
        QStringLiteral("only"),
        QStringLiteral("starts, memory, restored, idle, animation, tabs, history, or busy (kept "
                       "under \"busy\" in the results file, beside what it holds)"),
        QStringLiteral("part"));
    parser.addOptions(tools);
    parser.addOption(runs);
    parser.addOption(json);
    parser.addOption(only);
    parser.process(app);
    QMap<QString, QString> paths;
    for (const QCommandLineOption& option : tools)
        paths.insert(option.names().constFirst(), parser.value(option));

    zv::bench::Bench bench(paths, parser.value(runs).toInt(), parser.value(only));
    QJsonObject out = bench.runAll();
    if (parser.value(only) == QLatin1String("busy")) {
        std::printf("%s\n", QJsonDocument(out).toJson().constData());
        QJsonObject kept;
        if (QFile file(parser.value(json)); parser.isSet(json) && file.open(QIODevice::ReadOnly))
            kept = QJsonDocument::fromJson(file.readAll()).object();
        kept.insert(QStringLiteral("busy"), out);
        out = kept;
    } else {
        zv::bench::printTable(out);
    }
    if (parser.isSet(json)) {
        QFile file(parser.value(json));
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(out).toJson());
    }
    return 0;
}
