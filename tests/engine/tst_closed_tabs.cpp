// What a closed tab leaves behind: nothing it asks reaches the user, and nothing
// of its page keeps a cleared store on the disk.
#include "app_harness.h"
#include "engine_environment.h"
#include "page_surfaces.h"
#include "settle.h"
#include "window_activation.h"

#include "platform/freed_memory.h"
#include "platform/web_profile.h"
#include "screens/browser/browser_controls.h"
#include "screens/browser/header_bar.h"
#include "views/web/print_job.h"
#include "views/web/web_page.h"
#include "views/web/web_view_tab.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineProfile>

#include <csignal>

using namespace zv;
using namespace zv::test;
using namespace Qt::StringLiterals;

namespace {

const QString platform = u"https://zarvona.test"_s;

// What of a store's site data is on the disk: the first store is the root folder
// itself, whose own files go, the later ones are folders that go whole.
QStringList siteDataIn(const QString& store)
{
    QStringList found;
    for (const QString& name : {u"Local Storage"_s, u"Cookies"_s, u"cache"_s}) {
        if (QFileInfo::exists(QDir(store).filePath(name)))
            found << name;
    }
    return found;
}

// The process's anonymous memory, resident: where the pages' frame buffers are.
qint64 anonymousKb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

class TestClosedTabs : public QObject {
    Q_OBJECT

private:
    HttpsPlatform& server() { return EngineEnvironment::current().platform(); }
    WebProfile& profile() { return EngineEnvironment::current().profile(); }

    static WebViewTab* tabView(const AppHarness& app, int index)
    {
        return app.window.findChild<WebViewTab*>(u"webview_"_s
                                                 + app.model().tabs().at(index)->id());
    }

    static void clickClose(const AppHarness& app, int index)
    {
        app.screen()
            .header()
            ->findChild<QAbstractButton*>(u"closeTab_"_s + app.model().tabs().at(index)->id())
            ->click();
    }

private slots:
    void initTestCase()
    {
        // Site data of every kind the user would expect a clearing to remove.
        server().route(u"*"_s, u"/keeps"_s, [](const PlatformRequest&) {
            PlatformResponse response = PlatformResponse::html(
                "<title>Saqlanmoqda</title><img src='/keeps.png'><div style='height:20000px'>"
                "</div><script>localStorage.setItem('k', 'v');"
                "document.title = 'stored';</script>");
            response.headers << qMakePair(QByteArray("Set-Cookie"),
                                          QByteArray("login=ok; Path=/; Secure; Max-Age=3600"));
            return response;
        });
        server().route(u"*"_s, u"/keeps.png"_s, [](const PlatformRequest&) {
            PlatformResponse response = PlatformResponse::pixel();
            response.cacheControl = "max-age=3600";
            return response;
        });
        server().route(u"*"_s, u"/other"_s, [](const PlatformRequest&) {
            return PlatformResponse::html("<title>Boshqa</title><p>boshqa</p>");
        });
        // Asks the user something as it goes out of sight, and says it tried.
        server().route(u"*"_s, u"/asks"_s, [](const PlatformRequest& request) {
            const QHash<QByteArray, QByteArray> calls{{"alert", "alert('ketmang')"},
                                                      {"confirm", "confirm('ketasizmi')"},
                                                      {"prompt", "prompt('ismingiz', 'x')"},
                                                      {"print", "print()"}};
            const QByteArray call = calls.value(request.path.section(u'?', 1).toUtf8());
            return PlatformResponse::html("<title>So'raydi</title><script>"
                                          "document.addEventListener('visibilitychange', () => {"
                                          "  if (!document.hidden) return;"
                                          "  navigator.sendBeacon('/tried');"
                                          "  "
                                          + call + ";});</script>");
        });
        server().route(u"*"_s, u"/tried"_s,
                       [](const PlatformRequest&) { return PlatformResponse::html(""); });
    }

    void init() { server().clearRequests(); }

