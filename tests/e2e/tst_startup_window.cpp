#include "test_environment.h"

#include "app/startup.h"
#include "app/zv_browser_app.h"
#include "models/browser_model.h"
#include "models/web_view_model.h"
#include "platform/deep_link_source.h"
#include "platform/termination_signals.h"
#include "platform/user_agent.h"
#include "screens/browser/browser_screen.h"
#include "services/database_service.h"
#include "services/history_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include <csignal>
#include <unistd.h>

using namespace zv;

namespace {

// Being set at all turns a run into the child; the value picks the ending. "close" and "sigterm"
// are matched by name, and any other value, such as "confirm", goes through the exit dialog.
const char* childModeVariable = "ZV_STARTUP_CHILD";
const char* childHomeVariable = "ZV_STARTUP_CHILD_HOME";
// Used on both sides: the child adds this many visits and the parent expects exactly as many rows.
// Each address carries its own number, 0 to 299, so no two visits are alike.
constexpr int queuedVisits = 300;

// Runs the whole app in this process, queues a burst of history writes, and ends
// the way the mode says: by confirming the exit dialog, or by closing the window.
int runChild(int argc, char* argv[])
{
    // Must come before start-up opens any file, or the database would not land in the folder where
    // the parent looks for it.
    test::pointHomeAt(qEnvironmentVariable(childHomeVariable));
    QApplication app(argc, argv);
    zv::nameApplication();
    // By default SIGTERM kills the process, and the parent would not see a normal exit. This
    // object is therefore made before start-up and lives until the event loop has returned.
    const TerminationSignals termination;
    QMainWindow window;
    Startup startup(window);
    startup.run();
    for (int i = 0; i < queuedVisits; ++i)
        HistoryService::add(QStringLiteral("https://zarvona.test/%1").arg(i), QString());

    const QByteArray mode = qgetenv(childModeVariable);
    auto* poll = new QTimer(&app);
    // The window shows only once the event loop runs, so the ending cannot be called for right
    // here. Each tick tries again and does nothing while the window is hidden.
    QObject::connect(poll, &QTimer::timeout, &app, [&window, mode] {
        if (!window.isVisible())
            return;
        if (mode == "close") {
            window.close();
            return;
        }
        if (mode == "sigterm") {
            ::kill(::getpid(), SIGTERM);
            return;
        }
        // Leaving by the dialog takes at least two ticks: one finds no dialog and clicks the exit
        // button, a later one finds the dialog and confirms it. A dialog that exists but is not
        // visible yet is left for the next tick.
        if (auto* dialog = window.findChild<QDialog*>(QStringLiteral("exitDialog"))) {
            if (dialog->isVisible())
                dialog->findChild<QPushButton*>(QStringLiteral("exitYesButton"))->click();
        } else {
            window.findChild<QAbstractButton*>(QStringLiteral("exitButton"))->click();
        }
    });
    poll->start(50);
    return QApplication::exec();
}

// Counts the events of one type that reach an object.
class EventCounter final : public QObject {
public:
    // Writes to the caller's variable, so `count` has to outlive this object. Qt drops a destroyed
    // filter by itself, so the watched object may live longer.
    EventCounter(QObject& watched, QEvent::Type type, int& count)
        : m_type(type)
        , m_count(count)
    {
        watched.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_type)
            ++m_count;
        // The base class returns false, which lets the event go on to the window: counting changes
        // nothing.
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
    int& m_count;
};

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
        // This is the size before full screen. It can be read here because nothing has run the
        // event loop since start-up returned.
        QCOMPARE(window.size(), QSize(1280, 800));
        QCOMPARE(window.minimumSize(), QSize(800, 600));
        QCOMPARE(window.windowTitle(), QStringLiteral("Zarvona Uz"));
        QVERIFY(!cachedUserAgent().isEmpty());
        QCOMPARE(window.centralWidget(), startup.root());

        // The waiting macro runs the event loop, which is what lets the prepared window come up.
        QTRY_VERIFY(window.isVisible());
        QVERIFY(window.windowState() & Qt::WindowFullScreen);
        // A window manager runs under the test display, so the request is honoured.
        QTRY_COMPARE_WITH_TIMEOUT(window.geometry(), window.screen()->geometry(), 20000);
        QTRY_VERIFY(window.isActiveWindow());

