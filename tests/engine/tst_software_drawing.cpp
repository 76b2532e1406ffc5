// Where the display offers OpenGL only on the processor, the app draws pages and
// its window in software. Here the whole process is set up that way, as the
// program sets itself up on such a display, and the start page must still reach
// the screen, with no OpenGL loaded on the way.
#include "engine_environment.h"
#include "manual_timers.h"

#include "app/startup.h"
#include "platform/rendering.h"
#include "screens/browser/startup_tasks.h"

#include <QFile>
#include <QMainWindow>
#include <QOpenGLWidget>
#include <QScreen>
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

} // namespace

class TestSoftwareDrawing : public QObject {
    Q_OBJECT

private slots:
    void theDisplayDecidesHowPagesAreDrawn_data()
    {
        QTest::addColumn<bool>("x11");
        QTest::addColumn<bool>("directRendering");
        QTest::addColumn<bool>("softwareAsked");
        QTest::addColumn<bool>("software");
        QTest::newRow("X without DRI: OpenGL only on the processor")
            << true << false << false << true;
        QTest::newRow("X with DRI: a graphics card may draw") << true << true << false << false;
        QTest::newRow("X with DRI, software OpenGL asked for") << true << true << true << true;
        QTest::newRow("not X (macOS, Wayland, unknown)") << false << false << false << false;
        QTest::newRow("not X, software OpenGL asked for") << false << false << true << false;
    }

    void theDisplayDecidesHowPagesAreDrawn()
    {
        QFETCH(bool, x11);
        QFETCH(bool, directRendering);
        QFETCH(bool, softwareAsked);
        QFETCH(bool, software);
        const DisplayFacts facts{x11, directRendering, softwareAsked};
        QCOMPARE(chooseRendering(facts) == Rendering::Software, software);
    }

    // The test display is Xvfb, which has no DRI.
    void theTestDisplayIsReadAsXWithoutDirectRendering()
    {
        const DisplayFacts facts = readDisplayFacts();
        QVERIFY(facts.x11);
        QVERIFY(!facts.directRendering);
        QVERIFY(drawsInSoftware());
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
