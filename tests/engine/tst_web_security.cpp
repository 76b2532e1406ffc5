/*
 * Checks that a tab stays on the platform's addresses and that the access token travels with
 * platform page loads alone. The tests drive real tabs against test servers, then compare the
 * tab's address, the requests the servers recorded and the captured log lines. initTestCase
 * registers the pages and puts a spy in place of the programs that would open other schemes; init
 * empties the request list and the spy, which the tests share. Much of what is checked is that
 * nothing happens, so the tests wait a while before they look.
 */
#include "engine_environment.h"
#include "history_rows.h"
#include "log_capture.h"
#include "settle.h"
#include "tab_harness.h"

#include "platform/user_agent.h"

#include <QDesktopServices>

using namespace zv;
using namespace zv::test;

namespace {

const QString platform = QStringLiteral("https://zarvona.test");

bool isPlatformHost(const QString& host)
{
    return host == QLatin1String("zarvona.test") || host.endsWith(QLatin1String(".zarvona.test"));
}

} // namespace

// Records any address the engine tries to hand to another program.
class ExternalHandlerSpy : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Must stay a slot with this name, because setUrlHandler is given it as the text "open".
    void open(const QUrl& url) { opened << url; }
};

class TestWebSecurity : public QObject {
    Q_OBJECT

private:
    HttpsPlatform& server() { return EngineEnvironment::current().platform(); }
    // A member, so that it lives through all the tests: QDesktopServices goes on calling it for
    // the registered schemes.
    ExternalHandlerSpy m_external;

private slots:
    void initTestCase()
    {
        // With a handler set, QDesktopServices::openUrl calls the spy instead of starting a
        // program.
        for (const char* scheme : {"mailto", "tel", "sms", "file", "http"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_external, "open");
        // The route's handler copies body, since it runs long after this helper has returned.
        const auto page = [&](const QString& path, const QByteArray& body) {
            server().route(QStringLiteral("*"), path,
                           [body](const PlatformRequest&) { return PlatformResponse::html(body); });
        };
        page(QStringLiteral("/start"), "<title>Boshlash</title><p>Platforma sahifasi</p>");
        page(QStringLiteral("/with-foreign-parts"),
             "<title>Aralash</title><img src='https://foreign.example/pixel.png'>"
             "<iframe src='https://foreign.example/frame'></iframe>"
             "<iframe src='https://hamkor.zarvona.test/frame'></iframe>");
        page(QStringLiteral("/frame"), "<p>ichki</p>");
        // A picture from a foreign host is allowed as part of a page; its request is later checked
        // for a user agent without the token.
        server().route(QStringLiteral("foreign.example"), QStringLiteral("/pixel.png"),
                       [](const PlatformRequest&) { return PlatformResponse::pixel(); });
        EngineEnvironment::current().untrustedPlatform().route(
            QStringLiteral("*"), QStringLiteral("/page"), [](const PlatformRequest&) {
                return PlatformResponse::html("<title>Yolg'on</title>");
            });
    }

    void init()
    {
        server().clearRequests();
        m_external.opened.clear();
    }

    void refusedAddressesNeverLeaveThePage_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("logged"); // the expected "Navigation blocked" line, if any
        QTest::addColumn<bool>("byScript");  // a script sets location instead of a click
        // A row without the fourth argument is tried by a click.
        const auto row = [](const char* name, const char* address, const char* logged,
                            bool byScript = false) {
            QTest::newRow(name) << QString::fromUtf8(address) << QString::fromUtf8(logged)
                                << byScript;
        };
        row("foreign https", "https://foreign.example/", "https://foreign.example/");
        row("http on the platform", "http://zarvona.test/start", "http://zarvona.test/start");
        row("port 8443", "https://zarvona.test:8443/start", "https://zarvona.test:8443/start");
        row("too many labels", "https://a.b.c.zarvona.test/", "https://a.b.c.zarvona.test/");
        row("platform as prefix", "https://zarvona.test.foreign.example/",
            "https://zarvona.test.foreign.example/");
        row("user-info naming the platform", "https://zarvona.test@foreign.example/",
            "https://zarvona.test@foreign.example/");
        // Four backslashes here are two in the address, and the page's script string makes them
        // one. The URL parser reads that one as a slash, so the host is foreign.example and
        // "@zarvona.test/" is only its path.
        row("backslash", "https://foreign.example\\\\@zarvona.test/",
            "https://foreign.example/@zarvona.test/");
        // The script string turns \t into a real tab, which the URL parser drops: the two halves
        // join into one foreign host.
        row("tab in the host", "https://zarvona.test\\t.foreign.example/",
            "https://zarvona.test.foreign.example/");
        // The bytes D0 BE are Cyrillic o (U+043E) in UTF-8, in the place of the Latin o. The log
        // shows the host in its ASCII form.
        row("look-alike letter", "https://zarv\xd0\xbena.test/", "https://xn--zarvna-zqf.test/");
        // From here to the script rows no log line is expected, yet the tab must still stay and
        // nothing may be handed to another program.
        row("mailto", "mailto:info@zarvona.test", "");
        row("tel", "tel:+998901234567", "");
        row("sms", "sms:+998901234567", "");
        row("data", "data:text/html,<title>x</title>", "");
        row("file", "file:///etc/hostname", "");
        row("javascript", "javascript:void(0)", "");
        row("script: foreign https", "https://foreign.example/x", "https://foreign.example/x",
            true);
        row("script: http", "http://foreign.example/", "http://foreign.example/", true);
        row("script: mailto", "mailto:info@zarvona.test", "", true);
        row("script: data", "data:text/html,<title>x</title>", "", true);
    }