        auto* screen = window.findChild<BrowserScreen*>();
        QVERIFY(screen && screen->isVisible() && screen->isShowingHomePage());
    }

    // The window is an OpenGL surface from its first show, so the first engine
    // view to join it never has the native window made anew (which would take
    // it off the screen and hold up the page).
    void theFirstPageJoinsTheWindowWithoutRemakingIt()
    {
        QMainWindow window;
        Startup startup(window);
        startup.run();
        QTRY_COMPARE_WITH_TIMEOUT(window.geometry(), window.screen()->geometry(), 20000);
        QCOMPARE(window.windowHandle()->surfaceType(), QSurface::OpenGLSurface);
        const WId native = window.winId();
        int remade = 0;
        EventCounter counter(window, QEvent::WinIdChange, remade);

        startup.root()->browserScreen().openService(QStringLiteral("https://zarvona.test/"),
                                                    QStringLiteral("Savdo"));
        // The view of the tab opened here: the start page may open its own beside it.
        const QString tabId = startup.root()->browserModel().currentTab()->id();
        const auto tabView = [&] {
            auto* tab = window.findChild<QWidget*>(QStringLiteral("webview_") + tabId);
            return tab ? tab->findChild<QWebEngineView*>() : nullptr;
        };
        QTRY_VERIFY(tabView());
        auto* view = tabView();
        QTRY_VERIFY_WITH_TIMEOUT(view->isVisible() && view->window() == &window, 10000);
        QTest::qWait(500);
        QCOMPARE(remade, 0);
        QCOMPARE(window.winId(), native);
        QVERIFY(window.windowHandle()->windowStates().testFlag(Qt::WindowFullScreen));
        QCOMPARE(window.geometry(), window.screen()->geometry());
    }

    void aLaterLaunchBringsTheWindowForward()
    {
        DeepLinkSource links({});
        QMainWindow window;
        Startup startup(window, &links);
        startup.run();
        QTRY_VERIFY(window.isActiveWindow());
        window.showMinimized();
        QTRY_VERIFY(window.isMinimized());
        // The message is handed straight to the link source, so no second process is needed here.
        links.takeMessage(QStringLiteral("raise"));
        QTRY_VERIFY(!window.isMinimized());
        QTRY_VERIFY(window.isActiveWindow());
        // Coming back from minimized must take away that state alone; the window is still full
        // screen.
        QVERIFY(window.windowState() & Qt::WindowFullScreen);
    }

    void theAppEndsWithoutLosingQueuedWrites_data()
    {
        // The value goes to the child as its mode and also names the database connection, so the
        // rows must differ.
        QTest::addColumn<QString>("mode");
        QTest::newRow("confirmed exit dialog") << QStringLiteral("confirm");
        QTest::newRow("main window closed") << QStringLiteral("close");
        QTest::newRow("SIGTERM") << QStringLiteral("sigterm");
    }

    void theAppEndsWithoutLosingQueuedWrites()
    {
        QFETCH(QString, mode);
        QTemporaryDir childHome;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(childModeVariable), mode);
        env.insert(QString::fromLatin1(childHomeVariable), childHome.path());
        child.setProcessEnvironment(env);
        // Started without arguments, so the test run's own options do not reach the child; the
        // environment alone makes it one.
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        // An exit code means something only after a normal exit, so a crash is ruled out first.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);

        const QString file =
            childHome.path() + QStringLiteral("/.local/share/Zarvona/Zarvona Uz/zv_browser.db");
        QVERIFY(QFile::exists(file));
        {
            // The inner block ends the query and the database handle before removeDatabase, which
            // must not be called while the connection is in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mode);
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery count(QStringLiteral("SELECT COUNT(*) FROM history"), db);
            QVERIFY(count.next());
            QCOMPARE(count.value(0).toInt(), queuedVisits);
        }
        QSqlDatabase::removeDatabase(mode);
    }
};

int main(int argc, char* argv[])
{
    // Decided before the temporary home and the application object are made, since the child sets
    // up both for itself.
    if (qEnvironmentVariableIsSet(childModeVariable))
        return runChild(argc, argv);
    // Declared before the application, so the home is in place when it starts and is removed only
    // after it has gone.
    test::TemporaryHome home;
    QApplication app(argc, argv);
    zv::nameApplication();
    TestStartupWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup_window.moc"
