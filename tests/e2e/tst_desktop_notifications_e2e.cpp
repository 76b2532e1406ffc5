// The real program and a notification service of the test's own on the session
// bus: a page asks for notifications, the user allows it in the bar, the page's
// notification reaches the desktop, and a click on it brings its tab to the
// front and reaches the page. The answer outlives a restart; without a session
// bus the app runs on and says what it dropped. The platform's request log is
// the witness of what the page did.
#include "engine_environment.h"
#include "fake_notification_service.h"
#include "program_launch.h"

#include "models/browser_settings.h"
#include "services/session_file.h"
#include "services/settings_service.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>

#include <csignal>
#include <memory>
#include <optional>

using namespace zv;
using namespace zv::test;
using namespace Qt::StringLiterals;

namespace {

const QString host = u"chizmakor.zarvona.test"_s;
const QString pageLink = u"https://chizmakor.zarvona.test/xabarlar"_s;
const QString otherLink = u"https://hamkor.zarvona.test/boshqa"_s;
// The bar's "Ruxsat berish" button, and nothing else on screen this wide; its
// colour under the mouse.
const QRgb allowBlue = qRgb(0x25, 0x63, 0xEB);
const QRgb allowHovered = qRgb(0x1D, 0x4E, 0xD8);

// The page says what its notification permission reads, what its question got,
// and when its notification was clicked.
const QByteArray page = R"(<!doctype html><title>Xabarlar</title><body style='background:#fff'>
<script>
navigator.sendBeacon('/state?p=' + Notification.permission);
Notification.requestPermission().then(answer => {
  navigator.sendBeacon('/answer?p=' + answer);
  if (answer !== 'granted') return;
  const n = new Notification('Yangi buyurtma', {body: '12-buyurtma keldi', tag: 'buyurtma'});
  n.onclick = () => navigator.sendBeacon('/clicked');
});
</script>)";

// The middle of the allow button on screen, if it shows: the widest run of
// its colour on the right half (the bar's shield icon is on the left).
std::optional<QPoint> allowButton()
{
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
    QRect found;
    for (int y = 0; y < screen.height() / 3; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = screen.width() / 2; x < screen.width(); ++x) {
            const QRgb colour = line[x] & 0xFFFFFF;
            if (colour == (allowBlue & 0xFFFFFF) || colour == (allowHovered & 0xFFFFFF))
                found |= QRect(x, y, 1, 1);
        }
    }
    if (found.width() < 40 || found.height() < 15)
        return std::nullopt;
    return found.center();
}

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(u"xdotool"_s, arguments) == 0;
}

