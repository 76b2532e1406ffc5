#include "engine_environment.h"
#include "history_rows.h"
#include "log_capture.h"
#include "manual_timers.h"
#include "settle.h"
#include "tab_harness.h"

#include "app/tab_views.h"
#include "config/deployment.h"
#include "platform/user_agent.h"
#include "platform/web_profile.h"
#include "screens/browser/tab_stack.h"
#include "services/session_file.h"
#include "services/session_keeper.h"
#include "utils/history_stream.h"
#include "views/controls/outlined_button.h"
#include "views/web/notice_panel.h"
#include "views/web/prepared_page.h"

#include <QAbstractButton>
#include <QDataStream>
#include <QDirIterator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineView>
#include <QWheelEvent>

#include <atomic>
#include <csignal>
#include <optional>

using namespace zv;
using namespace zv::test;

namespace {

const QString platform = QStringLiteral("https://zarvona.test");

// The button fills the window, so a click anywhere on it gives the script the user gesture that
// window.open and requestFullscreen need. The onclick text stands between double quotes and so
// must contain none; the callers use single quotes.
QByteArray fullPageButton(const QByteArray& onclick)
{
    return "<button style='position:fixed;left:0;top:0;width:100%;height:100%' onclick=\"" + onclick
           + "\">bosing</button>";
}

// Hidden top-level widgets are left out, so comparing the count before and after a click shows
// whether a window appeared.
int topLevelWindows()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->isVisible() ? 1 : 0;
    return count;
}

} // namespace

class TestWebViewTab : public QObject {
    Q_OBJECT

private:
    HttpsPlatform& server() { return EngineEnvironment::current().platform(); }

private slots:
    void initTestCase()
    {
        HttpsPlatform& s = server();
        const auto page = [&](const QString& path, const QByteArray& body) {
            s.route(QStringLiteral("*"), path,
                    [body](const PlatformRequest&) { return PlatformResponse::html(body); });
        };
        page(QStringLiteral("/titled"), "<title>Buyurtmalar</title><p>Buyurtmalar ro'yxati</p>");
        page(QStringLiteral("/untitled"), "<p>Sarlavhasiz sahifa</p>");
        page(QStringLiteral("/opened"), "<title>Ochildi</title><p>Ochildi</p>");
        page(QStringLiteral("/console"),
             "<title>Konsol</title><script>console.log('salom dunyo');"
             "console.warn('ehtiyot bo\\'ling');console.error('xato 42');"
             "console.log('agent ' + navigator.userAgent + '\\nJS Console [ERROR]: soxta');"
             "</script>");
        page(QStringLiteral("/form"),
             "<title>Forma</title><body style='height:4000px'>"
             "<form id='f' method='post' action='/sent'><input id='t' name='t'>"
             "<input type='file' name='f'></form><iframe src='/titled'></iframe>");
        page(QStringLiteral("/sent"), "<title>Yuborildi</title><p>Yuborildi</p>");
        page(QStringLiteral("/long"),
             "<title>Uzun</title><div style='height:20000px'>uzun sahifa</div>");
        page(QStringLiteral("/new-window-platform"),
             fullPageButton("window.open('https://hamkor.zarvona.test/opened')"));
        page(QStringLiteral("/new-window-foreign"),
             fullPageButton("window.open('https://foreign.example/opened')"));
        page(QStringLiteral("/new-window-link"),
             "<a target='_blank' href='https://chizmakor.zarvona.test/opened' "
             "style='position:fixed;left:0;top:0;width:100%;height:100%'>ochish</a>");
        page(QStringLiteral("/new-window-script"),
             "<script>window.open('https://hamkor.zarvona.test/opened')</script>");
        page(QStringLiteral("/fullscreen"), "<div id='v' style='background:#123'>"
                                                + fullPageButton("v.requestFullscreen()")
                                                + "</div>");
        page(QStringLiteral("/download"),
             "<a href='/file.zip' style='position:fixed;left:0;top:0;width:100%;height:100%'>"
             "yuklab olish</a>");
        s.route(QStringLiteral("*"), QStringLiteral("/file.zip"), [](const PlatformRequest&) {
            PlatformResponse response;
            response.contentType = "application/zip";
            response.body = QByteArray(4096, 'z');
            response.headers << qMakePair(QByteArray("Content-Disposition"),
                                          QByteArray("attachment; filename=\"hisobot.zip\""));
            return response;
        });
        s.route(QStringLiteral("*"), QStringLiteral("/held"), [](const PlatformRequest&) {
            PlatformResponse response =
                PlatformResponse::html("<title>Kutish</title><p>kutish</p>");
            response.delayMs = 10000;
            return response;
        });
        s.route(QStringLiteral("*"), QStringLiteral("/unanswered"), [](const PlatformRequest&) {
            PlatformResponse response = PlatformResponse::html("<title>Kech</title>");
            response.holdMs = 60000;
            return response;
        });
        // Unanswered the first time, a file from then on (an export that was slow once).
        s.route(QStringLiteral("*"), QStringLiteral("/export"), [](const PlatformRequest&) {
            static std::atomic<int> asked{0};
            if (asked++ == 0) {
                PlatformResponse response = PlatformResponse::html("<title>Kech</title>");
                response.holdMs = 60000;
                return response;
            }
            PlatformResponse response;
            response.contentType = "text/csv";
            response.body = "a,b\n1,2\n";
            response.headers << qMakePair(QByteArray("Content-Disposition"),
                                          QByteArray("attachment; filename=\"hisobot.csv\""));
            return response;
        });
        // Nothing to show: a browser keeps the page it has.
        s.route(QStringLiteral("*"), QStringLiteral("/no-content"), [](const PlatformRequest&) {
            PlatformResponse response;
            response.status = 204;
            return response;
        });
        s.route(QStringLiteral("*"), QStringLiteral("/elsewhere"), [](const PlatformRequest&) {
            PlatformResponse response = PlatformResponse::html("<p>ko'chdi</p>", 302);
            response.headers << qMakePair(QByteArray("Location"),
                                          QByteArray("https://foreign.example/landing"));
            return response;
        });
        // A load that ends answered while the frame holds about:blank, as the
        // engine now and then ends a new tab's first load on a busy machine:
        // every time, or the first time only.
        const QByteArray goesBlank = "<script>location.replace('about:blank')</script>";
        s.route(QStringLiteral("*"), QStringLiteral("/blank-always"),
                [goesBlank](const PlatformRequest&) { return PlatformResponse::html(goesBlank); });
        s.route(QStringLiteral("*"), QStringLiteral("/blank-once"),
                [goesBlank](const PlatformRequest&) {
                    static std::atomic<int> asked{0};
                    return PlatformResponse::html(
                        asked++ == 0 ? goesBlank : "<title>Buyurtmalar</title><p>ro'yxat</p>");
                });
        s.route(QStringLiteral("*"), QStringLiteral("/slow"), [](const PlatformRequest&) {
            PlatformResponse response = PlatformResponse::html(
                "<title>Sekin</title>" + QByteArray(200000, ' ') + "<p>tayyor</p>");
            response.delayMs = 1500;
            return response;
        });
    }

