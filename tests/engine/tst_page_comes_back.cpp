// A page its server kept away comes back by itself once the server does: the
// tab in front counts down to its next try, a hidden one waits until it is
// shown, and every waiting tab tries at once when the network is said to be back.
#include "app_harness.h"
#include "engine_environment.h"
#include "history_rows.h"
#include "manual_timers.h"
#include "settle.h"
#include "tab_harness.h"

#include "platform/network_reachability.h"
#include "views/web/notice_panel.h"
#include "views/web/web_view_tab.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <atomic>
#include <memory>

using namespace zv;
using namespace zv::test;

namespace {

const QString comingBack = QStringLiteral("Ulanish tiklanganda sahifa o'zi yuklanadi.");

WebViewTab* currentView(const AppHarness& app)
{
    return app.window.findChild<WebViewTab*>(QStringLiteral("webview_")
                                             + app.model().currentTab()->id());
}

bool waitsForItsPage(const WebViewTab* view)
{
    return view->unreachablePanel() && !view->isLoadUnderway()
           && view->unreachablePanel()->note().startsWith(comingBack);
}

} // namespace

class TestPageComesBack : public QObject {
    Q_OBJECT

private slots:
    // A server that takes the connection and then gives nothing, as the engine
    // reports it (a TLS handshake never answered: "timed out" in the internal
    // domain; closed without a byte: "empty response" in the HTTP domain), is
    // tried again until it answers.
    void aServerThatSaidNothingIsTriedAgain_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("silent");
        QTest::newRow("a TLS handshake never answered") << QStringLiteral("/sukut") << true;
        QTest::newRow("closed without a byte") << QStringLiteral("/bosh") << false;
    }

    void aServerThatSaidNothingIsTriedAgain()
    {
        QFETCH(QString, path);
        QFETCH(bool, silent);
        const QString host = EngineEnvironment::silentHost;
        const QString address = QStringLiteral("https://") + host + path;
        HttpsPlatform& server = EngineEnvironment::current().silentPlatform();
        auto answers = std::make_shared<std::atomic<bool>>(false);
        server.route(QStringLiteral("*"), path, [answers](const PlatformRequest&) {
            PlatformResponse response =
                PlatformResponse::html("<title>Qaytdi</title><p>qaytdi</p>");
            response.closesUnanswered = !*answers;
            return response;
        });
        server.setSilent(silent);
        ManualTimers timers;
        TabHarness h(address, {800, 600}, PageStart::Now, {.timers = &timers});
        // The engine waits 30 s for a TLS handshake.
        QVERIFY(!h.waitForLoadEnd(120000));
        QTRY_VERIFY(h.tab->unreachablePanel() && h.tab->unreachablePanel()->isVisible());
        NoticePanel* panel = h.tab->unreachablePanel();
        QCOMPARE(panel->text(), QStringLiteral("Server javob bermayapti."));
        QCOMPARE(panel->note(), comingBack + QStringLiteral("\n2 soniyadan keyin qayta urinamiz"));
        QCOMPARE(server.countOf(host, path), silent ? 0 : 1);

        // The server answers from now on: the next try shows the page.
        server.setSilent(false);
        *answers = true;
        timers.advance(LoadOutcome::retryDelay(1));
        QVERIFY(h.waitForLoadEnd());
        QTRY_COMPARE(h.model->title(), QStringLiteral("Qaytdi"));
        QVERIFY(!panel->isVisible());
        QVERIFY(h.tab->hasShownPage());
        QCOMPARE(h.model->url(), QUrl(address));
        QCOMPARE(server.countOf(host, path), silent ? 1 : 2);
        QTRY_COMPARE(historyRowsFor(address), 1);
    }

    void aPageComesBackWithItsServer()
    {
        NetworkReachability network;
        AppHarness app({1200, 800}, nullptr, &network);
        const QString host = EngineEnvironment::refusedHost;
        const QString stock = QStringLiteral("https://") + host + QStringLiteral("/ombor");
        const QString sales = QStringLiteral("https://") + host + QStringLiteral("/savdo");

        // A tab whose server refuses it, then put out of sight by another.
        app.screen().openService(stock, QStringLiteral("Ombor"));
        WebViewTab* hidden = currentView(app);
        QTRY_VERIFY_WITH_TIMEOUT(waitsForItsPage(hidden), 30000);
        app.screen().openService(sales, QStringLiteral("Savdo"));
        WebViewTab* front = currentView(app);
        QTRY_VERIFY_WITH_TIMEOUT(
            front->unreachablePanel() && front->unreachablePanel()->isVisible(), 30000);
        NoticePanel* panel = front->unreachablePanel();
        QCOMPARE(panel->title(), QStringLiteral("Sahifa ochilmadi"));
        QCOMPARE(panel->text(), QStringLiteral("Server javob bermayapti."));
        // In front, it says when it tries next, and that time moves.
        const QRegularExpression countdown(
            QRegularExpression::escape(comingBack)
            + QStringLiteral("\n\\d+ soniyadan keyin qayta urinamiz"));
        QTRY_VERIFY_WITH_TIMEOUT(countdown.match(panel->note()).hasMatch(), 30000);
        const QString first = panel->note();
        QTRY_VERIFY_WITH_TIMEOUT(panel->note() != first, 30000);
        // Out of sight, it does not count.
        QVERIFY(!hidden->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(waitsForItsPage(hidden), 30000);
        QCOMPARE(hidden->unreachablePanel()->note(), comingBack);

        // The network is said to be back: the hidden tab tries at once, and
        // waits again while its server still refuses.
        QSignalSpy hiddenTries(hidden, &WebViewTab::pageLoadBegan);
        emit network.returned();
        QTRY_COMPARE_WITH_TIMEOUT(hiddenTries.size(), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(waitsForItsPage(hidden), 30000);

        // The server comes back, and nobody touches anything.
        HttpsPlatform& server = EngineEnvironment::current().startRefusedHost();
        server.route(QStringLiteral("*"), QStringLiteral("/savdo"), [](const PlatformRequest&) {
            return PlatformResponse::html("<title>Savdo qaytdi</title><p>savdo</p>");
        });
        server.route(QStringLiteral("*"), QStringLiteral("/ombor"), [](const PlatformRequest&) {
            return PlatformResponse::html("<title>Ombor qaytdi</title><p>ombor</p>");
        });
        // Within the waits so far (2, 4, 8 s and more), with room for a busy machine.
        QTRY_COMPARE_WITH_TIMEOUT(app.model().currentTab()->title(), QStringLiteral("Savdo qaytdi"),
                                  90000);
        QTRY_VERIFY(!panel->isVisible());
        QVERIFY(front->hasShownPage());
        // An ordinary load: one visit in the history.
        QTRY_COMPARE(historyRowsFor(sales), 1);

        // The hidden tab tried nothing meanwhile, though a tab in front would have.
        settle(std::chrono::seconds(10));
        QCOMPARE(server.countOf(host, QStringLiteral("/ombor")), 0);
        QVERIFY(waitsForItsPage(hidden));

        // Shown, it tries, and its page comes back.
        app.screen().showTab(0);
        QTRY_COMPARE_WITH_TIMEOUT(app.model().currentTab()->title(), QStringLiteral("Ombor qaytdi"),
                                  30000);
        QTRY_VERIFY(!hidden->unreachablePanel()->isVisible());
        QCOMPARE(server.countOf(host, QStringLiteral("/ombor")), 1);
        QTRY_COMPARE(historyRowsFor(stock), 1);
    }
};

ZV_ENGINE_TEST_MAIN(TestPageComesBack)
#include "tst_page_comes_back.moc"
