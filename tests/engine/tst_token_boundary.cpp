#include "engine_environment.h"
#include "log_capture.h"
#include "settle.h"
#include "tab_harness.h"

#include "platform/user_agent.h"

#include <memory>

using namespace zv;
using namespace zv::test;

namespace {

const QString platform = QStringLiteral("https://zarvona.test");
const QString foreignHost = QStringLiteral("foreign.example");

PlatformResponse redirectTo(int status, const QString& target)
{
    PlatformResponse response = PlatformResponse::html("<p>moved</p>", status);
    response.headers << qMakePair(QByteArray("Location"), target.toUtf8());
    // Lets fetch and XHR read the answer wherever the chain ends.
    response.headers << qMakePair(QByteArray("Access-Control-Allow-Origin"), QByteArray("*"));
    return response;
}

PlatformResponse pixel()
{
    PlatformResponse response;
    response.contentType = "image/gif";
    response.body =
        QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
    response.headers << qMakePair(QByteArray("Access-Control-Allow-Origin"), QByteArray("*"));
    return response;
}

QString loadScript(const QString& kind, const QString& address)
{
    // Each sets window.finished once its request has ended, whichever way.
    if (kind == QLatin1String("image"))
        return QStringLiteral("const i = new Image(); "
                              "i.onload = i.onerror = () => window.finished = true; i.src = '%1';")
            .arg(address);
    if (kind == QLatin1String("fetch"))
        return QStringLiteral("fetch('%1').finally(() => window.finished = true);").arg(address);
    return QStringLiteral("const x = new XMLHttpRequest(); "
                          "x.onloadend = () => window.finished = true; "
                          "x.open('GET', '%1'); x.send();")
        .arg(address);
}

} // namespace

// The access token rides only on requests that cannot leave the platform: page
// loads of platform addresses, whose redirects the navigation policy judges
// before the engine follows them.
class TestTokenBoundary : public QObject {
    Q_OBJECT

private:
    HttpsPlatform& server() { return EngineEnvironment::current().platform(); }
    const QByteArray fullAgent = cachedUserAgent().toUtf8();
    const QByteArray bareAgent = cachedUserAgentWithoutToken().toUtf8();
    int m_serial = 0;
    // One platform page for the requests its scripts make.
    std::unique_ptr<TabHarness> m_page;

    QString unique(const QString& address)
    {
        return address + QStringLiteral("?n=%1").arg(++m_serial);
    }

    void verifyNoTokenReached(const QString& host)
    {
        for (const PlatformRequest& request : server().requestsTo(host))
            QVERIFY2(request.userAgent == bareAgent,
                     qPrintable(host + request.path + QStringLiteral(": ")
                                + QString::fromUtf8(request.userAgent)));
    }

    void loadInPage(TabHarness& h, const QString& kind, const QString& address)
    {
        h.runScript(QStringLiteral("window.finished = false; {") + loadScript(kind, address)
                    + u'}');
        QTRY_VERIFY(h.runScript(QStringLiteral("window.finished")).toBool());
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
        // platform -> another platform host, where the chain ends
        server().route(QStringLiteral("*"), QStringLiteral("/moved"), [](const PlatformRequest&) {
            return redirectTo(302, QStringLiteral("https://hamkor.zarvona.test/start"));
        });
        server().route(QStringLiteral("*"), QStringLiteral("/bounced"),
                       [](const PlatformRequest&) { return pixel(); });
        server().route(QStringLiteral("*"), QStringLiteral("/pixel.png"),
                       [](const PlatformRequest&) { return pixel(); });
        m_page = std::make_unique<TabHarness>(platform + QStringLiteral("/start"));
        QVERIFY(m_page->waitForLoadEnd());
    }

    void cleanupTestCase() { m_page.reset(); }

    void init() { server().clearRequests(); }

