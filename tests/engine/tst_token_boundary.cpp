#include "engine_environment.h"
#include "log_capture.h"
#include "settle.h"
#include "tab_harness.h"

#include "platform/user_agent.h"

#include <QUrlQuery>

#include <memory>

using namespace zv;
using namespace zv::test;

namespace {

// A whole origin, ready to have a path put after it; the two below are bare hosts, the form in
// which the server's requestsTo() is asked.
const QString platform = QStringLiteral("https://zarvona.test");
const QString otherPlatformHost = QStringLiteral("hamkor.zarvona.test");
const QString foreignHost = QStringLiteral("foreign.example");

// Qt WebEngine 6.4 asks the interceptor about a WebSocket handshake but drops the
// agent it sets; 6.8 sends it.
constexpr bool handshakeLosesTheAgent = QT_VERSION < QT_VERSION_CHECK(6, 8, 0);
// Qt WebEngine 6.8 follows a page's or a frame's redirect with the profile's
// agent; 6.4 keeps the first request's.
constexpr bool followedRedirectsLoseTheAgent = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);

// Works on its own copy of the response and hands that back. The wildcard also matches the "null"
// origin that a request carries after being redirected from one foreign origin to another.
PlatformResponse withOpenCors(PlatformResponse response)
{
    // Lets fetch and XHR read the answer wherever the request came from.
    response.headers << qMakePair(QByteArray("Access-Control-Allow-Origin"), QByteArray("*"));
    return response;
}

PlatformResponse redirectTo(int status, const QString& target)
{
    // The redirect itself needs the CORS header, not just its target: for fetch and XHR the engine
    // checks each hop and would stop here, so the request for the target would never be made.
    PlatformResponse response = PlatformResponse::html("<p>moved</p>", status);
    response.headers << qMakePair(QByteArray("Location"), target.toUtf8());
    return withOpenCors(response);
}

PlatformResponse pixel()
{
    return withOpenCors(PlatformResponse::pixel());
}

PlatformResponse script(const QByteArray& source)
{
    // The JavaScript type matters: a worker or service worker script served as something else is
    // refused, and the request that the worker itself makes would then never happen.
    PlatformResponse response;
    response.contentType = "text/javascript";
    response.body = source;
    return withOpenCors(response);
}

// Each sets window.finished once its request has ended, whichever way; %1 is the
// address it asks for.
const QHash<QString, QString>& requestScripts()
{
    // The moment of window.finished differs by kind. The beacon sets it right after queueing, and
    // a service worker's registration resolves before its install work is over, so the request may
    // still be on its way and the tests must also wait for the server's record. The worker sets it
    // on its message, after its own fetch has ended. Media sets it on error alone, so its address
    // must answer with something that does not play as audio.
    static const QHash<QString, QString> scripts{
        {QStringLiteral("image"),
         QStringLiteral("const i = new Image(); "
                        "i.onload = i.onerror = () => window.finished = true; i.src = '%1';")},
        {QStringLiteral("script"),
         QStringLiteral("const s = document.createElement('script'); "
                        "s.onload = s.onerror = () => window.finished = true; s.src = '%1'; "
                        "document.head.append(s);")},
        {QStringLiteral("style"),
         QStringLiteral("const l = document.createElement('link'); l.rel = 'stylesheet'; "
                        "l.onload = l.onerror = () => window.finished = true; l.href = '%1'; "
                        "document.head.append(l);")},
        {QStringLiteral("font"), QStringLiteral("new FontFace('probe', 'url(%1)').load()"
                                                ".finally(() => window.finished = true);")},
        {QStringLiteral("media"),
         QStringLiteral("const a = document.createElement('audio'); "
                        "a.onerror = () => window.finished = true; a.preload = 'auto'; "
                        "a.src = '%1'; document.body.append(a); a.load();")},
        {QStringLiteral("fetch"),
         QStringLiteral("fetch('%1').finally(() => window.finished = true);")},
        {QStringLiteral("xhr"), QStringLiteral("const x = new XMLHttpRequest(); "
                                               "x.onloadend = () => window.finished = true; "
                                               "x.open('GET', '%1'); x.send();")},
        {QStringLiteral("beacon"),
         QStringLiteral("navigator.sendBeacon('%1', 'seen'); window.finished = true;")},
        {QStringLiteral("websocket"),
         QStringLiteral("const w = new WebSocket('%1'); "
                        "w.onerror = w.onclose = () => window.finished = true;")},
        {QStringLiteral("frame"),
         QStringLiteral("const f = document.createElement('iframe'); "
                        "f.onload = () => window.finished = true; f.src = '%1'; "
                        "document.body.append(f);")},
        // A cross-origin request with a header of its own: a CORS preflight first.
        {QStringLiteral("preflighted fetch"),
         QStringLiteral("fetch('%1', {method: 'PUT', headers: {'X-Zarvona': '1'}})"
                        ".finally(() => window.finished = true);")},
        {QStringLiteral("worker"),
         QStringLiteral("const w = new Worker('%1'); w.onmessage = w.onerror = () => "
                        "window.finished = true;")},
        {QStringLiteral("service worker"),
         QStringLiteral("navigator.serviceWorker.register('%1', {scope: '/sw-scope/'})"
                        ".finally(() => window.finished = true);")},
    };
    return scripts;
}