    // However a tab's page lets go, the store a clearing replaced leaves the
    // disk within seconds, and its profile goes.
    void clearingRemovesTheStoreWhateverLetGoOfAPage_data()
    {
        QTest::addColumn<QString>("how");
        for (const char* how : {"closed while shown by its x", "closed while shown by Ctrl+W",
                                "closed in the background", "closed behind the home page",
                                "kept for its print", "its renderer crashed"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }

    void clearingRemovesTheStoreWhateverLetGoOfAPage()
    {
        QFETCH(QString, how);
        QTemporaryDir printed;
        PrintJob::setDialog([&](QPrinter& printer, QWidget*) {
            printToFile(printer, printed.filePath(u"kept.pdf"_s));
            printer.setResolution(300);
            return true;
        });
        // Another tab stays open throughout: the last tab's going is another path.
        AppHarness app;
        const bool background = how == QLatin1String("closed in the background");
        const auto openOther = [&] {
            app.screen().openService(platform + u"/other"_s, u"Hamkor"_s);
            return app.waitForPage(platform + u"/other"_s);
        };
        if (!background)
            QVERIFY(openOther());
        app.screen().openService(platform + u"/keeps"_s, u"Savdo"_s);
        QTRY_COMPARE_WITH_TIMEOUT(app.model().currentTab()->title(), u"stored"_s, 20000);
        QVERIFY(app.waitForPage(platform + u"/keeps"_s));
        const int keeping = int(app.model().currentIndex());
        if (background)
            QVERIFY(openOther());
        QVERIFY(activateWindow(app.window));

        QPointer<PrintJob> job;
        if (how == QLatin1String("closed while shown by Ctrl+W")) {
            QTest::keyClick(&app.window, Qt::Key_W, Qt::ControlModifier);
        } else if (how == QLatin1String("closed behind the home page")) {
            app.screen().goHome();
            clickClose(app, keeping);
        } else if (how == QLatin1String("kept for its print")) {
            app.screen().controls().printShownPage();
            job = PrintJob::current();
            QVERIFY(job);
            clickClose(app, keeping);
        } else if (how == QLatin1String("its renderer crashed")) {
            const qint64 renderer = tabView(app, keeping)->page()->renderProcessPid();
            QVERIFY(renderer > 0);
            ::kill(pid_t(renderer), SIGKILL);
            QTRY_VERIFY_WITH_TIMEOUT(tabView(app, keeping)->page()->renderProcessPid() != renderer
                                         && app.waitForPage(platform + u"/keeps"_s),
                                     40000);
        } else {
            clickClose(app, keeping); // shown, or in the background
        }
        if (how != QLatin1String("its renderer crashed"))
            QTRY_COMPARE(app.model().tabs().size(), 1);

        const QPointer<QWebEngineProfile> old = profile().profile();
        const QString oldStore = profile().storageFolder();
        QVERIFY2(siteDataIn(oldStore).contains(u"Local Storage"_s),
                 qPrintable(siteDataIn(oldStore).join(u',')));
        bool cleared = false;
        profile().clearAllCaches([&](bool ok, const QString&) { cleared = ok; });
        QTRY_VERIFY(cleared);
        QVERIFY(profile().storageFolder() != oldStore);
        // A print ends first, however it ends.
        QTRY_VERIFY_WITH_TIMEOUT(!job, 60000);
        QTRY_VERIFY2_WITH_TIMEOUT(!old, "the replaced profile is still there", 10000);
        QTRY_COMPARE_WITH_TIMEOUT(siteDataIn(oldStore), QStringList(), 10000);
        PrintJob::setDialog({});
    }

    // A closed tab's page may still run its handlers (it goes out of sight after
    // the frame): whatever it asks then, no dialog shows and nothing prints.
    // Closed by its x, the engine runs the page's leaving first; all closed at
    // once by a switch of servers, nobody asks the page first.
    void aClosedTabAsksNothing_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("byItsX");
        for (const char* call : {"alert", "confirm", "prompt", "print"}) {
            QTest::addRow("%s, closed by its x", call) << QString::fromLatin1(call) << true;
            QTest::addRow("%s, closed by a switch of servers", call)
                << QString::fromLatin1(call) << false;
        }
    }

    void aClosedTabAsksNothing()
    {
        QFETCH(QString, call);
        QFETCH(bool, byItsX);
        int printDialogs = 0;
        PrintJob::setDialog([&](QPrinter&, QWidget*) {
            ++printDialogs;
            return false;
        });
        DialogAnswerer answerer;
        {
            AppHarness app;
            const QString address = platform + u"/asks?"_s + call;
            app.screen().openService(address, u"Hamkor"_s);
            QVERIFY(app.waitForPage(address));

            if (byItsX)
                clickClose(app, 0);
            else
                app.screen().settingsClosed(SettingsResult::TestModeOn);
            QTRY_VERIFY(app.model().tabs().isEmpty());
            // Closed by its x, the page's handler runs (it says so before asking);
            // all closed at once, the page may go before it runs.
            if (byItsX)
                QTRY_COMPARE_WITH_TIMEOUT(server().countOf(u"zarvona.test"_s, u"/tried"_s), 1,
                                          20000);
            settle(std::chrono::milliseconds(2000));
        }
        settle(std::chrono::milliseconds(500));
        QCOMPARE(answerer.seen.size(), 0);
        QCOMPARE(printDialogs, 0);
        QVERIFY(!PrintJob::current());
        PrintJob::setDialog({});
    }

    // What the closed tabs' pages held goes back to the system: the process
    // shrinks, instead of keeping it all for later.
    void closedTabsGiveTheirMemoryBack()
    {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
        QSKIP("measured with glibc's allocator, which keeps freed memory for reuse");
#endif
        AppHarness app;
        const auto openShown = [&](int i) {
            const QString address = platform + u"/other?"_s + QString::number(i);
            app.screen().openService(address, u"Hamkor"_s);
            if (!app.waitForPage(address))
                return false;
            settle(std::chrono::milliseconds(300)); // painted at its size
            return true;
        };
        QVERIFY(openShown(0));
        settle(std::chrono::milliseconds(1000));
        const qint64 before = anonymousKb();
        for (int i = 1; i <= 5; ++i)
            QVERIFY(openShown(i));
        settle(std::chrono::milliseconds(1000));
        const qint64 grown = anonymousKb() - before;
        if (grown < 20 * 1024)
            QSKIP("five shown tabs cost too little here to tell");

        auto* release = app.root->findChild<FreedMemoryRelease*>(u"freedMemoryRelease"_s);
        QVERIFY(release);
        QSignalSpy released(release, &FreedMemoryRelease::released);
        while (app.model().tabs().size() > 1)
            app.model().closeTab(int(app.model().tabs().size()) - 1);
        QVERIFY(released.wait(30000));
        const auto given = [&] { return before + grown - anonymousKb(); };
        // What the engine let go of late goes at the second look.
        if (given() * 2 < grown)
            QVERIFY(released.wait(30000));
        QVERIFY2(given() * 2 >= grown,
                 qPrintable(u"%1 of %2 kB given back"_s.arg(given()).arg(grown)));
    }
};

ZV_ENGINE_TEST_MAIN(TestClosedTabs)
#include "tst_closed_tabs.moc"
