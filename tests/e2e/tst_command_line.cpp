// The real program's command line, as an administrator uses it over SSH: no
// display, a fresh home, and nothing the app keeps may be touched. And the
// drawing it chooses as it starts on the test display.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The environment with HOME and the XDG folders in `home`, the runtime folder
// made private.
QProcessEnvironment freshHome(const QTemporaryDir& home)
{
    // It lies inside `home`, so the check for leftovers sees this folder and whatever is put in
    // it.
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // mkpath follows the umask, and Qt can warn on standard error about a runtime folder open to
    // others, which would spoil an exact comparison of that output.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The rest of the system's environment stays, since the program may need it to start at all.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return env;
}

} // namespace

// Each row starts the program as a process of its own in a temporary home, so rows share no state
// and can run in any order.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void optionsAreAnsweredWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out"); // what standard output starts with
        QTest::addColumn<QString>("err"); // what standard error says
        // Only the beginning of standard output is compared, so this first line stands for the
        // whole help text.
        const QString usage =
            QStringLiteral("Foydalanish: zarvona-uz [--drawing=software|opengl] [MANZIL]\n");
        const QString version = QStringLiteral("Zarvona Uz 1.0.0\n");
        const QString unknown =
            QStringLiteral("zarvona-uz: noma'lum parametr: --%1 (yordam: zarvona-uz --help)\n");
        // `err` left out means that standard error must stay empty, not that it goes unchecked.
        const auto row = [](const char* name, const QStringList& arguments, int status,
                            const QString& out, const QString& err = {}) {
            QTest::newRow(name) << arguments << status << out << err;
        };
        row("--help", {QStringLiteral("--help")}, 0, usage);
        row("--help with an address",
            {QStringLiteral("--help"), QStringLiteral("https://zarvona.test/")}, 0, usage);
        row("--version", {QStringLiteral("--version")}, 0, version);
        // A refusal ends with status 2, prints nothing on standard output and names the option
        // without its value or the rest of the line.
        row("an unknown option", {QStringLiteral("--yangi-oyna")}, 2, {},
            unknown.arg(QStringLiteral("yangi-oyna")));
        row("an unknown option before an address",
            {QStringLiteral("--incognito"), QStringLiteral("https://zarvona.test/")}, 2, {},
            unknown.arg(QStringLiteral("incognito")));
        // Qt's own options, the engine's, and what macOS adds are never refused.
        row("Qt's options",
            {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")},
            0, version);
        // "offscreen" is a separate word here: it must be taken as the value of --platform and not
        // stop --version from being answered.
        row("Qt's options with two dashes",
            {QStringLiteral("--platform"), QStringLiteral("offscreen"),
             QStringLiteral("--style=fusion"), QStringLiteral("--version")},
            0, version);
        // --version comes first because what follows --webEngineArgs belongs to the engine.
        row("the engine's options",
            {QStringLiteral("--version"), QStringLiteral("--webEngineArgs"),
             QStringLiteral("--no-such-engine-flag")},
            0, version);
        // The reason replaces %1, so --drawing=gpu gives "zarvona-uz: --drawing qiymati noto'g'ri:
        // gpu; software yoki opengl ...".
        const QString drawing = QStringLiteral("zarvona-uz: %1; software yoki opengl bo'lishi "
                                               "kerak (yordam: zarvona-uz --help)\n");
        row("a drawing that is neither software nor opengl", {QStringLiteral("--drawing=gpu")}, 2,
            {}, drawing.arg(QStringLiteral("--drawing qiymati noto'g'ri: gpu")));
        row("--drawing with no value", {QStringLiteral("--drawing")}, 2, {},
            drawing.arg(QStringLiteral("--drawing uchun qiymat berilmagan")));
        // The value stands in its own argument, and a valid drawing choice does not keep the
        // version from being printed.
        row("a drawing beside --version",
            {QStringLiteral("--drawing"), QStringLiteral("opengl"), QStringLiteral("--version")}, 0,
            version);
        // YES has no dash, yet it must not disturb the answer either.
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
        QProcessEnvironment env = freshHome(home);
        // Without these the program has no display to connect to and no platform plugin chosen for
        // it, so an answer that needed a window would fail here.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));

        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ZV_RUNNER), arguments);
        // A program that went on to run instead of answering and ending would fail at this limit.
        QVERIFY(program.waitForFinished(20000));
        // Checked before the exit code, which means something only after a normal exit.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        const QString given = QString::fromUtf8(program.readAllStandardOutput());
        const QString said = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitCode(), status);
        // Every string starts with an empty one, so a row that expects no output needs the second
        // condition: with `out` empty, `given` must be empty as well.
        QVERIFY2(given.startsWith(out) && (!out.isEmpty() || given.isEmpty()), qPrintable(given));
        QCOMPARE(said, err);
        // Nothing was made: no preferences, no data, no single-instance lock.
        const QStringList left =
            QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // Hidden entries are listed too, so a .config, .local or .cache made by the program would
        // show up beside "runtime".
        QCOMPARE(left, QStringList{QStringLiteral("runtime")});
        QVERIFY(QDir(home.filePath(QStringLiteral("runtime"))).isEmpty());
    }

    void theDrawingIsSaidFirstAtStart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("line");
        // This row depends on the display the test runs on; the other two force the choice and
        // expect the reason to say so.
        QTest::newRow("chosen by the test display (Xvfb, no DRI)")
            << QStringList{}
            << u"zarvona: Drawing: software (no DRI3, DRI2 driver or NVIDIA GLX on the display)"_s;
        QTest::newRow("--drawing=opengl")
            << QStringList{u"--drawing=opengl"_s}
            << u"zarvona: Drawing: OpenGL (asked for on the command line)"_s;
        QTest::newRow("--drawing software")
            << QStringList{u"--drawing"_s, u"software"_s}
            << u"zarvona: Drawing: software (asked for on the command line)"_s;
    }

    // The line comes before the application object; the program is stopped,
    // with every process it started, once it has said it.
    void theDrawingIsSaidFirstAtStart()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, line);
        QTemporaryDir home;
        QProcessEnvironment env = freshHome(home);
        // Mesa's switch for software rendering could otherwise come in from the machine that runs
        // the test.
        env.remove(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"));
        QProcess program;
        program.setProcessEnvironment(env);
        // waitForReadyRead watches the current read channel, which is standard output unless set;
        // the line is expected on standard error.
        program.setReadChannel(QProcess::StandardError);
        // Runs in the child before the program starts and makes it the leader of a new process
        // group. The group's number is then its pid, so the kill below, with the negative pid,
        // reaches its helper processes and not the test.
        program.setChildProcessModifier([] { ::setpgid(0, 0); });
        program.start(QStringLiteral(ZV_RUNNER), arguments);
        QVERIFY(program.waitForStarted());
        QString said;
        // Output may arrive in pieces, so it is gathered until a line is complete. The loop also
        // ends after 20 seconds of silence or when the program ends, and the comparison then fails
        // on what was said.
        while (!said.contains(u'\n') && program.waitForReadyRead(20000))
            said += QString::fromUtf8(program.readAllStandardError());
        ::kill(-pid_t(program.processId()), SIGKILL);
        // Collects the killed program before its home folder is removed at the end of the scope.
        program.waitForFinished();
        // Later lines may have come in the same read; only the first one counts.
        QCOMPARE(said.section(u'\n', 0, 0), line);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