// One request a data row waits for. The path is held without its query, as unique() adds a number
// that differs each time.
struct Expected {
    QString host;
    QString path;
    QString method;
};

} // namespace

// Lets a QList<Expected> be a column of test data. The macro has to stand at global scope and
// after the full definition, hence its place outside the unnamed namespace.
Q_DECLARE_METATYPE(Expected)

// The access token rides on every request to the platform and on nothing sent
// straight to another host.
class TestTokenBoundary : public QObject {
    Q_OBJECT

private:
    HttpsPlatform& server() { return EngineEnvironment::current().platform(); }
    // Kept as bytes, the form in which the server records an agent, and compared for full
    // equality, so another change to the agent fails a test as well as a token too many or too
    // few.
    const QByteArray fullAgent = cachedUserAgent().toUtf8();
    const QByteArray bareAgent = cachedUserAgentWithoutToken().toUtf8();
    // Never reset, so numbers do not repeat across rows or tests that share m_page.
    int m_serial = 0;
    // One platform page for the requests its scripts make.
    std::unique_ptr<TabHarness> m_page;

    // Gives each request an address of its own, so the engine cannot answer from its cache and
    // leave the server without a request. For example, "/pixel.png" becomes "/pixel.png?n=7" when
    // six addresses were made before. The address must not have a query yet.
    QString unique(const QString& address)
    {
        return address + QStringLiteral("?n=%1").arg(++m_serial);
    }

    // Passes when the host got no request at all, so the caller has to make sure first that one
    // arrived. The message names the path and the agent that came.
    void verifyNoTokenReached(const QString& host)
    {
        for (const PlatformRequest& request : server().requestsTo(host))
            QVERIFY2(request.userAgent == bareAgent,
                     qPrintable(host + request.path + QStringLiteral(": ")
                                + QString::fromUtf8(request.userAgent)));
    }

    // Runs one of requestScripts() in the shared page and waits until it reports its end. A failed
    // check leaves this helper only, not the test that called it.
    void requestInPage(const QString& kind, const QString& address)
    {
        // An unknown kind would give an empty script that never sets window.finished, and the wait
        // below would run out without saying why.
        QVERIFY2(requestScripts().contains(kind), qPrintable(kind));
        // The flag is lowered first, or the true left by the row before would end the wait at
        // once. The braces give each script a block of its own: the page lives on between rows,
        // and a second "const w" at top level would be a syntax error.
        m_page->runScript(QStringLiteral("window.finished = false; {")
                          + requestScripts().value(kind).arg(address) + u'}');
        QTRY_VERIFY(m_page->runScript(QStringLiteral("window.finished")).toBool());
    }

