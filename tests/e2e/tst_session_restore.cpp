// The real program killed with its whole process group, as a power cut ends it,
// and started again: it reopens the tabs that were open, lazily and in order;
// after a clean end it starts as usual. Keys reach it through the X server, as a
// user's do; the platform's request log is the witness of what it loaded.
#include "engine_environment.h"
#include "program_launch.h"

#include "models/browser_settings.h"
#include "services/session_file.h"
#include "services/settings_service.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <memory>
#include <unistd.h>

using namespace zv;
using namespace zv::test;
using namespace Qt::StringLiterals;

namespace {

const QString platform = u"https://zarvona.test"_s;

// Keys and clicks reach the app's window through the X server, as a user's do.
bool xdotool(const QStringList& action)
{
    const QStringList arguments = QStringList{u"search"_s,       u"--onlyvisible"_s,  u"--name"_s,
                                              u"^Zarvona Uz$"_s, u"windowactivate"_s, u"--sync"_s}
                                  + action;
    // Until the window is mapped, there is none to find.
    return QTest::qWaitFor([&] { return QProcess::execute(u"xdotool"_s, arguments) == 0; }, 10000);
}

bool press(const QString& keys)
{
    return xdotool({u"key"_s, u"--clearmodifiers"_s, keys});
}

// In the middle of the window, well below the header.
bool clickPage()
{
    return xdotool(
        {u"mousemove"_s, u"--window"_s, u"%1"_s, u"800"_s, u"600"_s, u"click"_s, u"1"_s});
}

} // namespace

class TestSessionRestore : public QObject {
    Q_OBJECT

private:
    HttpsPlatform& server() { return EngineEnvironment::current().platform(); }

    // Requests for a path, or for a path with its query where one is given.
    int requests(const QString& path)
    {
        int count = 0;
        for (const PlatformRequest& request : server().requests()) {
            const QString asked = path.contains(u'?') ? request.path : QUrl(request.path).path();
            count += (request.host == u"zarvona.test"_s && asked == path) ? 1 : 0;
        }
        return count;
    }

    bool requested(const QString& path, int timeoutMs = 30000)
    {
        if (QTest::qWaitFor([&] { return requests(path) > 0; }, timeoutMs))
            return true;
        QStringList seen;
        for (const PlatformRequest& request : server().requests())
            seen << request.path;
        qWarning() << "not requested:" << path << "but:" << seen;
        return false;
    }

    // What the running app has written of its session so far.
    static SessionState written()
    {
        const StoredSession stored = SessionFile::read(SessionFile::defaultFolder());
        return stored.state;
    }

    static QStringList paths(const SessionState& state)
    {
        QStringList list;
        for (const SessionTab& tab : state.tabs)
            list << tab.address.path();
        return list;
    }

private slots:
    void initTestCase()
    {
        // A page the user goes on from by a link (a history to go back in; the
        // engine's back skips entries left without a user's gesture), one long
        // page scrolled down only the first time (its history entry remembers
        // that it did), one plain page.
        server().route(u"*"_s, u"/orders"_s, [](const PlatformRequest&) {
            return PlatformResponse::html(
                "<title>Buyurtmalar</title><a href='/orders/7' style='display:block;height:100vh'>"
                "Buyurtma 7</a><script>onload = () => "
                "navigator.sendBeacon('/orders-ready');</script>");
        });
        server().route(u"*"_s, u"/orders/7"_s, [](const PlatformRequest&) {
            return PlatformResponse::html("<title>Buyurtma 7</title><p>buyurtma</p>");
        });
        server().route(u"*"_s, u"/report"_s, [](const PlatformRequest&) {
            return PlatformResponse::html(
                "<title>Hisobot</title><div style='height:20000px'>uzun</div><script>"
                "onload = () => { if (!history.state) { history.replaceState('scrolled', '');"
                " scrollTo(0, 3000); }"
                " setTimeout(() => navigator.sendBeacon('/scrolled?y=' + scrollY), 1500); };"
                "</script>");
        });
        server().route(u"*"_s, u"/clients"_s, [](const PlatformRequest&) {
            return PlatformResponse::html("<title>Mijozlar</title><p>mijozlar</p>");
        });
        server().setFallback(
            [](const PlatformRequest&) { return PlatformResponse::html("<title>Bosh</title>"); });
        // The test opens its own tabs.
        BrowserSettings settings = SettingsService::defaults();
        settings.startPage = u"home"_s;
        SettingsService::save(settings);
    }