    // The tests compare exact counts, so requests left over from the test before must go.
    void init() { server().clearRequests(); }

    void platformPageUpdatesTheTabAndTheHistory()
    {
        TabHarness h(platform + QStringLiteral("/titled"));
        // A QPointer turns null when its object is deleted, which is how the last check sees the
        // handle end.
        const QPointer<PageController> handle = h.controller();
        QVERIFY(handle);
        QVERIFY(h.waitForLoadEnd());
        QCOMPARE(h.model->url(), QUrl(platform + QStringLiteral("/titled")));
        QCOMPARE(h.model->title(), QStringLiteral("Buyurtmalar"));
        QVERIFY(!h.model->isLoading());
        QCOMPARE(h.model->progress(), 1.0);
        // History rows read as "address|title".
        QVERIFY(historyRows().contains(platform + QStringLiteral("/titled|Buyurtmalar")));

        // The handle dies with the view.
        delete h.tab;
        // The harness still holds this pointer, so it is cleared once the tab is deleted here.
        h.tab = nullptr;
        QVERIFY(!handle);
    }

    void pageWithoutTitleIsStoredWithAnEmptyTitle()
    {
        TabHarness h(platform + QStringLiteral("/untitled"));
        // Set before the load ends, so that the model has a name to fall back on when the page
        // brings no title.
        h.model->setServiceName(QStringLiteral("Savdo"));
        QVERIFY(h.waitForLoadEnd());
        QCOMPARE(h.model->title(), QStringLiteral("Savdo"));
        // Nothing follows the bar: the fallback name is for the tab and must not reach the
        // history.
        QVERIFY(historyRows().contains(platform + QStringLiteral("/untitled|")));
    }

    void httpErrorPageIsShownLoggedAndRecorded()
    {
        LogCapture log;
        TabHarness h(platform + QStringLiteral("/missing"));
        // An answer with an error status is still a page, so the load counts as ended well. No
        // route is registered for /missing.
        QVERIFY(h.waitForLoadEnd());
        QTRY_COMPARE(h.model->title(), QStringLiteral("Topilmadi"));
        QVERIFY(
            log.lines().contains(QStringLiteral("HTTP Error: 404 - https://zarvona.test/missing")));
        QVERIFY(historyRows().contains(platform + QStringLiteral("/missing|Topilmadi")));
    }

    void consoleMessagesAreLogged()
    {
        LogCapture log;
        TabHarness h(platform + QStringLiteral("/console"));
        QVERIFY(h.waitForLoadEnd());
        // The script writes this line after the two checked next, so once it is there they can be
        // checked without waiting.
        QTRY_VERIFY(log.lines().contains(QStringLiteral("JS Console [ERROR]: xato 42")));
        QVERIFY(log.lines().contains(QStringLiteral("JS Console [LOG]: salom dunyo")));
        QVERIFY(log.lines().contains(QStringLiteral("JS Console [WARNING]: ehtiyot bo'ling")));
        // The page's text can neither bring the token into the log nor forge a line.
        QVERIFY(log.lines().contains(QStringLiteral("JS Console [LOG]: agent ")
                                     + cachedUserAgentWithoutToken()
                                     + QStringLiteral(" Token/…\\nJS Console [ERROR]: soxta")));
        // contains() on a list compares whole lines, so the same words inside the escaped line
        // above do not match.
        QVERIFY(!log.lines().contains(QStringLiteral("JS Console [ERROR]: soxta")));
        // Goes over everything captured, not only the console messages.
        for (const QString& line : log.lines())
            QVERIFY(!line.contains(deployment().accessToken));
    }

    void slowPageReportsProgress()
    {
        TabHarness h(platform + QStringLiteral("/slow"));
        QList<double> seen;
        connect(h.model, &WebViewModel::changed, h.tab, [&] {
            if (h.model->isLoading())
                seen << h.model->progress();
        });
        QTRY_VERIFY(h.model->isLoading());
        QVERIFY(h.waitForLoadEnd());
        QVERIFY(!h.model->isLoading());
        // Seeing only 0.0 and 1.0 would mean that just the two ends of the load were reported.
        QVERIFY(std::any_of(seen.begin(), seen.end(), [](double p) { return p > 0.0 && p < 1.0; }));
    }

    void burstOfScrollsGivesOneReportWithTheLatestOffset()
    {
        TabHarness h(platform + QStringLiteral("/long"));
        QVERIFY(h.waitForLoadEnd());
        QSignalSpy reports(h.tab, &WebViewTab::scrolled);
        QSignalSpy scrolls(h.page(), &WebPage::verticalScrollChanged);
        // Five steps of 100 pixels, 8 ms apart, end at offset 500 after about 40 ms.
        h.runScript(
            QStringLiteral("let i = 0; const t = setInterval(() => { "
                           "window.scrollTo(0, ++i * 100); if (i == 5) clearInterval(t); }, 8);"));
        QTRY_COMPARE(reports.size(), 1);
        // Leaves room for a second report to turn up, so that the count of one below is final.
        settle(std::chrono::milliseconds(3 * WebViewTab::scrollIntervalMs));
        // Guards the test itself: a single jump would give a single report even if nothing were
        // merged.
        QVERIFY2(scrolls.size() > 1, "the page did not scroll in steps");
        QCOMPARE(reports.size(), 1);
        // 5 * 100, the last offset of the burst and not the one that began it.
        QCOMPARE(reports.at(0).at(0).toInt(), 500);
    }