    void redirectsOffThePlatformCarryNoToken_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        for (const char* kind : {"image", "fetch", "xhr"}) {
            for (const char* path : {"/bounce-301", "/bounce-302", "/bounce-307", "/chain"})
                QTest::addRow("%s %s", kind, path)
                    << QString::fromLatin1(kind) << QString::fromLatin1(path);
        }
    }

    void redirectsOffThePlatformCarryNoToken()
    {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        loadInPage(*m_page, kind, unique(QStringLiteral("https://chizmakor.zarvona.test") + path));
        // The chain really ended at the foreign host, without the token.
        QTRY_COMPARE(server().countOf(foreignHost, QStringLiteral("/bounced")), 1);
        verifyNoTokenReached(foreignHost);
    }

    void pageLoadsOfThePlatformCarryTheToken_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("pageLoads"); // host and path of each page load
        QTest::newRow("page") << platform + QStringLiteral("/start")
                              << QStringList{QStringLiteral("zarvona.test/start")};
        QTest::newRow("redirect to another platform host")
            << platform + QStringLiteral("/moved")
            << QStringList{QStringLiteral("zarvona.test/moved"),
                           QStringLiteral("hamkor.zarvona.test/start")};
        QTest::newRow("frame of another platform host")
            << platform + QStringLiteral("/framed")
            << QStringList{QStringLiteral("zarvona.test/framed"),
                           QStringLiteral("hamkor.zarvona.test/tell")};
    }

    void pageLoadsOfThePlatformCarryTheToken()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, pageLoads);
        TabHarness h(address);
        QVERIFY(h.waitForLoadEnd());
        for (const QString& load : pageLoads) {
            const QString host = load.section(u'/', 0, 0);
            const QString path = u'/' + load.section(u'/', 1);
            QTRY_COMPARE(server().countOf(host, path), 1);
            for (const PlatformRequest& request : server().requestsTo(host)) {
                if (QUrl(request.path).path() == path)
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
        LogCapture log;
        TabHarness h(platform + QStringLiteral("/start"));
        QVERIFY(h.waitForLoadEnd());
        if (inFrame)
            h.runScript(QStringLiteral("document.body.innerHTML = \"<iframe src='%1'></iframe>\";")
                            .arg(address));
        else
            h.page()->load(QUrl(address));
        QTRY_VERIFY(log.lines().contains(
            QStringLiteral("Navigation blocked: https://foreign.example/bounced")));
        settle();
        QCOMPARE(server().requestsTo(foreignHost).size(), 0);
    }

    void subresourcesOfThePlatformCarryTheToken_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"image", "fetch", "xhr"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void subresourcesOfThePlatformCarryTheToken()
    {
        QFETCH(QString, kind);
        loadInPage(*m_page, kind, unique(QStringLiteral("https://hamkor.zarvona.test/pixel.png")));
        const QList<PlatformRequest> requests =
            server().requestsTo(QStringLiteral("hamkor.zarvona.test"));
        QCOMPARE(requests.size(), 1);
        QEXPECT_FAIL("",
                     "Qt WebEngine 6.4 follows a subresource's redirect before the app sees "
                     "it, with the first request's headers: a token given to a platform "
                     "subresource would reach any host that answers it with a redirect",
                     Continue);
        QCOMPARE(requests.first().userAgent, fullAgent);
    }

    void platformPagesSeeTheWholeUserAgent()
    {
        TabHarness h(platform + QStringLiteral("/framed"));
        QVERIFY(h.waitForLoadEnd());
        QCOMPARE(h.runScript(QStringLiteral("navigator.userAgent")).toString(), cachedUserAgent());
        QCOMPARE(h.runScript(QStringLiteral("navigator.appVersion")).toString(),
                 cachedUserAgent().section(u'/', 1));
        // And so does a frame of another platform host in it.
        QTRY_COMPARE(h.runScript(QStringLiteral("window.frameAgent")).toString(),
                     cachedUserAgent());
    }
};

ZV_ENGINE_TEST_MAIN(TestTokenBoundary)
#include "tst_token_boundary.moc"
