#include "test_environment.h"

#include "app/app_exit.h"
#include "app/startup.h"
#include "screens/browser_screen.h"
#include "utils/user_agent.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>

using namespace zv;

namespace {

const char* childModeVariable = "ZV_STARTUP_CHILD";

// Runs the whole app in this process and ends it the way the mode says: by
// confirming the exit dialog, or by closing the main window.
int runChild(int argc, char* argv[])
{
    test::TemporaryHome home;
    QApplication app(argc, argv);
    test::nameApplication();
    QMainWindow window;
    Startup startup(window);
    startup.run();
    addExitHook([] {
        std::puts("exit hook ran");
        std::fflush(stdout);
    });

    const QByteArray mode = qgetenv(childModeVariable);
    auto* poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, &app, [&window, mode] {
        if (!window.isVisible())
            return;
        if (mode == "close") {
            window.close();
            return;
        }
        if (auto* dialog = window.findChild<QDialog*>(QStringLiteral("exitDialog"))) {
            if (dialog->isVisible())
                dialog->findChild<QPushButton*>(QStringLiteral("exitYesButton"))->click();
        } else {
            window.findChild<QPushButton*>(QStringLiteral("exitButton"))->click();
        }
    });
    poll->start(50);
    return QApplication::exec();
}

} // namespace

class TestStartupWindow : public QObject {
    Q_OBJECT

private slots:
    void windowGoesFullScreenShownAndFocused()
    {
        QMainWindow window;
        Startup startup(window);
        startup.run();

        // Start-up has prepared the window but not waited for it to show.
        QVERIFY(!window.isVisible());
        QCOMPARE(window.size(), QSize(1280, 800));
        QCOMPARE(window.minimumSize(), QSize(800, 600));
        QCOMPARE(window.windowTitle(), QStringLiteral("Zarvona Uz"));
        QVERIFY(!cachedUserAgent().isEmpty());
        QCOMPARE(window.centralWidget(), startup.root());

        QTRY_VERIFY(window.isVisible());
        QVERIFY(window.windowState() & Qt::WindowFullScreen);
        // A window manager runs under the test display, so the request is honoured.
        QTRY_COMPARE(window.geometry(), window.screen()->geometry());
        QTRY_VERIFY(window.isActiveWindow());

        auto* screen = window.findChild<BrowserScreen*>();
        QVERIFY(screen && screen->isVisible() && screen->isShowingHomePage());
    }

    void theAppEnds_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("hooksRun");
        QTest::newRow("confirmed exit dialog") << QStringLiteral("confirm") << true;
        QTest::newRow("main window closed") << QStringLiteral("close") << false;
    }

    void theAppEnds()
    {
        QFETCH(QString, mode);
        QFETCH(bool, hooksRun);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(childModeVariable), mode);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput().contains("exit hook ran"), hooksRun);
    }
};

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet(childModeVariable))
        return runChild(argc, argv);
    test::TemporaryHome home;
    QApplication app(argc, argv);
    test::nameApplication();
    TestStartupWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup_window.moc"