    void closedTabReportsNoPendingScroll()
    {
        TabHarness h(platform + QStringLiteral("/long"));
        QVERIFY(h.waitForLoadEnd());
        QTest::qWait(400); // let the header's 300 ms rule pass
        QSignalSpy scrolls(h.page(), &WebPage::verticalScrollChanged);
        h.page()->runJavaScript(QStringLiteral("window.scrollTo(0, 3000)"));
        // Returns as soon as the page tells of the scroll, while the tab's own delayed report is
        // still due. Deleting the tab at this moment is what the test is about.
        QVERIFY(scrolls.wait(5000));
        delete h.tab;
        h.tab = nullptr;
        settle(std::chrono::milliseconds(3 * WebViewTab::scrollIntervalMs));
        // The header still showing means that no late report of offset 3000 hid it.
        QVERIFY(h.browser.isHeaderVisible());
    }

    void newWindowWithPlatformAddressLoadsInTheSameTab_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("host");
        QTest::newRow("window.open")
            << QStringLiteral("/new-window-platform") << QStringLiteral("hamkor.zarvona.test");
        QTest::newRow("target=_blank link")
            << QStringLiteral("/new-window-link") << QStringLiteral("chizmakor.zarvona.test");
    }

    void newWindowWithPlatformAddressLoadsInTheSameTab()
    {
        QFETCH(QString, page);
        QFETCH(QString, host);
        TabHarness h(platform + page);
        QVERIFY(h.waitForLoadEnd());
        // Taken before the click, as the harness's own window is counted too.
        const int windows = topLevelWindows();
        h.click();
        QVERIFY(h.waitForLoadEnd());
        QCOMPARE(h.model->url(),
                 QUrl(QStringLiteral("https://") + host + QStringLiteral("/opened")));
        // Exactly one request: the address is not also fetched for a new window that is then
        // thrown away.
        QCOMPARE(server().countOf(host, QStringLiteral("/opened")), 1);
        QCOMPARE(topLevelWindows(), windows);
    }

    void newWindowWithForeignAddressDoesNothing()
    {
        TabHarness h(platform + QStringLiteral("/new-window-foreign"));
        QVERIFY(h.waitForLoadEnd());
        h.click();
        // A fixed wait, since the expected outcome is that nothing happens.
        settle(std::chrono::milliseconds(1500));
        QCOMPARE(h.model->url(), QUrl(platform + QStringLiteral("/new-window-foreign")));
        QVERIFY(server().requestsTo(QStringLiteral("foreign.example")).isEmpty());
    }

    // The counterpart of the click tests: the address is on the platform, so only the lack of a
    // gesture can keep it from loading.
    void scriptsCannotOpenWindowsWithoutAGesture()
    {
        TabHarness h(platform + QStringLiteral("/new-window-script"));
        QVERIFY(h.waitForLoadEnd());
        settle();
        QCOMPARE(server().countOf(QStringLiteral("hamkor.zarvona.test"), QStringLiteral("/opened")),
                 0);
        QCOMPARE(h.model->url(), QUrl(platform + QStringLiteral("/new-window-script")));
    }

    void fullScreenSlidesTheHeaderAway()
    {
        TabHarness h(platform + QStringLiteral("/fullscreen"));
        QVERIFY(h.waitForLoadEnd());
        h.click();
        QTRY_VERIFY(h.browser.isFullscreen());
        // Entering full screen needs the gesture from the click; leaving it does not, so a script
        // is enough.
        h.runScript(QStringLiteral("document.exitFullscreen()"));
        QTRY_VERIFY(!h.browser.isFullscreen());
    }

    void downloadsSaveNothing()
    {
        const QString home = EngineEnvironment::current().home();
        TabHarness h(platform + QStringLiteral("/download"));
        QVERIFY(h.waitForLoadEnd());
        h.click();
        // Proves that the file was really asked for, without which finding nothing on disk would
        // mean little.
        QTRY_COMPARE(server().countOf(QStringLiteral("zarvona.test"), QStringLiteral("/file.zip")),
                     1);
        settle();
        // Searches the whole home, hidden files and subfolders included, for the name given in the
        // header or the .zip ending.
        QDirIterator files(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            QVERIFY2(!file.contains(QStringLiteral("hisobot"))
                         && !file.endsWith(QStringLiteral(".zip")),
                     qPrintable(file));
        }
        // A page already shown stays as it is.
        QCOMPARE(h.model->url(), QUrl(platform + QStringLiteral("/download")));
        // The notice may never have been made or may be hidden; both are fine here.
        QVERIFY(!h.tab->unreachablePanel() || !h.tab->unreachablePanel()->isVisible());
    }

    // A tab whose first load ends without a page says why, keeps its address,
    // and loads that address again when asked.
    void aTabThatShowedNothingSaysWhy_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("stop"); // the user stops the load while it waits
        QTest::newRow("a file") << platform + QStringLiteral("/file.zip")
                                << QStringLiteral("Bu havola sahifa emas, fayl: ilova fayllarni "
                                                  "yuklab olmaydi.")
                                << false;
        QTest::newRow("redirected off the platform")
            << QStringLiteral("https://hamkor.zarvona.test/elsewhere")
            << QStringLiteral("Sahifa platformadan tashqariga yo'naltirildi.") << false;
        QTest::newRow("stopped") << platform + QStringLiteral("/unanswered")
                                 << QStringLiteral("Sahifa yuklanishi to'xtatildi.") << true;
        // Refused before any request is made, yet it ends with the same text as a load the user
        // stopped.
        QTest::newRow("a refused address")
            << QStringLiteral("https://foreign.example/sahifa")
            << QStringLiteral("Sahifa yuklanishi to'xtatildi.") << false;
        QTest::newRow("a TLS handshake the server closes")
            << QStringLiteral("https://") + EngineEnvironment::closingHost + QStringLiteral("/")
            << QStringLiteral("Server javob bermayapti.") << false;
    }

    void aTabThatShowedNothingSaysWhy()
    {
        QFETCH(QString, address);
        QFETCH(QString, reason);
        QFETCH(bool, stop);
        // No try by itself comes between the user's.
        const ManualTimers timers;
        TabHarness h(address, {800, 600}, PageStart::Now, {.timers = &timers});
        if (stop) {
            QTRY_COMPARE(server().countOf(QStringLiteral("zarvona.test"), QUrl(address).path()), 1);
            h.page()->triggerAction(QWebEnginePage::Stop);
        }
        QVERIFY(!h.waitForLoadEnd());
        QTRY_VERIFY(h.tab->unreachablePanel() && h.tab->unreachablePanel()->isVisible());
        QCOMPARE(h.tab->unreachablePanel()->title(), QStringLiteral("Sahifa ochilmadi"));
        // The engine may tell of a file after the load has ended.
        QTRY_COMPARE(h.tab->unreachablePanel()->text(), reason);
        QCOMPARE(h.model->url(), QUrl(address));
        QVERIFY(!h.model->isLoading());

        // "Qayta urinish", and the header's reload, load the tab's address again.
        QSignalSpy began(h.page(), &WebPage::loadBegan);
        h.tab->unreachablePanel()->button()->click();
        QTRY_COMPARE(began.size(), 1);
        QCOMPARE(began.at(0).at(0).toUrl(), QUrl(address));
        if (stop)
            h.page()->triggerAction(QWebEnginePage::Stop);
        QVERIFY(!h.waitForLoadEnd());
        QTRY_VERIFY(h.tab->unreachablePanel()->isVisible());
        h.controller()->reload();
        QTRY_COMPARE(began.size(), 2);
        QCOMPARE(began.at(1).at(0).toUrl(), QUrl(address));
        QCOMPARE(h.model->url(), QUrl(address));
    }

    // Every page hears of every download of the profile: one tab's file is none
    // of another tab's, though both went to the same address.
    void aDownloadBelongsToItsOwnTab()
    {
        const QString address = platform + QStringLiteral("/export");
        // Takes the one held answer of /export, so the second tab, asking for the same address, is
        // given the file.
        TabHarness stopped(address);
        QTRY_COMPARE(server().countOf(QStringLiteral("zarvona.test"), QStringLiteral("/export")),
                     1);
        stopped.page()->triggerAction(QWebEnginePage::Stop);
        QVERIFY(!stopped.waitForLoadEnd());
        NoticePanel* panel = nullptr;
        // Assigned inside the condition because QTRY_VERIFY repeats it until the panel exists and
        // is visible.
        QTRY_VERIFY((panel = stopped.tab->unreachablePanel()) && panel->isVisible());
        QCOMPARE(panel->text(), QStringLiteral("Sahifa yuklanishi to'xtatildi."));
        // Past the moment the engine could still have told of a file for it.
        settle(WebPage::fileNoticeWindow + std::chrono::seconds(1));

        TabHarness downloading(address);
        QVERIFY(!downloading.waitForLoadEnd());
        // The second tab did hear of its file, which gives meaning to the first tab's unchanged
        // text below.
        QTRY_VERIFY(
            downloading.tab->unreachablePanel()
            && downloading.tab->unreachablePanel()->text().contains(QStringLiteral("fayl")));
        settle();
        QCOMPARE(panel->text(), QStringLiteral("Sahifa yuklanishi to'xtatildi."));
    }

    // A load that ended answered with the frame still blank loads the tab's
    // address again, once, and says so in the log; still blank after that, the
    // tab says why instead of staying white.
    void aBlankEndingLoadsTheAddressOnceMore_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("recovers");
        QTest::newRow("blank once, then the page") << QStringLiteral("/blank-once") << true;
        QTest::newRow("blank every time") << QStringLiteral("/blank-always") << false;
    }

    void aBlankEndingLoadsTheAddressOnceMore()
    {
        QFETCH(QString, path);
        QFETCH(bool, recovers);
        LogCapture log;
        const QString address = platform + path;
        TabHarness h(address);
        // The blank ending is not heard: the end waited for is the reload's.
        QCOMPARE(h.waitForLoadEnd(), recovers);
        QCOMPARE(server().countOf(QStringLiteral("zarvona.test"), path), 2);
        const QString line =
            QStringLiteral("TabPage: the load ended with the page still blank; loading it again: ")
            + address;
        QCOMPARE(log.lines().count(line), 1);
        QCOMPARE(h.model->url(), QUrl(address));
        QVERIFY(!h.model->isLoading());
        if (recovers) {
            QTRY_COMPARE(h.model->title(), QStringLiteral("Buyurtmalar"));
            QVERIFY(h.tab->hasShownPage());
            QVERIFY(!h.tab->unreachablePanel() || !h.tab->unreachablePanel()->isVisible());
        } else {
            QTRY_VERIFY(h.tab->unreachablePanel() && h.tab->unreachablePanel()->isVisible());
            QCOMPARE(h.tab->unreachablePanel()->text(),
                     QStringLiteral("Sahifani yuklab bo'lmadi."));
        }
        // Once only.
        settle();
        QCOMPARE(server().countOf(QStringLiteral("zarvona.test"), path), 2);
        QCOMPARE(log.lines().count(line), 1);
    }

    // A load replaced by another is cut short too: only the latest one speaks.
    void aLoadReplacedByAnotherExplainsNothing()
    {
        TabHarness h(platform + QStringLiteral("/unanswered"));
        QTRY_COMPARE(
            server().countOf(QStringLiteral("zarvona.test"), QStringLiteral("/unanswered")), 1);
        // Sent while the first load is still held, so that one is cut short and ends without a
        // page.
        h.page()->load(QUrl(platform + QStringLiteral("/titled")));
        QTRY_COMPARE(h.model->title(), QStringLiteral("Buyurtmalar"));
        settle();
        // Had the cut-short load been taken for the tab's outcome, a notice would now cover the
        // page that did load.
        QVERIFY(!h.tab->unreachablePanel() || !h.tab->unreachablePanel()->isVisible());
        QVERIFY(!h.model->isLoading());
    }

    // A navigation the server answers 204 No Content leaves the tab as it was:
    // the page it showed, or no page and no notice for a first load; its
    // address and title, and no visit in the history.
    void aNoContentAnswerLeavesTheTabAsItWas_data()
    {
        QTest::addColumn<QString>("first"); // the tab's own address, loaded first
        QTest::addColumn<bool>("byLink");
        const QString empty = platform + QStringLiteral("/no-content");
        QTest::newRow("the tab's first load") << empty << false;
        QTest::newRow("after a page, asked by the header")
            << platform + QStringLiteral("/titled") << false;
        QTest::newRow("after a page, a link of the page")
            << platform + QStringLiteral("/titled") << true;
    }

    void aNoContentAnswerLeavesTheTabAsItWas()
    {
        QFETCH(QString, first);
        QFETCH(bool, byLink);
        const QString empty = platform + QStringLiteral("/no-content");
        const bool firstLoad = first == empty;
        const QString title = firstLoad ? QStringLiteral("Ombor") : QStringLiteral("Buyurtmalar");
        // A try by itself would come only on the hand-moved timers.
        const ManualTimers timers;
        TabHarness h(first, {800, 600}, PageStart::Now, {.timers = &timers});
        h.model->setServiceName(QStringLiteral("Ombor"));
        if (!firstLoad) {
            QVERIFY(h.waitForLoadEnd());
            QTRY_COMPARE(h.model->title(), title);
            QSignalSpy began(h.tab, &WebViewTab::pageLoadBegan);
            if (byLink)
                h.runScript(QStringLiteral("location.href = '/no-content'"));
            else
                h.controller()->load(QUrl(empty));
            QTRY_COMPARE(began.size(), 1);
        }
        const QStringList history = historyRows();
        QVERIFY(!h.waitForLoadEnd());
        QCOMPARE(server().countOf(QStringLiteral("zarvona.test"), QStringLiteral("/no-content")),
                 1);
        // Past the moment the engine could still have told of a file.
        settle(WebPage::fileNoticeWindow + std::chrono::seconds(1));
        QCOMPARE(h.model->url(), QUrl(first));
        QCOMPARE(h.model->title(), title);
        QVERIFY(!h.model->isLoading());
        QVERIFY(!h.tab->unreachablePanel() || !h.tab->unreachablePanel()->isVisible());
        QCOMPARE(h.tab->hasShownPage(), !firstLoad);
        QCOMPARE(h.runScript(QStringLiteral("document.title")).toString(),
                 firstLoad ? QString() : title);
        QCOMPARE(historyRows(), history);
        QCOMPARE(timers.live(), 0);
        // The header's reload asks the tab's address again.
        h.controller()->reload();
        QCOMPARE(h.waitForLoadEnd(), !firstLoad);
        QCOMPARE(server().countOf(QStringLiteral("zarvona.test"), QUrl(first).path()), 2);
    }

    // A reopened tab makes its page only once it is first shown, and starts from
    // the back and forward list it was left with; a list with an entry off the
    // platform, or damaged (the engine's own reader trusts its numbers: a count
    // of -1 aborts the process), is not used, and the tab starts from its own
    // address. Back works from the moment the tab shows, while its page is
    // still being restored. While the engine reads a list, the session file on
    // the disk holds the tab without it: a crash in the engine's reader is not
    // fed the same list at the next start.
    void aReopenedTabStartsWhenShownFromItsHistory_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("backAtOnce");
        QTest::newRow("the platform's pages") << QString() << false;
        QTest::newRow("back pressed as it shows") << QString() << true;
        QTest::newRow("an entry off the platform") << QStringLiteral("foreign") << false;
        QTest::newRow("entry count -1") << QStringLiteral("count -1") << false;
        QTest::newRow("entry count past the bound") << QStringLiteral("count 100000") << false;
        QTest::newRow("current index -2") << QStringLiteral("index -2") << false;
        // The list holds two entries, /titled and /opened, so valid indexes are 0 and 1, and 2 is
        // the first one past the end.
        QTest::newRow("current index = count") << QStringLiteral("index 2") << false;
        QTest::newRow("unknown version") << QStringLiteral("version 9") << false;
        QTest::newRow("truncated") << QStringLiteral("truncated") << false;
        // The stored data cleared before the tab was shown: the list, with the
        // form state in it, goes with them.
        QTest::newRow("cleared before shown") << QStringLiteral("cleared") << false;
    }

    void aReopenedTabStartsWhenShownFromItsHistory()
    {
        QFETCH(QString, damage);
        QFETCH(bool, backAtOnce);
        const bool foreign = !damage.isEmpty();
        QByteArray history;
        if (damage == QLatin1String("foreign")) {
            // Made by a page without the app's policy, as a hand-made file would be.
            QWebEnginePage page(EngineEnvironment::current().profile().profile());
            QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
            page.load(QUrl(QStringLiteral("https://foreign.example/opened")));
            QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 20000);
            QDataStream out(&history, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_4);
            out << *page.history();
        } else {
            TabHarness left(platform + QStringLiteral("/titled"));
            QVERIFY(left.waitForLoadEnd());
            left.page()->load(QUrl(platform + QStringLiteral("/opened")));
            QVERIFY(left.waitForLoadEnd());
            history = left.tab->history();
        }
        // The stream opens with three ints: its version, the entry count, the
        // current index.
        const auto setInt = [&history](int at, qint32 value) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << value;
            history.replace(at, 4, bytes);
        };
        if (damage.startsWith(QLatin1String("count ")))
            setInt(4, damage.mid(6).toInt());
        else if (damage.startsWith(QLatin1String("index ")))
            setInt(8, damage.mid(6).toInt());
        else if (damage.startsWith(QLatin1String("version ")))
            setInt(0, damage.mid(8).toInt());
        else if (damage == QLatin1String("truncated"))
            history.chop(history.size() / 3);
        QVERIFY(!history.isEmpty());
        server().clearRequests();

        BrowserModel browser;
        WebViewModel* tab = browser.addTab(platform + QStringLiteral("/untitled"));
        tab->setRestoredHistory(history);
        // The session file as the run keeps it: the tab with the list it shows.
        // Its writes can be held on their way to the disk.
        QTemporaryDir sessionFolder;
        std::atomic<bool> holdWrites{false};
        QSemaphore heldWrite;
        SessionKeeper keeper(sessionFolder.path(), TimerSource::system(),
                             [&](const QString& folder, const SessionState& state, QString* why) {
                                 if (holdWrites)
                                     heldWrite.acquire();
                                 return SessionFile::write(folder, state, why);
                             });
        WebViewTab* view = nullptr;
        const auto sessionNow = [&] {
            SessionState state;
            state.tabs << SessionTab{*tab->url(), QStringLiteral("Savdo"),
                                     view ? view->history() : tab->restoredHistory()};
            state.currentIndex = 0;
            state.showingHomePage = false;
            return state;
        };
        const auto listOnDisk = [&] {
            return SessionFile::read(sessionFolder.path()).state.tabs.value(0).history;
        };
        int saves = 0;
        const SaveSession saveSession = [&](std::function<void(bool saved)> done) {
            ++saves;
            keeper.writeNow(sessionNow(), std::move(done));
        };
        keeper.writeNow(sessionNow(), [](bool) {});
        QVERIFY(keeper.waitForIdle(std::chrono::seconds(10)));
        QCOMPARE(listOnDisk(), history);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        view = makeTabView(*tab, browser, EngineEnvironment::current().profile(), &window,
                           PageStart::Now, {.saveSession = saveSession});
        view->hide();
        layout->addWidget(view);
        window.resize(800, 600);
        window.show();
        settle();
        // (The page that made a foreign history may still fetch its icon.)
        const auto foreignPage = [this] {
            return server().countOf(QStringLiteral("foreign.example"), QStringLiteral("/opened"));
        };
        QVERIFY(!view->page());
        QCOMPARE(server().requestsTo(QStringLiteral("zarvona.test")).size(), 0);
        QCOMPARE(foreignPage(), 0);
        // The history is still the tab's to keep, as it was left.
        QCOMPARE(view->history(), history);
        if (damage == QLatin1String("cleared")) {
            WebProfile& profile = EngineEnvironment::current().profile();
            emit profile.profileReplaced(profile.profile());
            QCOMPARE(view->history(), QByteArray());
        }

        // The engine reads the list only once the file without it is on the
        // disk: while that write is held, the page has no entry and asks for
        // nothing.
        holdWrites = true;
        const auto releaseWrites = [&] {
            holdWrites = false;
            heldWrite.release();
        };
        const auto releaseAtEnd = qScopeGuard(releaseWrites);
        const bool asksToSave = damage != QLatin1String("cleared");
        const auto releaseTheWrite = [&] {
            if (!asksToSave)
                return;
            settle(std::chrono::milliseconds(500));
            const int entries = view->page()->history()->count();
            const auto asked = server().requestsTo(QStringLiteral("zarvona.test")).size();
            releaseWrites();
            QCOMPARE(entries, 0);
            QCOMPARE(asked, 0);
            QVERIFY(keeper.waitForIdle(std::chrono::seconds(10)));
            QCOMPARE(listOnDisk(), QByteArray());
        };
        const auto checkTheWrite = [&] { QCOMPARE(saves, asksToSave ? 1 : 0); };

        if (backAtOnce) {
            // Before the reopened page has loaded: the step is not lost.
            view->show();
            QVERIFY(view->page());
            view->controller()->back();
            releaseTheWrite();
            if (QTest::currentTestFailed())
                return;
            QTRY_COMPARE_WITH_TIMEOUT(view->page()->history()->currentItemIndex(), 0, 20000);
            QTRY_COMPARE_WITH_TIMEOUT(view->page()->url().path(), QStringLiteral("/titled"), 20000);
            checkTheWrite();
            return;
        }
        view->show();
        QVERIFY(view->page());
        releaseTheWrite();
        if (QTest::currentTestFailed())
            return;
        if (foreign) {
            QTRY_COMPARE_WITH_TIMEOUT(
                server().countOf(QStringLiteral("zarvona.test"), QStringLiteral("/untitled")), 1,
                20000);
            settle();
            QCOMPARE(foreignPage(), 0);
            QVERIFY(!view->page()->history()->canGoBack());
            checkTheWrite();
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(
            server().countOf(QStringLiteral("zarvona.test"), QStringLiteral("/opened")), 1, 20000);
        checkTheWrite();
        QCOMPARE(server().countOf(QStringLiteral("zarvona.test"), QStringLiteral("/untitled")), 0);
        QTRY_VERIFY(view->page()->history()->canGoBack());
        view->controller()->back();
        QTRY_COMPARE_WITH_TIMEOUT(
            server().countOf(QStringLiteral("zarvona.test"), QStringLiteral("/titled")), 1, 20000);
    }

    // The list the engine itself writes for a page with typed text, a file
    // control left empty, a sub-frame and a scroll position, then the page its
    // form was sent to, is one the checker lets through (every page state read
    // to its end), and a tab reopened from it has the text and the scroll
    // position back on going back.
    void aReopenedTabKeepsWhatWasTyped()
    {
        QByteArray history;
        {
            TabHarness left(platform + QStringLiteral("/form"));
            QVERIFY(left.waitForLoadEnd());
            left.runScript(QStringLiteral("document.getElementById('t').value = 'yozilgan matn';"
                                          "window.scrollTo(0, 900); true"));
            left.runScript(QStringLiteral("document.getElementById('f').submit(); true"));
            QVERIFY(left.waitForLoadEnd());
            QCOMPARE(left.page()->url().path(), QStringLiteral("/sent"));
            history = left.tab->history();
        }
        QString why;
        QVERIFY2(checkHistoryStream(history, &why), qPrintable(why));

        BrowserModel browser;
        WebViewModel* tab = browser.addTab(platform + QStringLiteral("/untitled"));
        tab->setRestoredHistory(history);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        WebViewTab* view = makeTabView(*tab, browser, EngineEnvironment::current().profile(),
                                       &window, PageStart::Now);
        layout->addWidget(view);
        window.resize(800, 600);
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(view->page()->url().path(), QStringLiteral("/sent"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(view->page()->history()->canGoBack(), 20000);
        view->controller()->back();
        QTRY_COMPARE_WITH_TIMEOUT(view->page()->url().path(), QStringLiteral("/form"), 20000);
        const auto run = [view](const QString& script) {
            QVariant result;
            bool done = false;
            view->page()->runJavaScript(script, [&](const QVariant& value) {
                result = value;
                done = true;
            });
            return QTest::qWaitFor([&] { return done; }, 10000) ? result.toString() : QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(run(QStringLiteral("document.getElementById('t') ? "
                                                     "document.getElementById('t').value : ''")),
                                  QStringLiteral("yozilgan matn"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(run(QStringLiteral("String(window.scrollY)")),
                                  QStringLiteral("900"), 20000);
    }

    // A closed tab no longer acts, though its view may stay up until the frame:
    // a page it was still to make is never made, and a clearing's fresh profile
    // gives it no new page.
    void aClosedTabNoLongerActs()
    {
        BrowserModel model;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The stack makes its views through this function, which captures model by reference;
        // model is declared first and so outlives the window that holds the stack.
        auto* stack = new TabStack(
            [&model](WebViewModel& tab, QWidget* parent, PageStart start) {
                WebViewTab* view =
                    makeTabView(tab, model, EngineEnvironment::current().profile(), parent, start);
                return TabView{view, view->controller()};
            },
            &window);
        layout->addWidget(stack);
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Finds a view by its object name, "webview_" and the tab's id. The index must still be in
        // the model, so the lookup has to come before closeTab.
        const auto viewOf = [&](int index) {
            return window.findChild<WebViewTab*>(QStringLiteral("webview_")
                                                 + model.tabs().at(index)->id());
        };
        model.addTab(platform + QStringLiteral("/titled"));
        stack->sync(model);
        // Held in a QPointer because the view is deleted later, after the tab is closed, and the
        // test needs to see when.
        const QPointer<WebViewTab> first = viewOf(0);
        QTRY_COMPARE(model.tabs().at(0)->title(), QStringLiteral("Buyurtmalar"));

        // Opened beside it, and closed within the same frame.
        model.addTab(platform + QStringLiteral("/opened"));
        stack->sync(model);
        const QPointer<WebViewTab> second = viewOf(1);
        struct EngineViewWatch final : QObject {
            int made = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                // The engine view is the tab's only widget child but a notice
                // (it is still being made, so it is no QWebEngineView yet).
                if (event->type() == QEvent::ChildAdded
                    && static_cast<QChildEvent*>(event)->child()->isWidgetType())
                    ++made;
                return false;
            }
        } watch;
        // Nothing between the sync above and the closing below lets the event loop run, so the
        // frame this tab waits for cannot come first.
        second->installEventFilter(&watch);
        model.closeTab(1);
        stack->sync(model);
        QTRY_VERIFY(second.isNull());
        QCOMPARE(watch.made, 0);

        // Closed while shown: up until the frame, but deaf to a new profile.
        const QPointer<WebPage> page = first->page();
        model.closeTab(0);
        stack->sync(model);
        // Straight after the sync the closed tab's view is still there, which is the state the
        // signal below is meant to meet.
        QVERIFY(first);
        emit EngineEnvironment::current().profile().profileReplaced(
            EngineEnvironment::current().profile().profile());
        // The same pointer as before means that the signal gave the closed tab no new page.
        QVERIFY(page && first->page() == page);
        QTRY_VERIFY(first.isNull());
        settle();
        QCOMPARE(server().countOf(QStringLiteral("zarvona.test"), QStringLiteral("/opened")), 0);
        // Still the one load from the start of the test: the new profile made nothing load again.
        QCOMPARE(server().countOf(QStringLiteral("zarvona.test"), QStringLiteral("/titled")), 1);
    }

    void pageZoomStaysFixed()
    {
        TabHarness h(platform + QStringLiteral("/long"));
        QVERIFY(h.waitForLoadEnd());
        // The view's focus proxy is the inner widget that takes the engine's input, so the wheel
        // event has to go there and not to the view.
        QWidget* target = h.tab->view()->focusProxy();
        // An angle delta of 480 is four wheel notches of 120, sent with Ctrl held, the usual
        // gesture for zooming in.
        QWheelEvent zoomIn(QPointF(400, 300), target->mapToGlobal(QPointF(400, 300)), QPoint(),
                           QPoint(0, 480), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                           false);
        QApplication::sendEvent(target, &zoomIn);
        settle(std::chrono::milliseconds(500));
        QCOMPARE(h.page()->zoomFactor(), 1.0);
        // Zooming a page multiplies the ratio its scripts see, so an equal ratio confirms from
        // inside the page that nothing was scaled.
        QCOMPARE(h.runScript(QStringLiteral("window.devicePixelRatio")).toDouble(),
                 h.tab->devicePixelRatioF());
    }

    void tabWithoutAddressShowsNoEngineView()
    {
        BrowserModel browser;
        WebViewModel* model = browser.addTab(QString());
        // An empty address leaves the model without a url, which is why the tab has neither view
        // nor controller.
        QVERIFY(!model->url());
        WebViewTab tab(*model, EngineEnvironment::current().profile());
        QVERIFY(!tab.view());
        QVERIFY(!tab.controller());
        QCOMPARE(tab.palette().color(QPalette::Window), QColor(Qt::white));
    }

    // The first engine view turns its window into an OpenGL surface, which holds
    // the UI thread: a page started at once loads first, and its view joins the
    // tab when that load ends.
    void aPageStartedAtOnceLoadsBeforeItsViewJoins()
    {
        TabHarness h(platform + QStringLiteral("/titled"));
        QVERIFY(h.page());
        QVERIFY(!h.tab->hasJoinedView());
        QVERIFY(!h.tab->view()->isVisible());
        // Set within the signal, so it holds the state at the moment the load ended and not what
        // came a little later.
        bool joinedAtLoadEnd = false;
        connect(h.tab, &WebViewTab::pageLoadEnded, this,
                [&] { joinedAtLoadEnd = h.tab->hasJoinedView(); });
        QVERIFY(h.waitForLoadEnd());
        QVERIFY(joinedAtLoadEnd);
        QCOMPARE(h.tab->view()->window(), &h.window);
        QVERIFY(h.tab->view()->isVisible());
        // The layout may settle after the join, so the size is waited for.
        QTRY_COMPARE(h.tab->view()->geometry(), h.tab->rect());
        QCOMPARE(h.runScript(QStringLiteral("document.title")).toString(),
                 QStringLiteral("Buyurtmalar"));
    }

    // A page got ready ahead of its tab has its renderer up, with nothing
    // loaded and nothing shown; the tab opened at its address loads in that
    // very page, on that renderer. One nobody takes goes with its holder.
    void aPreparedPageIsTheOneItsTabLoadsIn()
    {
        const QString address = platform + QStringLiteral("/titled");
        QWidget window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<QWebEngineView> unused;
        {
            PreparedPage other(QUrl(address), EngineEnvironment::current().profile(), window);
            QTRY_VERIFY(other.page());
            unused = static_cast<QWebEngineView*>(other.page()->parent());
        }
        QVERIFY(!unused);
        PreparedPage prepared(QUrl(address), EngineEnvironment::current().profile(), window);
        QTRY_VERIFY_WITH_TIMEOUT(prepared.page() && prepared.page()->renderProcessPid() > 0, 20000);
        const QPointer<WebPage> page = prepared.page();
        const qint64 renderer = page->renderProcessPid();
        QVERIFY(!page->isVisible());
        QCOMPARE(server().countOf(QStringLiteral("zarvona.test"), QStringLiteral("/titled")), 0);

        TabHarness h(address, {800, 600}, PageStart::Now, {}, prepared.takeView());
        QCOMPARE(h.page(), page.data());
        QVERIFY(h.waitForLoadEnd());
        QCOMPARE(h.model->title(), QStringLiteral("Buyurtmalar"));
        QCOMPARE(h.page()->renderProcessPid(), renderer);
        QCOMPARE(h.tab->view()->window(), &h.window);
        QCOMPARE(server().countOf(QStringLiteral("zarvona.test"), QStringLiteral("/titled")), 1);
    }

    // A page that takes long does not keep its view out of the window.
    void aSlowPageJoinsTheTabBeforeItHasLoaded()
    {
        TabHarness h(platform + QStringLiteral("/held"));
        // The 6 s end before the page's 10 s delay does, so the view can only have joined during
        // the load, as the next check confirms.
        QTRY_VERIFY_WITH_TIMEOUT(h.tab->hasJoinedView(), 6000);
        QVERIFY(h.tab->isLoadUnderway());
        QVERIFY(h.tab->view()->isVisible());
    }

    // A tab opened beside a shown one: no engine view or page until the window
    // has painted, then the page loads on the app's profile.
    void aPageWaitingForTheFrameLoadsAfterIt()
    {
        const QString address = platform + QStringLiteral("/titled");
        TabHarness h(address, {800, 600}, PageStart::AfterNextFrame);
        QVERIFY(!h.tab->view());
        QVERIFY(!h.page());
        // The controller is there before any page is, so the header has something to call while
        // the tab waits.
        QVERIFY(h.controller());
        QVERIFY(h.waitForLoadEnd());
        QCOMPARE(h.page()->profile(), EngineEnvironment::current().profile().profile());
        QCOMPARE(h.tab->view()->page(), h.page());
        QCOMPARE(h.model->title(), QStringLiteral("Buyurtmalar"));
        // One request in all: waiting for the frame does not lead to a second load.
        QCOMPARE(server().countOf(QStringLiteral("zarvona.test"), QStringLiteral("/titled")), 1);
    }

    // What the header has a waiting page do makes it at once; asking for its
    // history or closing it does not.
    void aWaitingPageIsMadeWhenTheHeaderNeedsIt()
    {
        TabHarness h(platform + QStringLiteral("/titled"), {800, 600}, PageStart::AfterNextFrame);
        // Called with no event loop turn since the tab was made, so the page checked on the next
        // line comes from this call and not from the frame.
        h.controller()->load(QUrl(platform + QStringLiteral("/untitled")));
        QVERIFY(h.page());
        // Waits for the final state, with the new address in place, no load running and a page
        // shown, and not for one particular load end.
        QTRY_VERIFY_WITH_TIMEOUT(h.model->url() == QUrl(platform + QStringLiteral("/untitled"))
                                     && !h.tab->isLoadUnderway() && h.tab->hasShownPage(),
                                 40000);

        TabHarness waiting(platform + QStringLiteral("/titled"), {800, 600},
                           PageStart::AfterNextFrame);
        // Empty until the callback runs, which tells "not answered" from "answered false". It is
        // compared right after the call, so the answer must also come at once.
        std::optional<bool> canGoBack;
        waiting.controller()->canGoBack([&](bool can) { canGoBack = can; });
        QCOMPARE(canGoBack, std::optional<bool>(false));
        QVERIFY(!waiting.page());
        bool closed = false;
        // Closing must likewise call back before it returns, as there is no page that could be
        // asked first.
        waiting.controller()->requestClose([&] { closed = true; });
        QVERIFY(closed);
        QVERIFY(!waiting.page());
    }

    void killedRendererReloadsOnceThenAsks()
    {
        TabHarness h(platform + QStringLiteral("/titled"));
        QVERIFY(h.waitForLoadEnd());
        // Each load of the page is one more request at the server, so this number tells reloads
        // apart from a page that merely stayed up.
        const auto pageLoads = [&] {
            return server().countOf(QStringLiteral("zarvona.test"), QStringLiteral("/titled"));
        };
        QCOMPARE(pageLoads(), 1);

        ::kill(pid_t(h.page()->renderProcessPid()), SIGKILL);
        // The first kill is answered by a reload without any click, taking the count from 1 to 2.
        QTRY_COMPARE_WITH_TIMEOUT(pageLoads(), 2, 15000);
        QVERIFY(h.waitForLoadEnd());
        QTRY_COMPARE(h.model->title(), QStringLiteral("Buyurtmalar"));

        ::kill(pid_t(h.page()->renderProcessPid()), SIGKILL);
        QAbstractButton* reload = nullptr;
        // The button is looked up again on each try, since it may not exist until the second kill
        // has been noticed.
        QTRY_VERIFY(
            (reload = h.tab->findChild<QAbstractButton*>(QStringLiteral("crashReloadButton")))
            && reload->isVisible());
        // Time in which a second reload by itself would show up as a third request.
        settle(std::chrono::milliseconds(500));
        QCOMPARE(pageLoads(), 2);
        reload->click();
        // Only the click brings the third load.
        QTRY_COMPARE_WITH_TIMEOUT(pageLoads(), 3, 15000);
        QVERIFY(!reload->isVisible());
    }
};

ZV_ENGINE_TEST_MAIN(TestWebViewTab)
#include "tst_web_view_tab.moc"
