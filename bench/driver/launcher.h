#pragma once

#include "program.h"

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace zv::bench {

// One program started, with what it wrote to its standard error.
struct Launch {
    std::unique_ptr<QProcess> process;
    qint64 started = 0;
    qint64 window = 0; // the window mark, once written
    QByteArray output;
};

// Starts and stops the programs in the bench's own home folder, each with its
// data folder there, against the platform named by the host resolver rule.
// tools: the programs' paths by option name ("app", "floor", "chromium", ...).
class Launcher {
public:
    Launcher(QString home, QMap<QString, QString> tools, QString hostResolverRule);

    QString tool(const QString& name) const { return m_tools.value(name); }
    // The environment of every program and tool: the bench's home, the host
    // rule, the marks.
    QProcessEnvironment environment() const;
    QString dataFolder(Program program) const;
    // A first start's empty data folder (and, for the app, settings and cache).
    void wipe(Program program);
    void writeAppSettings(bool testMode, const QString& startPage);

    // The app is given `urls` as links; the floors as their pages; Chromium the
    // first as its app.
    std::unique_ptr<Launch> start(Program program, const QStringList& urls);
    // The app opens its default start page, the store's address; the others
    // are told it.
    std::unique_ptr<Launch> startOnStartPage(Program program);
    // Asks the program to end, and kills its tree when it does not.
    void stop(Launch& launch);

private:
    // The environment of a Qt WebEngine program that draws in software.
    static QProcessEnvironment inSoftware(QProcessEnvironment env);
    QStringList chromiumArguments(const QString& url) const;

    QString m_home;
    QMap<QString, QString> m_tools;
    QString m_hostResolverRule;
};

} // namespace zv::bench