    // Reads the server's record afresh at each call, so it can be polled by QTRY_VERIFY2. It gives
    // an empty list while nothing has matched.
    QList<PlatformRequest> requestsFor(const Expected& expected)
    {
        QList<PlatformRequest> found;
        for (const PlatformRequest& request : server().requestsTo(expected.host)) {
            // The recorded path may carry the query from unique(), so "/api?n=9" is cut to "/api"
            // before it is compared. The method tells a preflight's OPTIONS from the PUT that
            // follows it.
            if (QUrl(request.path).path() == expected.path && request.method == expected.method)
                found << request;
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fullAgent.contains(" Token/"));
        QVERIFY(!bareAgent.contains("Token/"));
        server().route(QStringLiteral("*"), QStringLiteral("/start"), [](const PlatformRequest&) {
            return PlatformResponse::html("<title>Boshlash</title><p>Platforma sahifasi</p>");
        });
        server().route(QStringLiteral("*"), QStringLiteral("/framed"), [](const PlatformRequest&) {
            return PlatformResponse::html(
                "<title>Ramka</title><script>addEventListener('message', e => "
                "window.frameAgent = e.data);</script>"
                "<iframe src='https://hamkor.zarvona.test/tell'></iframe>");
        });
        server().route(QStringLiteral("*"), QStringLiteral("/tell"), [](const PlatformRequest&) {
            return PlatformResponse::html(
                "<script>parent.postMessage(navigator.userAgent, '*');</script>");
        });
        for (int status : {301, 302, 307}) {
            server().route(QStringLiteral("*"), QStringLiteral("/bounce-%1").arg(status),
                           [status](const PlatformRequest&) {
                               return redirectTo(status, QStringLiteral("https://foreign.example/"
                                                                        "bounced"));
                           });
        }
        // platform -> another platform host -> foreign
        server().route(QStringLiteral("*"), QStringLiteral("/chain"), [](const PlatformRequest&) {
            return redirectTo(302, QStringLiteral("https://hamkor.zarvona.test/bounce-302"));
        });
        // platform -> the same host
        server().route(QStringLiteral("*"), QStringLiteral("/moved-here"),
                       [](const PlatformRequest&) {
                           return redirectTo(302, QStringLiteral("https://zarvona.test/start"));
                       });
        server().route(
            QStringLiteral("*"), QStringLiteral("/framed-moved"), [](const PlatformRequest&) {
                return PlatformResponse::html("<title>Ramka</title>"
                                              "<iframe src='https://zarvona.test/moved'></iframe>");
            });
        // platform -> another platform host, where the chain ends
        server().route(QStringLiteral("*"), QStringLiteral("/moved"), [](const PlatformRequest&) {
            return redirectTo(302, QStringLiteral("https://hamkor.zarvona.test/start"));
        });
        for (const char* path : {"/bounced", "/pixel.png", "/media", "/from-worker",
                                 "/from-service-worker", "/beacon", "/font.woff"})
            server().route(QStringLiteral("*"), QString::fromLatin1(path),
                           [](const PlatformRequest&) { return pixel(); });
        server().route(QStringLiteral("*"), QStringLiteral("/script.js"),
                       [](const PlatformRequest&) { return script("window.loaded = 1;"); });
        server().route(QStringLiteral("*"), QStringLiteral("/style.css"),
                       [](const PlatformRequest&) {
                           PlatformResponse response = PlatformResponse::html("p { color: red }");
                           response.contentType = "text/css";
                           return withOpenCors(response);
                       });
        server().route(
            QStringLiteral("*"), QStringLiteral("/api"), [](const PlatformRequest& request) {
                PlatformResponse response = withOpenCors(PlatformResponse::html("{}"));
                if (request.method == QLatin1String("OPTIONS")) {
                    response.status = 204;
                    response.headers
                        << qMakePair(QByteArray("Access-Control-Allow-Methods"), QByteArray("PUT"))
                        << qMakePair(QByteArray("Access-Control-Allow-Headers"),
                                     QByteArray("X-Zarvona"));
                }
                return response;
            });
        // The worker asks the other platform host for something of its own.
        server().route(QStringLiteral("*"), QStringLiteral("/worker.js"),
                       [](const PlatformRequest&) {
                           return script("fetch('https://hamkor.zarvona.test/from-worker', "
                                         "{mode: 'no-cors'}).finally(() => postMessage(1));");
                       });
        server().route(QStringLiteral("*"), QStringLiteral("/sw.js"), [](const PlatformRequest&) {
            return script("self.addEventListener('install', e => e.waitUntil(fetch("
                          "'https://hamkor.zarvona.test/from-service-worker', {mode: 'no-cors'})"
                          ".catch(() => {})));");
        });
        m_page = std::make_unique<TabHarness>(platform + QStringLiteral("/start"));
        QVERIFY(m_page->waitForLoadEnd());
    }