QString activeWindowName()
{
    QProcess probe;
    probe.start(u"xdotool"_s, {u"getactivewindow"_s, u"getwindowname"_s});
    probe.waitForFinished(5000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

} // namespace

class TestDesktopNotificationsE2e : public QObject {
    Q_OBJECT

private:
    HttpsPlatform& server() { return EngineEnvironment::current().platform(); }

    int requests(const QString& pathWithQuery)
    {
        int count = 0;
        for (const PlatformRequest& request : server().requests())
            count += request.host == host && request.path == pathWithQuery ? 1 : 0;
        return count;
    }

    bool requested(const QString& pathWithQuery, int timeoutMs = 30000)
    {
        if (QTest::qWaitFor([&] { return requests(pathWithQuery) > 0; }, timeoutMs))
            return true;
        QStringList seen;
        for (const PlatformRequest& request : server().requests())
            seen << request.host + request.path;
        qWarning() << "not requested:" << pathWithQuery << "but:" << seen;
        return false;
    }

    // The tab in front as the running app last wrote it down.
    static std::optional<QString> frontTab()
    {
        const SessionState state = SessionFile::read(SessionFile::defaultFolder()).state;
        if (state.showingHomePage || state.currentIndex < 0
            || state.currentIndex >= state.tabs.size())
            return std::nullopt;
        return state.tabs.at(state.currentIndex).address.host();
    }

    static void quit(Launch& app)
    {
        app.signal(SIGTERM);
        QCOMPARE(app.waitForExit(), 0);
    }

private slots:
    void initTestCase()
    {
        server().route(host, u"/xabarlar"_s,
                       [](const PlatformRequest&) { return PlatformResponse::html(page); });
        server().setFallback(
            [](const PlatformRequest&) { return PlatformResponse::html("<title>Boshqa</title>"); });
        // The test opens its own tabs.
        BrowserSettings settings = SettingsService::defaults();
        settings.startPage = u"home"_s;
        SettingsService::save(settings);
    }

    void init() { server().clearRequests(); }

    void anAllowedPageNotifiesTheDesktopAndItsClickShowsItsTab()
    {
        FakeNotificationService service;
        QVERIFY(service.isRegistered());
        {
            Launch app({pageLink});
            QVERIFY(requested(u"/state?p=default"_s));
            // The bar asks; the user allows. The window may still be on its way
            // to full screen, with the button moving along: look, click, see.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    const std::optional<QPoint> allow = allowButton();
                    return allow
                           && xdotool({u"mousemove"_s, QString::number(allow->x()),
                                       QString::number(allow->y()), u"click"_s, u"1"_s})
                           && QTest::qWaitFor([&] { return requests(u"/answer?p=granted"_s) > 0; },
                                              2000);
                },
                30000));
            QVERIFY(requested(u"/answer?p=granted"_s));
            QTRY_COMPARE_WITH_TIMEOUT(service.notifies().size(), 1, 20000);
            const NotifyCall call = service.notifies().first();
            QCOMPARE(call.appName, u"Zarvona Uz"_s);
            QCOMPARE(call.summary, u"Yangi buyurtma"_s);
            QCOMPARE(call.body, u"12-buyurtma keldi"_s);
            QCOMPARE(call.desktopEntry, u"uz.zarvona.ZarvonaUz"_s);
            QVERIFY(!allowButton());

            // Another tab in front, and the window out of sight.
            Launch other({otherLink});
            QCOMPARE(other.waitForExit(), 0);
            QTRY_COMPARE_WITH_TIMEOUT(frontTab(), u"hamkor.zarvona.test"_s, 20000);
            QVERIFY(xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^Zarvona Uz$"_s,
                             u"windowminimize"_s, u"--sync"_s}));
            QTRY_VERIFY_WITH_TIMEOUT(activeWindowName() != u"Zarvona Uz"_s, 10000);

            service.invoke(call.id);
            QVERIFY(requested(u"/clicked"_s));
            QTRY_COMPARE_WITH_TIMEOUT(frontTab(), host, 20000);
            QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), u"Zarvona Uz"_s, 10000);
            quit(app);
        }

        // Remembered: granted before the page asks, and no bar.
        server().clearRequests();
        {
            Launch app({pageLink});
            QVERIFY(requested(u"/state?p=granted"_s));
            QVERIFY(requested(u"/answer?p=granted"_s));
            QTRY_COMPARE_WITH_TIMEOUT(service.notifies().size(), 2, 20000);
            QCOMPARE(service.notifies().last().summary, u"Yangi buyurtma"_s);
            QVERIFY(!allowButton());
            quit(app);
        }
    }

    void withoutASessionBusTheAppRunsAndSaysWhatItDropped()
    {
        // Granted in the previous test: the page notifies at once.
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zarvona-bus");
        Launch app({pageLink});
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        QVERIFY(requested(u"/answer?p=granted"_s));
        QString output;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         output += app.output();
                         return output.contains(
                             u"Notification dropped (no session bus): "
                             "https://chizmakor.zarvona.test/ - Yangi buyurtma"_s);
                     },
                     20000),
                 qPrintable(output));
        // Still there, and still taking links.
        Launch other({otherLink});
        QCOMPARE(other.waitForExit(), 0);
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const PlatformRequest& request : server().requests()) {
                    if (request.host == u"hamkor.zarvona.test"_s)
                        return true;
                }
                return false;
            },
            20000));
        QVERIFY(app.isRunning());
        quit(app);
    }
};

ZV_ENGINE_TEST_MAIN(TestDesktopNotificationsE2e)
#include "tst_desktop_notifications_e2e.moc"
