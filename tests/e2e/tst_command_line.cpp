// The real program's command line, as an administrator uses it over SSH: no
// display, a fresh home, and nothing the app keeps may be touched.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void optionsAreAnsweredWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out"); // what standard output starts with
        QTest::addColumn<QString>("err"); // what standard error says
        const QString usage = QStringLiteral("Foydalanish: zarvona-uz [MANZIL]\n");
        const QString version = QStringLiteral("Zarvona Uz 1.0.0\n");
        const QString unknown =
            QStringLiteral("zarvona-uz: noma'lum parametr: --%1 (yordam: zarvona-uz --help)\n");
        const auto row = [](const char* name, const QStringList& arguments, int status,
                            const QString& out, const QString& err = {}) {
            QTest::newRow(name) << arguments << status << out << err;
        };
        row("--help", {QStringLiteral("--help")}, 0, usage);
        row("--help with an address",
            {QStringLiteral("--help"), QStringLiteral("https://zarvona.test/")}, 0, usage);
        row("--version", {QStringLiteral("--version")}, 0, version);
        row("an unknown option", {QStringLiteral("--yangi-oyna")}, 2, {},
            unknown.arg(QStringLiteral("yangi-oyna")));
        row("an unknown option before an address",
            {QStringLiteral("--incognito"), QStringLiteral("https://zarvona.test/")}, 2, {},
            unknown.arg(QStringLiteral("incognito")));
        // Qt's own options, the engine's, and what macOS adds are never refused.
        row("Qt's options",
            {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")},
            0, version);
        row("Qt's options with two dashes",
            {QStringLiteral("--platform"), QStringLiteral("offscreen"),
             QStringLiteral("--style=fusion"), QStringLiteral("--version")},
            0, version);
        row("the engine's options",
            {QStringLiteral("--version"), QStringLiteral("--webEngineArgs"),
             QStringLiteral("--no-such-engine-flag")},
            0, version);
        row("macOS's arguments",
            {QStringLiteral("-psn_0_4242"), QStringLiteral("-NSDocumentRevisionsDebugMode"),
             QStringLiteral("YES"), QStringLiteral("--version")},
            0, version);
    }

    void optionsAreAnsweredWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir home;
        const QString runtime = home.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ZV_RUNNER), arguments);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        const QString given = QString::fromUtf8(program.readAllStandardOutput());
        const QString said = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitCode(), status);
        QVERIFY2(given.startsWith(out) && (!out.isEmpty() || given.isEmpty()), qPrintable(given));
        QCOMPARE(said, err);
        // Nothing was made: no preferences, no data, no single-instance lock.
        const QStringList left =
            QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QCOMPARE(left, QStringList{QStringLiteral("runtime")});
        QVERIFY(QDir(runtime).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