    void refusedAddressesNeverLeaveThePage()
    {
        QFETCH(QString, address);
        QFETCH(QString, logged);
        QFETCH(bool, byScript);
        TabHarness h(platform + QStringLiteral("/start"));
        QVERIFY(h.waitForLoadEnd());
        // Starts after the first load, so that only lines caused by the refused address are
        // compared.
        LogCapture log;
        if (byScript) {
            // The address lands inside a quoted script string, here and in the link below: a row
            // must contain no quotes, and its backslashes are read as escapes.
            h.runScript(QStringLiteral("location.href = '%1';").arg(address));
        } else {
            // The click is a user gesture, as when the user follows a link.
            h.runScript(QStringLiteral("document.body.innerHTML = \"<a id=l href='%1' "
                                       "style='position:fixed;left:0;top:0;width:100%;"
                                       "height:100%'>havola</a>\";")
                            .arg(address));
            h.click();
        }
        // A navigation that does not happen gives no signal to wait for.
        settle();

        QCOMPARE(h.model->url(), QUrl(platform + QStringLiteral("/start")));
        for (const PlatformRequest& request : server().requests())
            QVERIFY2(isPlatformHost(request.host), qPrintable(request.host));
        QVERIFY(m_external.opened.isEmpty());
        const QStringList blocked = log.lines().filter(QStringLiteral("Navigation blocked: "));
        // The whole list is compared, so a line logged twice fails as well as a missing one.
        if (logged.isEmpty())
            QCOMPARE(blocked, QStringList());
        else
            QCOMPARE(blocked, QStringList{QStringLiteral("Navigation blocked: ") + logged});
    }

    void foreignFramesAreRefusedAndForeignPartsGetNoToken()
    {
        // Created before the tab, so that it also catches lines logged while the first load
        // starts.
        LogCapture log;
        TabHarness h(platform + QStringLiteral("/with-foreign-parts"));
        QVERIFY(h.waitForLoadEnd());
        // The two allowed parts are awaited first; only then does a zero count for the foreign
        // frame mean something.
        QTRY_COMPARE(
            server().countOf(QStringLiteral("hamkor.zarvona.test"), QStringLiteral("/frame")), 1);
        QTRY_COMPARE(
            server().countOf(QStringLiteral("foreign.example"), QStringLiteral("/pixel.png")), 1);
        QCOMPARE(server().countOf(QStringLiteral("foreign.example"), QStringLiteral("/frame")), 0);
        QVERIFY(log.lines().contains(
            QStringLiteral("Navigation blocked: https://foreign.example/frame")));

        // The token rides on the platform's page loads only (the page and its
        // platform frame); what the page pulls in goes without it.
        const QByteArray full = cachedUserAgent().toUtf8();
        QVERIFY(full.contains(" Token/"));
        const QStringList pageLoads{QStringLiteral("zarvona.test/with-foreign-parts"),
                                    QStringLiteral("hamkor.zarvona.test/frame")};
        for (const PlatformRequest& request : server().requests()) {
            // QUrl::path() drops a query if there is one, which leaves keys such as
            // "hamkor.zarvona.test/frame".
            const bool pageLoad = pageLoads.contains(request.host + QUrl(request.path).path());
            const QByteArray expected = pageLoad ? full : cachedUserAgentWithoutToken().toUtf8();
            QCOMPARE(request.userAgent, expected);
        }
        // The page itself sees the whole text.
        QCOMPARE(h.runScript(QStringLiteral("navigator.userAgent")).toString(), cachedUserAgent());
    }

    void foreignTabAddressIsNeverFetched()
    {
        LogCapture log;
        TabHarness h(QStringLiteral("https://foreign.example/landing"));
        settle(std::chrono::milliseconds(1500));
        QVERIFY(server().requests().isEmpty());
        QVERIFY(log.lines().contains(
            QStringLiteral("Navigation blocked: https://foreign.example/landing")));
        QCOMPARE(historyRowsFor(QStringLiteral("https://foreign.example/landing")), 0);
    }

    void untrustedCertificateStopsTheLoad()
    {
        // A good page comes first, so that there is a title for the failed load to leave in place.
        TabHarness h(platform + QStringLiteral("/start"));
        QVERIFY(h.waitForLoadEnd());
        const QString untrusted =
            QStringLiteral("https://") + EngineEnvironment::untrustedHost + QStringLiteral("/page");
        h.controller()->load(QUrl(untrusted));
        QVERIFY(!h.waitForLoadEnd());
        QVERIFY(!h.model->isLoading());
        QCOMPARE(h.model->title(), QStringLiteral("Boshlash"));
        // A refused certificate ends the TLS handshake before any HTTP request is sent, so the
        // server has none to record.
        QVERIFY(EngineEnvironment::current().untrustedPlatform().requests().isEmpty());
        QCOMPARE(historyRowsFor(untrusted), 0);
    }
};

ZV_ENGINE_TEST_MAIN(TestWebSecurity)
#include "tst_web_security.moc"