    void init() { server().clearRequests(); }

    void aKilledAppReopensItsTabsLazilyAndAfterACleanEndStartsAsUsual()
    {
        QFile::remove(SessionFile::path(SessionFile::defaultFolder()));
        // A mark left by an earlier run would hold the tabs back.
        QFile::remove(SessionFile::path(SessionFile::defaultFolder())
                      + SessionFile::restoredSuffix);
        {
            // Three tabs, each opened as a link is: the first starts the app.
            Launch app({platform + u"/orders"_s}, 022, true);
            QVERIFY(requested(u"/orders-ready"_s));
            // The window and its page may still be on their way to the screen.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return clickPage()
                           && QTest::qWaitFor([&] { return requests(u"/orders/7"_s) > 0; }, 1000);
                },
                30000));
            for (const QString& link : {platform + u"/report"_s, platform + u"/clients"_s}) {
                Launch later({link});
                QCOMPARE(later.waitForExit(), 0);
            }
            QVERIFY(requested(u"/clients"_s));
            QVERIFY(requested(u"/scrolled?y=3000"_s));
            // The middle one current, as a user chooses it.
            QVERIFY(press(u"ctrl+shift+Tab"_s));
            QTRY_COMPARE_WITH_TIMEOUT(written().currentIndex, 1, 20000);
            QCOMPARE(paths(written()), (QStringList{u"/orders/7"_s, u"/report"_s, u"/clients"_s}));
            QVERIFY(!written().showingHomePage);
            // The engine keeps each page's scroll position in its history a
            // moment later, and the app looks at the pages now and then.
            QTest::qWait(8000);
            app.killGroup();
            QCOMPARE(app.waitForExit(), -1);
        }

        server().clearRequests();
        {
            Launch app({}, 022, true);
            // Only the page shown loads at once, with the scroll it was left at.
            QVERIFY(requested(u"/report"_s));
            QVERIFY(requested(u"/scrolled?y=3000"_s));
            QCOMPARE(requests(u"/orders/7"_s), 0);
            QCOMPARE(requests(u"/clients"_s), 0);
            QCOMPARE(requests(u"/"_s), 0);
            // The next tab loads when it is chosen, then the first, in order,
            // whose back goes to the page before.
            QVERIFY(press(u"ctrl+Tab"_s));
            QVERIFY(requested(u"/clients"_s));
            QCOMPARE(requests(u"/orders/7"_s), 0);
            QVERIFY(press(u"ctrl+Tab"_s));
            QVERIFY(requested(u"/orders/7"_s));
            QCOMPARE(requests(u"/orders"_s), 0);
            // Back may come from the engine's cache; the app's own record says
            // where the tab went.
            QVERIFY(press(u"alt+Left"_s));
            QTRY_COMPARE_WITH_TIMEOUT(paths(written()).value(0), u"/orders"_s, 20000);

            // A clean end leaves nothing to reopen.
            app.signal(SIGTERM);
            QCOMPARE(app.waitForExit(), 0);
            QVERIFY(!QFile::exists(SessionFile::path(SessionFile::defaultFolder())));
        }

        server().clearRequests();
        {
            BrowserSettings settings = SettingsService::defaults();
            SettingsService::save(settings); // the start page, Savdo
            Launch app({}, 022, true);
            QVERIFY(requested(u"/"_s));
            QTest::qWait(2000);
            QCOMPARE(requests(u"/report"_s), 0);
            QCOMPARE(requests(u"/clients"_s), 0);
            app.signal(SIGTERM);
            QCOMPARE(app.waitForExit(), 0);
        }
    }
};

ZV_ENGINE_TEST_MAIN(TestSessionRestore)
#include "tst_session_restore.moc"
