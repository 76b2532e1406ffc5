// The app started by a link, or handed one while it starts: the link's page is
// the one the user sees once start-up has settled, with the start page opened
// behind it. The whole app runs here, a later launch is the real program, the
// platform's request log shows what was opened, and the accessibility tree shows
// which tab is selected, as a screen reader finds it.
#include "engine_environment.h"
#include "manual_timers.h"
#include "platform_requests.h"

#include "app/startup.h"
#include "models/browser_model.h"
#include "platform/deep_link_source.h"
#include "platform/single_instance.h"
#include "screens/browser/browser_screen.h"
#include "screens/browser/header_bar.h"
#include "screens/browser/startup_tasks.h"
#include "screens/browser/tab_strip.h"

#include <QAccessible>
#include <QMainWindow>
#include <QProcess>

using namespace zv;
using namespace zv::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The names of the page tabs below `item`, the selected ones starred.
void pageTabs(QAccessibleInterface* item, QStringList& found)
{
    if (!item)
        return;
    if (item->role() == QAccessible::PageTab)
        found << item->text(QAccessible::Name) + (item->state().selected ? u"*"_s : QString());
    for (int i = 0; i < item->childCount(); ++i)
        pageTabs(item->child(i), found);
}

} // namespace

class TestStartLink : public QObject {
    Q_OBJECT

private:
    HttpsPlatform& server() { return EngineEnvironment::current().platform(); }

    bool requested(const QString& host, const QString& pathWithQuery)
    {
        return waitForRequest(server(), host, pathWithQuery, 20000);
    }

private slots:
    void initTestCase()
    {
        server().setFallback([](const PlatformRequest& request) {
            return PlatformResponse::html("<title>" + request.path.toUtf8() + "</title>");
        });
    }

    void theLinksPageIsThePageTheUserSees_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::newRow("started with the link") << true;
        QTest::newRow("handed over by a later launch in the start page's pause") << false;
    }

    void theLinksPageIsThePageTheUserSees()
    {
        QFETCH(bool, atStart);
        server().clearRequests();
        const QString link = u"https://hamkor.zarvona.test/deep?x=1"_s;
        QMainWindow window;
        DeepLinkSource links(atStart ? QStringList{link} : QStringList{});
        SingleInstance instance;
        QCOMPARE(instance.claim(), SingleInstance::Claim::Ours);
        connect(&instance, &SingleInstance::messageReceived, &links, &DeepLinkSource::takeMessage);
        // The start page's pause waits for this test.
        ManualTimers timers;
        Startup startup(window, &links, &timers);
        startup.run();
        BrowserScreen& screen = startup.root()->browserScreen();
        QTRY_COMPARE(timers.live(), 1);

        QProcess later;
        if (!atStart) {
            later.start(QStringLiteral(ZV_RUNNER), {link});
            QTRY_COMPARE_WITH_TIMEOUT(later.state(), QProcess::NotRunning, 10000);
            QCOMPARE(later.exitCode(), 0);
        }
        QVERIFY(requested(u"hamkor.zarvona.test"_s, u"/deep?x=1"_s));
        QCOMPARE(timers.live(), 1); // still in the pause
        timers.advance(StartupTasks::startPagePause);
        QVERIFY(requested(u"zarvona.test"_s, u"/"_s));

        QStringList tabs;
        pageTabs(QAccessible::queryAccessibleInterface(screen.header()->tabStrip()), tabs);
        QCOMPARE(tabs, (QStringList{u"Hamkor Baza*"_s, u"Savdo"_s}));
        QCOMPARE(startup.root()->browserModel().currentTab()->url(), QUrl(link));
    }
};

ZV_ENGINE_TEST_MAIN(TestStartLink)
#include "tst_start_link.moc"
