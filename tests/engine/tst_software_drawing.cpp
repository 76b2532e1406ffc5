// Where this client has no way to a graphics card, the app draws pages and its
// window in software. The test display is read as the program reads it, through
// its local socket and over TCP; the whole process is set up as the program sets
// itself up there, and the start page must still reach the screen, with no
// OpenGL loaded on the way.
#include "engine_environment.h"
#include "manual_timers.h"

#include "app/startup.h"
#include "app/zv_browser_app.h"
#include "models/browser_model.h"
#include "platform/display_facts.h"
#include "platform/rendering.h"
#include "screens/browser/startup_tasks.h"
#include "views/web/prepared_page.h"
#include "views/web/web_page.h"
#include "views/web/web_view_tab.h"

#include <QFile>
#include <QLocalSocket>
#include <QMainWindow>
#include <QOpenGLWidget>
#include <QScreen>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QWindow>

using namespace zv;
using namespace zv::test;
using namespace Qt::StringLiterals;

namespace {

const QColor pageColour(0x1d, 0x6f, 0x5a);

bool mapsLibrary(const QByteArray& name)
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// Carries X connections from a TCP port to the display's local socket, on a
// thread of its own, as the UI thread waits on the X client.
class TcpForwarding : public QThread {
public:
    explicit TcpForwarding(QString socketPath)
        : m_socketPath(std::move(socketPath))
    {
        start();
        m_listening.acquire();
    }
    ~TcpForwarding() override
    {
        quit();
        wait();
    }
    // 0 when no port was free.
    int displayNumber() const { return m_displayNumber; }

private:
    void run() override
    {
        QTcpServer server;
        // X listens on 6000 + the display's number.
        for (int number = 100; number < 200 && !server.isListening(); ++number) {
            if (server.listen(QHostAddress::LocalHost, quint16(6000 + number)))
                m_displayNumber = number;
        }
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket* client = server.nextPendingConnection())
                forward(client);
        });
        m_listening.release();
        exec();
    }

    void forward(QTcpSocket* client) const
    {
        auto* display = new QLocalSocket(client);
        display->connectToServer(m_socketPath);
        if (!display->waitForConnected()) {
            client->deleteLater();
            return;
        }
        connect(client, &QTcpSocket::readyRead, display,
                [=] { display->write(client->readAll()); });
        connect(display, &QLocalSocket::readyRead, client,
                [=] { client->write(display->readAll()); });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        display->write(client->readAll());
    }

    const QString m_socketPath;
    QSemaphore m_listening;
    int m_displayNumber = 0;
};

} // namespace

class TestSoftwareDrawing : public QObject {
    Q_OBJECT

private slots:
    // The test display is Xvfb, reached through its local socket, with neither
    // DRI nor NVIDIA's GLX.
    void theTestDisplayIsReadAsSoftware()
    {
        const DisplayFacts facts = readDisplayFacts();
        QVERIFY(facts.x11);
        QVERIFY(facts.localSocket);
        QVERIFY(!facts.dri3Opened);
        QCOMPARE(facts.dri2Driver, QString());
        QVERIFY(!facts.nvGlx);
        QCOMPARE(logLine(chooseRendering(facts)),
                 u"Drawing: software (no DRI3, DRI2 driver or NVIDIA GLX on the display)"_s);
        QVERIFY(drawsInSoftware());
    }

    // The same display forwarded over TCP, as ssh -X forwards it.
    void theTestDisplayOverTcpIsReadAsRemote()
    {
        const QByteArray display = qgetenv("DISPLAY");
        const QByteArray number = display.mid(display.indexOf(':') + 1).split('.').constFirst();
        TcpForwarding forwarding(u"/tmp/.X11-unix/X"_s + QString::fromLatin1(number));
        QVERIFY(forwarding.displayNumber() > 0);
        qputenv("DISPLAY", "127.0.0.1:" + QByteArray::number(forwarding.displayNumber()));
        const DisplayFacts facts = readDisplayFacts();
        qputenv("DISPLAY", display);
        QVERIFY(facts.x11);
        QVERIFY(!facts.localSocket);
        QCOMPARE(logLine(chooseRendering(facts)),
                 u"Drawing: software (the display is reached over the network)"_s);
    }

    void theStartPageReachesTheScreenWithoutOpenGl()
    {
        EngineEnvironment::current().platform().setFallback([](const PlatformRequest&) {
            return PlatformResponse::html(
                "<title>Savdo</title><body style='margin:0;background:#1d6f5a'></body>");
        });
        QMainWindow window;
        ManualTimers timers;
        Startup startup(window, nullptr, &timers);
        startup.run();
        QTRY_COMPARE(timers.live(), 1);
        timers.advance(StartupTasks::startPagePause);
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible() && window.windowHandle()->isExposed(), 10000);
        // Read off the display, as the user sees it.
        const auto pageOnScreen = [&] {
            const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
            return !shot.isNull()
                   && shot.pixelColor(shot.width() / 2, shot.height() * 3 / 4) == pageColour;
        };
        QTRY_VERIFY_WITH_TIMEOUT(pageOnScreen(), 20000);
        QVERIFY(window.windowHandle()->surfaceType() != QSurface::OpenGLSurface);
        QVERIFY(!window.findChild<QOpenGLWidget*>());
        QVERIFY(!mapsLibrary("libLLVM"));
    }

    // The start page's pause is spent on its page: made after the window's
    // first frame, with its renderer up and nothing loaded while the pause
    // runs, and the start page's tab loads in that page and renderer.
    void theStartTabLoadsInThePageGotReadyInItsPause()
    {
        EngineEnvironment::current().platform().setFallback([](const PlatformRequest&) {
            return PlatformResponse::html("<title>Savdo</title><p>savdo</p>");
        });
        QMainWindow window;
        ManualTimers timers;
        Startup startup(window, nullptr, &timers);
        startup.run();
        QTRY_COMPARE(timers.live(), 1);
        const auto ready = [&] {
            const PreparedPage* prepared = startup.root()->preparedPage();
            return prepared && prepared->page() && prepared->page()->renderProcessPid() > 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(ready(), 20000);
        const QPointer<WebPage> page = startup.root()->preparedPage()->page();
        const qint64 renderer = page->renderProcessPid();
        QVERIFY(startup.root()->browserModel().tabs().isEmpty());

        timers.advance(StartupTasks::startPagePause);
        QVERIFY(!startup.root()->preparedPage());
        auto* tab = window.findChild<WebViewTab*>();
        QVERIFY(tab);
        QCOMPARE(tab->page(), page.data());
        QTRY_VERIFY_WITH_TIMEOUT(tab->hasShownPage(), 20000);
        QCOMPARE(page->renderProcessPid(), renderer);
        QCOMPARE(startup.root()->browserModel().currentTab()->title(), u"Savdo"_s);
    }
};

int main(int argc, char* argv[])
{
    useRendering(Rendering::Software);
    zv::test::EngineEnvironment environment;
    QApplication app(argc, argv);
    zv::nameApplication();
    environment.start();
    TestSoftwareDrawing test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_software_drawing.moc"