    void cleanupTestCase()
    {
        // Registrations belong to the origin and would outlive the page, so they are removed while
        // there is still a page to run the script in. m_page is null if initTestCase stopped
        // before creating it.
        if (m_page)
            m_page->runScript(QStringLiteral(
                "navigator.serviceWorker.getRegistrations().then(all => all.forEach(r => "
                "r.unregister()));"));
        m_page.reset();
    }

    // Runs before each data row, not just each test, so the exact counts below cover one row's
    // requests. The load of m_page is cleared away here too.
    void init() { server().clearRequests(); }

    void everyPlatformRequestCarriesTheToken_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QList<Expected>>("requests"); // each must arrive, with the token
        const QString home = QStringLiteral("zarvona.test");
        const auto on = [](const QString& host, const char* path) {
            return QStringLiteral("https://") + host + QLatin1String(path);
        };
        const auto at = [](const QString& host, const char* path, const char* method = "GET") {
            return Expected{host, QLatin1String(path), QLatin1String(method)};
        };
        for (const auto& [kind, path] : {std::pair{"image", "/pixel.png"},
                                         {"script", "/script.js"},
                                         {"style", "/style.css"},
                                         {"font", "/font.woff"},
                                         {"media", "/media"},
                                         {"fetch", "/pixel.png"},
                                         {"xhr", "/pixel.png"},
                                         {"frame", "/start"}})
            QTest::newRow(kind) << QString::fromLatin1(kind) << on(otherPlatformHost, path)
                                << QList<Expected>{at(otherPlatformHost, path)};
        QTest::newRow("beacon") << QStringLiteral("beacon") << on(otherPlatformHost, "/beacon")
                                << QList<Expected>{at(otherPlatformHost, "/beacon", "POST")};
        QTest::newRow("preflighted fetch")
            << QStringLiteral("preflighted fetch") << on(otherPlatformHost, "/api")
            << QList<Expected>{at(otherPlatformHost, "/api", "OPTIONS"),
                               at(otherPlatformHost, "/api", "PUT")};
        QTest::newRow("worker and its request")
            << QStringLiteral("worker") << on(home, "/worker.js")
            << QList<Expected>{at(home, "/worker.js"), at(otherPlatformHost, "/from-worker")};
        QTest::newRow("service worker and its request")
            << QStringLiteral("service worker") << on(home, "/sw.js")
            << QList<Expected>{at(home, "/sw.js"), at(otherPlatformHost, "/from-service-worker")};
        QTest::newRow("websocket handshake (without the token on Qt 6.4)")
            << QStringLiteral("websocket") << QStringLiteral("wss://hamkor.zarvona.test/socket")
            << QList<Expected>{at(otherPlatformHost, "/socket")};
    }

    void everyPlatformRequestCarriesTheToken()
    {
        QFETCH(QString, kind);
        QFETCH(QString, address);
        QFETCH(QList<Expected>, requests);
        requestInPage(kind, unique(address));
        for (const Expected& expected : requests) {
            QTRY_VERIFY2(!requestsFor(expected).isEmpty(),
                         qPrintable(expected.method + u' ' + expected.host + expected.path));
            for (const PlatformRequest& request : requestsFor(expected)) {
                if (kind == QLatin1String("websocket") && handshakeLosesTheAgent)
                    QEXPECT_FAIL("",
                                 "Qt WebEngine 6.4 asks the interceptor about a WebSocket "
                                 "handshake, but the User-Agent it sets never reaches the "
                                 "request: the handshake goes with the profile's own agent, "
                                 "which has no token",
                                 Continue);
                QVERIFY2(request.userAgent == fullAgent,
                         qPrintable(request.method + u' ' + request.host + request.path
                                    + QStringLiteral(": ") + QString::fromUtf8(request.userAgent)));
            }
        }
    }

    void requestsStraightToAForeignHostCarryNoToken_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("address");
        for (const char* kind : {"image", "script", "fetch", "xhr", "beacon"})
            QTest::newRow(kind) << QString::fromLatin1(kind)
                                << QStringLiteral("https://foreign.example/pixel.png");
        QTest::newRow("websocket")
            << QStringLiteral("websocket") << QStringLiteral("wss://foreign.example/socket");
    }

    void requestsStraightToAForeignHostCarryNoToken()
    {
        QFETCH(QString, kind);
        QFETCH(QString, address);
        requestInPage(kind, unique(address));
        // Exactly one request is right only for kinds that need no preflight, as an OPTIONS
        // request would be counted too. The wait also keeps the check below from passing on an
        // empty record.
        QTRY_COMPARE(server().requestsTo(foreignHost).size(), 1);
        verifyNoTokenReached(foreignHost);
    }

    void platformSubresourcesRedirectedOffThePlatform_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        // Three kinds by four paths, so twelve rows, named like "fetch /chain".
        for (const char* kind : {"image", "fetch", "xhr"}) {
            for (const char* path : {"/bounce-301", "/bounce-302", "/bounce-307", "/chain"})
                QTest::newRow(QByteArray(kind).append(' ').append(path).constData())
                    << QString::fromLatin1(kind) << QString::fromLatin1(path);
        }
    }

    // The price of the token on every platform request: where the platform itself
    // redirects a subresource to a foreign host, the token follows.
    void platformSubresourcesRedirectedOffThePlatform()
    {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        requestInPage(kind, unique(QStringLiteral("https://chizmakor.zarvona.test") + path));
        QTRY_COMPARE(server().countOf(foreignHost, QStringLiteral("/bounced")), 1);
        QEXPECT_FAIL("",
                     "Qt WebEngine (6.4 and 6.8) follows a subresource's redirect before the "
                     "interceptor sees it, with the first request's headers: the platform's own "
                     "redirect takes the token to the host it names",
                     Continue);
        QCOMPARE(server().requestsTo(foreignHost).first().userAgent, bareAgent);
    }

    void pageLoadsOfThePlatformCarryTheToken_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("pageLoads"); // host and path of each page load
        QTest::addColumn<bool>("frameRedirect");
        QTest::newRow("page") << platform + QStringLiteral("/start")
                              << QStringList{QStringLiteral("zarvona.test/start")} << false;
        QTest::newRow("redirect to another platform host")
            << platform + QStringLiteral("/moved")
            << QStringList{QStringLiteral("zarvona.test/moved"),
                           QStringLiteral("hamkor.zarvona.test/start")}
            << false;
        QTest::newRow("redirect on the same host")
            << platform + QStringLiteral("/moved-here")
            << QStringList{QStringLiteral("zarvona.test/moved-here"),
                           QStringLiteral("zarvona.test/start")}
            << false;
        QTest::newRow("frame of another platform host")
            << platform + QStringLiteral("/framed")
            << QStringList{QStringLiteral("zarvona.test/framed"),
                           QStringLiteral("hamkor.zarvona.test/tell")}
            << false;
        QTest::newRow("frame redirected to another platform host (without the token on Qt 6.8)")
            << platform + QStringLiteral("/framed-moved")
            << QStringList{QStringLiteral("zarvona.test/framed-moved"),
                           QStringLiteral("zarvona.test/moved"),
                           QStringLiteral("hamkor.zarvona.test/start")}
            << true;
    }

    void pageLoadsOfThePlatformCarryTheToken()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, pageLoads);
        QFETCH(bool, frameRedirect);
        TabHarness h(address);
        QVERIFY(h.waitForLoadEnd());
        for (const QString& load : pageLoads) {
            const QString host = load.section(u'/', 0, 0);
            const QString path = u'/' + load.section(u'/', 1);
            QTRY_COMPARE(server().countOf(host, path), 1);
            for (const PlatformRequest& request : server().requestsTo(host)) {
                if (QUrl(request.path).path() != path)
                    continue;
                if (frameRedirect && followedRedirectsLoseTheAgent && load == pageLoads.last())
                    QEXPECT_FAIL("",
                                 "Qt WebEngine 6.8 follows a redirect with the agent the "
                                 "navigation computes, the profile's; a page's own redirect "
                                 "is loaded afresh, but a frame's cannot be",
                                 Continue);
                QCOMPARE(request.userAgent, fullAgent);
            }
        }
    }

    void pageLoadsRedirectedOffThePlatformNeverLeaveIt_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("inFrame");
        for (const char* path : {"/bounce-301", "/bounce-302", "/bounce-307", "/chain"}) {
            const QString address =
                QStringLiteral("https://chizmakor.zarvona.test") + QString::fromLatin1(path);
            QTest::addRow("page %s", path) << address << false;
            QTest::addRow("frame %s", path) << address << true;
        }
    }

    void pageLoadsRedirectedOffThePlatformNeverLeaveIt()
    {
        QFETCH(QString, address);
        QFETCH(bool, inFrame);
        // Listens before the navigation starts, so the line about the block cannot be missed.
        LogCapture log;
        TabHarness h(platform + QStringLiteral("/start"));
        QVERIFY(h.waitForLoadEnd());
        // The address sits in single quotes inside a double-quoted script string, so it must
        // contain neither kind of quote.
        if (inFrame)
            h.runScript(QStringLiteral("document.body.innerHTML = \"<iframe src='%1'></iframe>\";")
                            .arg(address));
        else
            h.page()->load(QUrl(address));
        // Waiting for this line proves that the redirect was followed as far as the foreign
        // address and stopped there. Without it, the zero count below would also pass if nothing
        // had been loaded.
        QTRY_VERIFY(log.lines().contains(
            QStringLiteral("Navigation blocked: https://foreign.example/bounced")));
        // A count of zero is true from the start, so polling for it would prove nothing; the check
        // comes after this pause instead.
        settle();
        QCOMPARE(server().requestsTo(foreignHost).size(), 0);
    }

    void platformPagesSeeTheWholeUserAgent()
    {
        TabHarness h(platform + QStringLiteral("/framed"));
        QVERIFY(h.waitForLoadEnd());
        QCOMPARE(h.runScript(QStringLiteral("navigator.userAgent")).toString(), cachedUserAgent());
        // appVersion is the agent without its first product name: section() drops all up to the
        // first slash, so "Mozilla/5.0 (X11)" would give "5.0 (X11)". The frame's agent below
        // comes by message, perhaps after the load has ended, and is therefore polled.
        QCOMPARE(h.runScript(QStringLiteral("navigator.appVersion")).toString(),
                 cachedUserAgent().section(u'/', 1));
        // And so does a frame of another platform host in it.
        QTRY_COMPARE(h.runScript(QStringLiteral("window.frameAgent")).toString(),
                     cachedUserAgent());
    }
};

ZV_ENGINE_TEST_MAIN(TestTokenBoundary)
#include "tst_token_boundary.moc"
