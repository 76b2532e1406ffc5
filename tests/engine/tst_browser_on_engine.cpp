#include "app_harness.h"
#include "engine_environment.h"
#include "history_rows.h"
#include "manual_timers.h"
#include "settle.h"
#include "window_activation.h"

#include "models/preference_keys.h"
#include "platform/preference_store.h"
#include "platform/web_profile.h"
#include "screens/browser/browser_controls.h"
#include "screens/settings/settings_screen.h"
#include "services/permission_store.h"
#include "views/controls/confirm_dialog.h"
#include "views/controls/list_row.h"
#include "views/controls/message_bar.h"
#include "views/controls/outlined_button.h"
#include "views/web/notice_panel.h"
#include "views/web/permission_bar.h"
#include "views/web/web_page.h"
#include "views/web/web_view_tab.h"

#include <QAbstractButton>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

#include <algorithm>
#include <chrono>

using namespace zv;
using namespace zv::test;

namespace {

const QString platform = QStringLiteral("https://zarvona.test");
// What a load started by a key may take on a busy machine, as AppHarness::waitForPage.
constexpr int pageTimeoutMs = 40000;

// Stores a value in every kind of site storage and reports "stored" as its title.
const QByteArray storingPage = R"(<title>Saqlanmoqda</title><script>
  localStorage.setItem('k', 'v');
  sessionStorage.setItem('s', 'v');
  const opened = new Promise(done => {
    const request = indexedDB.open('zvdb', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('items');
    request.onsuccess = () => { request.result.close(); done(); };
  });
  Promise.all([opened, caches.open('zvcache').then(c => c.put('/x', new Response('x'))),
               navigator.serviceWorker.register('/sw.js').then(() => navigator.serviceWorker.ready)])
    .then(() => document.title = 'stored', e => document.title = 'failed ' + e);
</script>)";

// What the page's origin still holds.
const QString storedScript =
    QStringLiteral("Promise.all([localStorage.getItem('k'), sessionStorage.getItem('s'),"
                   " indexedDB.databases().then(d => d.map(x => x.name).join()),"
                   " caches.keys().then(k => k.join()),"
                   " navigator.serviceWorker.getRegistrations().then(r => r.length)])");

// Asks for notifications when told to, and keeps the answer it got.
const QByteArray askingPage = R"(<title>Xabarlar</title><script>
  window.outcome = 'none';
  function ask() {
    window.outcome = 'asked';
    Notification.requestPermission().then(r => window.outcome = r);
    return true;
  }
</script>)";

} // namespace

class TestBrowserOnEngine : public QObject {
    Q_OBJECT

private:
    HttpsPlatform& server() { return EngineEnvironment::current().platform(); }
    WebProfile& profile() { return EngineEnvironment::current().profile(); }

    // Gives the cookie sent with the newest request for a path, as later matches overwrite earlier
    // ones. "none" means the path was never asked for, while an empty value means it was asked for
    // without a cookie; tests that expect a logged-out request rely on that difference. The path
    // is compared with its query, if it has one, and the host is not looked at.
    QByteArray lastCookie(const QString& path)
    {
        QByteArray cookie = "none";
        for (const PlatformRequest& request : server().requests()) {
            if (request.path == path)
                cookie = request.cookie;
        }
        return cookie;
    }

private slots:
    void initTestCase()
    {
        HttpsPlatform& s = server();
        s.route(QStringLiteral("*"), QStringLiteral("/store"), [](const PlatformRequest&) {
            PlatformResponse response = PlatformResponse::html(storingPage);
            response.headers << qMakePair(QByteArray("Set-Cookie"),
                                          QByteArray("login=ok; Path=/; Secure; HttpOnly"));
            return response;
        });
        s.route(QStringLiteral("*"), QStringLiteral("/sw.js"), [](const PlatformRequest&) {
            PlatformResponse response;
            response.contentType = "text/javascript";
            response.body = "self.addEventListener('fetch', () => {});";
            return response;
        });
        // A page and its picture the HTTP cache may keep for an hour, which set a
        // login cookie and keep something in local storage.
        s.route(QStringLiteral("*"), QStringLiteral("/cached"), [](const PlatformRequest&) {
            PlatformResponse response = PlatformResponse::html(
                "<title>Kesh</title><img src='/cached.png'><script>"
                "if (!localStorage.getItem('kept')) localStorage.setItem('kept', 'yes');"
                "</script>");
            response.cacheControl = "max-age=3600";
            response.headers << qMakePair(QByteArray("Set-Cookie"),
                                          QByteArray("login=ok; Path=/; Secure; Max-Age=3600"));
            return response;
        });
        s.route(QStringLiteral("*"), QStringLiteral("/cached.png"), [](const PlatformRequest&) {
            PlatformResponse response = PlatformResponse::pixel();
            response.cacheControl = "max-age=3600";
            return response;
        });
        s.route(QStringLiteral("*"), QStringLiteral("/ask"),
                [](const PlatformRequest&) { return PlatformResponse::html(askingPage); });
        s.route(QStringLiteral("*"), QStringLiteral("/form"), [](const PlatformRequest&) {
            return PlatformResponse::html("<title>Ariza</title><input id='name' autofocus>"
                                          "<div style='height:5000px'>uzun ariza</div>");
        });
        for (const QString& path : {QStringLiteral("/check"), QStringLiteral("/other")}) {
            s.route(QStringLiteral("*"), path, [path](const PlatformRequest&) {
                return PlatformResponse::html("<title>" + path.mid(1).toUtf8() + "</title>");
            });
        }
    }

    void init() { server().clearRequests(); }

    WebViewTab* currentTabView(const AppHarness& app) const
    {
        return app.window.findChild<WebViewTab*>(QStringLiteral("webview_")
                                                 + app.model().currentTab()->id());
    }

    bool permissionBarShows(const AppHarness& app) const
    {
        const WebViewTab* view = currentTabView(app);
        return view && view->permissionBar() && view->permissionBar()->isVisible();
    }

    void clearingRemovesSiteDataWithTabsOpenAndKeepsCookies()
    {
        AppHarness app;
        // Opened first, so it is tab 0 and sits in the background while the data is cleared; the
        // test comes back to it at the end.
        app.screen().openService(platform + QStringLiteral("/other"), QStringLiteral("Savdo"));
        app.screen().openService(platform + QStringLiteral("/store"), QStringLiteral("Savdo"));
        QTRY_COMPARE_WITH_TIMEOUT(app.model().currentTab()->title(), QStringLiteral("Savdo"), 1000);
        // In the order of the script: the local and session storage values, the database name, the
        // cache name and one service worker registration.
        const QString storedBefore = QStringLiteral(R"(["v","v","zvdb","zvcache",1])");
        // The page stores its values asynchronously, so the script is run again until all five
        // parts are there. Clearing any earlier could pass without having removed everything.
        QTRY_COMPARE_WITH_TIMEOUT(app.awaitScript(storedScript), storedBefore, 15000);
        // Kept as a copy, because the same profile object reports another folder after clearing.
        const QString oldFolder = profile().storageFolder();

        // Set up before the clearing starts, so a signal sent at once is counted too.
        QSignalSpy replaced(&profile(), &WebProfile::profileReplaced);
        bool cleared = false;
        profile().clearAllCaches([&](bool ok, const QString&) { cleared = ok; });
        QTRY_VERIFY(cleared);
        QCOMPARE(replaced.size(), 1);
        // Clearing moves the profile to a new folder instead of emptying the one in use, which is
        // how the tabs can stay open meanwhile.
        QVERIFY(profile().storageFolder() != oldFolder);

        // Both open tabs carry on, on the fresh storage; the origin holds nothing.
        app.currentController()->load(QUrl(platform + QStringLiteral("/check")));
        QVERIFY(app.waitForPage(platform + QStringLiteral("/check")));
        // The same five parts when empty: null for the two missing values, empty text for the
        // joined name lists and 0 registrations.
        QCOMPARE(app.awaitScript(storedScript), QStringLiteral(R"([null,null,"","",0])"));
        // The cookie was set while the old storage was in use, so seeing it here shows it was
        // carried over to the new one.
        QCOMPARE(lastCookie(QStringLiteral("/check")), QByteArray("login=ok"));
        app.model().switchTab(0);
        QVERIFY(app.waitForPage(platform + QStringLiteral("/other")));

        // The old storage goes from the disk once the engine has let go of it.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(oldFolder + QStringLiteral("/Local Storage")).exists(),
                                 15000);
        QVERIFY(QDir(profile().storageFolder()).exists());
    }

    void hardReloadClearsDataAndCookiesAndReloads()
    {
        AppHarness app;
        app.screen().openService(platform + QStringLiteral("/store"), QStringLiteral("Savdo"));
        // The stored value shows that the page has loaded and run its script. Only then is there
        // something to clear and a settled number of loads to count from.
        QTRY_COMPARE_WITH_TIMEOUT(app.awaitScript(QStringLiteral("localStorage.getItem('k')")),
                                  QStringLiteral("\"v\""), 15000);
        // Taken before the reload, so that exactly one further request is expected.
        const int loads =
            server().countOf(QStringLiteral("zarvona.test"), QStringLiteral("/store"));

        app.screen().controls().hardReload();
        QTRY_COMPARE_WITH_TIMEOUT(
            server().countOf(QStringLiteral("zarvona.test"), QStringLiteral("/store")), loads + 1,
            15000);
        QTRY_COMPARE(app.root->messageBar().text(),
                     QStringLiteral("Cache tozalandi va sahifa yangilandi"));
        // The reloaded page came without the login cookie.
        QCOMPARE(lastCookie(QStringLiteral("/store")), QByteArray());
    }

    void clearingFromTheSettingsPageEndsTheLogin()
    {
        AppHarness app;
        app.screen().openService(platform + QStringLiteral("/store"), QStringLiteral("Savdo"));
        QVERIFY(app.waitForPage(platform + QStringLiteral("/store")));
        // Loads a path in the current tab and returns the cookie the server saw. A load that fails
        // gives "no load", so it cannot be mistaken for a request without a login.
        const auto cookieOnNextLoad = [&](const QString& path) {
            app.currentController()->load(QUrl(platform + path));
            if (!app.waitForPage(platform + path))
                return QByteArray("no load");
            return lastCookie(path);
        };
        QCOMPARE(cookieOnNextLoad(QStringLiteral("/check")), QByteArray("login=ok"));

        // Goes through the settings page as a user would and answers the question with yes or no,
        // then leaves the settings so that the next load happens in the tab.
        const auto clearFromSettings = [&](bool confirm) {
            app.screen().openSettings();
            QPushButton* button = nullptr;
            // The page may not be built at once, so the search is repeated, and the assignment
            // inside the condition keeps the button once it is found.
            QTRY_VERIFY(
                (button = app.window.findChild<QPushButton*>(QStringLiteral("clearCacheButton"))));
            button->click();
            // Looked up right after the click, so the click has to return with the dialog already
            // made; a dialog that blocked until answered would stop the test here.
            auto* dialog = app.window.findChild<ConfirmDialog*>(QStringLiteral("clearCacheDialog"));
            QVERIFY(dialog);
            (confirm ? dialog->yesButton() : dialog->noButton())->click();
            // Clearing goes on after the click. Without waiting for its message, the next load
            // could still go out with the cookie. Declining brings no such message, so there is
            // nothing to wait for.
            if (confirm)
                QTRY_COMPARE_WITH_TIMEOUT(app.root->messageBar().text(),
                                          QStringLiteral("Kesh muvaffaqiyatli tozalandi"), 15000);
            app.window.findChild<SettingsScreen*>()->leave();
        };
        // Declining comes first, while there is still a login to lose: opening the dialog must not
        // clear anything by itself.
        clearFromSettings(false);
        QCOMPARE(cookieOnNextLoad(QStringLiteral("/other")), QByteArray("login=ok"));
        clearFromSettings(true);
        // This is the second request for /check. The first carried "login=ok", and lastCookie
        // reports the later one.
        QCOMPARE(cookieOnNextLoad(QStringLiteral("/check")), QByteArray());
    }

    // What the user typed survives a visit to the home page: the tab's page
    // waits behind it as the user left it, and is not loaded again.
    void whatWasTypedSurvivesTheHomePage_data()
    {
        // `away` is the object name of the button to click, except for "menu". For `back`, "strip"
        // and "Ctrl+Tab" are matched by name, and any other value takes the way over a card.
        QTest::addColumn<QString>("away");
        QTest::addColumn<QString>("back");
        QTest::newRow("Home button, back by the strip") << "homeButton"
                                                        << "strip";
        QTest::newRow("new tab button, back by Ctrl+Tab") << "newTabButton"
                                                          << "Ctrl+Tab";
        QTest::newRow("menu, back by a card and the strip") << "menu"
                                                            << "card";
    }

    void whatWasTypedSurvivesTheHomePage()
    {
        QFETCH(QString, away);
        QFETCH(QString, back);
        server().clearRequests();
        AppHarness app;
        app.screen().openService(platform + QStringLiteral("/form"), QStringLiteral("Savdo"));
        QVERIFY(app.waitForPage(platform + QStringLiteral("/form")));
        const QString formTab = app.model().currentTab()->id();
        QVERIFY(app.focusPage());
        const QString typed = QStringLiteral("document.getElementById('name').value");
        // Keys that come before the page takes input are lost: typed again until
        // the field holds them.
        QVERIFY(QTest::qWaitFor(
            [&] {
                app.runScript(QStringLiteral("document.getElementById('name').value = '';"
                                             "document.getElementById('name').focus();"));
                QTest::keyClicks(app.pageWidget(), QStringLiteral("Dilnoza"));
                return QTest::qWaitFor(
                    [&] { return app.runScript(typed).toString() == QLatin1String("Dilnoza"); },
                    2000);
            },
            40000));
        // Then down the page, once the field has shown its caret.
        settle(std::chrono::milliseconds(500));
        app.runScript(QStringLiteral("scrollTo(0, 1200);"));
        QTRY_COMPARE(app.runScript(QStringLiteral("scrollY")).toInt(), 1200);

        if (away == QLatin1String("menu")) {
            app.screen().controls().showServicesPopupMenu();
            QMenu* menu = nullptr;
            QTRY_VERIFY((menu = app.window.findChild<QMenu*>(QStringLiteral("servicesMenu"))));
            menu->actions().first()->trigger(); // "Bosh sahifa"
            menu->close();
        } else {
            app.window.findChild<QAbstractButton*>(away)->click();
        }
        QTRY_VERIFY(app.screen().isShowingHomePage());
        settle(std::chrono::milliseconds(500));

        const auto backToTheForm = [&] {
            QTest::mouseClick(app.window.findChild<QWidget*>(QStringLiteral("tab_") + formTab),
                              Qt::LeftButton);
        };
        if (back == QLatin1String("strip")) {
            backToTheForm();
        } else if (back == QLatin1String("Ctrl+Tab")) {
            QVERIFY(activateWindow(app.window));
            QTest::keyClick(&app.window, Qt::Key_Tab, Qt::ControlModifier);
        } else {
            QTest::mouseClick(app.window.findChild<QWidget*>(QStringLiteral("card_chizmakor")),
                              Qt::LeftButton);
            QTRY_VERIFY(!app.screen().isShowingHomePage());
            backToTheForm();
        }
        QTRY_VERIFY(!app.screen().isShowingHomePage());
        QTRY_COMPARE(app.model().currentTab()->id(), formTab);
        QCOMPARE(app.runScript(typed).toString(), QStringLiteral("Dilnoza"));
        QCOMPARE(app.runScript(QStringLiteral("scrollY")).toInt(), 1200);
        QCOMPARE(server().countOf(QStringLiteral("zarvona.test"), QStringLiteral("/form")), 1);
    }

    void unreachablePageExplainsAndRetries()
    {
        // The tab's own tries wait on these, so only the button tries here.
        ManualTimers timers;
        AppHarness app({1200, 800}, &timers);
        const QString refused =
            QStringLiteral("https://") + EngineEnvironment::refusedHost + QStringLiteral("/page");

        // A page already shown stays when the next one cannot be reached.
        app.screen().openService(platform + QStringLiteral("/check"), QStringLiteral("Savdo"));
        QVERIFY(app.waitForPage(platform + QStringLiteral("/check")));
        app.currentController()->load(QUrl(refused));
        settle();
        auto* shown = app.window.findChild<WebViewTab*>();
        QVERIFY(!shown->unreachablePanel() || !shown->unreachablePanel()->isVisible());

        // A refused address, in a tab that has shown nothing yet, is not left white.
        app.screen().openService(QStringLiteral("https://foreign.example/"), QStringLiteral("X"));
        auto* foreign = app.window.findChild<WebViewTab*>(QStringLiteral("webview_")
                                                          + app.model().currentTab()->id());
        QTRY_VERIFY_WITH_TIMEOUT(
            foreign->unreachablePanel() && foreign->unreachablePanel()->isVisible(), 15000);
        QCOMPARE(foreign->unreachablePanel()->text(),
                 QStringLiteral("Sahifa yuklanishi to'xtatildi."));
        QVERIFY(!shown->unreachablePanel() || !shown->unreachablePanel()->isVisible());

        // A tab that never loaded says why, and tries again on request.
        app.screen().openService(refused, QStringLiteral("Hamkor Baza"));
        auto* view = app.window.findChild<WebViewTab*>(QStringLiteral("webview_")
                                                       + app.model().currentTab()->id());
        QTRY_VERIFY_WITH_TIMEOUT(view->unreachablePanel() && view->unreachablePanel()->isVisible(),
                                 15000);
        QCOMPARE(view->unreachablePanel()->title(), QStringLiteral("Sahifa ochilmadi"));
        QCOMPARE(view->unreachablePanel()->text(), QStringLiteral("Server javob bermayapti."));
        QVERIFY(!app.model().currentTab()->isLoading());
        QCOMPARE(historyRowsFor(refused), 0);

        EngineEnvironment::current().startRefusedHost().route(
            QStringLiteral("*"), QStringLiteral("/page"), [](const PlatformRequest&) {
                return PlatformResponse::html("<title>Endi ishlaydi</title>");
            });
        view->unreachablePanel()->button()->click();
        QTRY_COMPARE_WITH_TIMEOUT(app.model().currentTab()->title(),
                                  QStringLiteral("Endi ishlaydi"), 15000);
        QVERIFY(!view->unreachablePanel()->isVisible());
        QTRY_COMPARE(historyRowsFor(refused), 1);
    }

    // An answer given on the bar shows in the settings page; "Bekor qilish"
    // there, with every tab closed, takes it from the store and from the
    // engine's profile, and the page opened again asks again.
    void forgettingInSettingsAsksAgain()
    {
        const QString host = QStringLiteral("xabar.zarvona.test");
        const QString address = QStringLiteral("https://") + host + QStringLiteral("/ask");
        AppHarness app;
        PermissionStore* store = app.root->permissionStore();
        QVERIFY(store);
        app.screen().openService(address, QStringLiteral("Savdo"));
        QVERIFY(app.waitForPage(address));
        QCOMPARE(app.runScript(QStringLiteral("Notification.permission")).toString(),
                 QStringLiteral("default"));

        const auto askAndAllow = [&] {
            QVERIFY(app.runScript(QStringLiteral("ask()")).toBool());
            QTRY_VERIFY_WITH_TIMEOUT(permissionBarShows(app), 20000);
            PermissionBar* bar = currentTabView(app)->permissionBar();
            QCOMPARE(bar->text(), PermissionBar::question(host, PermissionAsk::Notifications));
            auto* allow = bar->findChild<QPushButton*>(QStringLiteral("permissionAllowButton"));
            QVERIFY(allow);
            QTRY_VERIFY(allow->isEnabled());
            allow->click();
            QTRY_VERIFY(!permissionBarShows(app));
            QTRY_COMPARE(app.runScript(QStringLiteral("window.outcome")).toString(),
                         QStringLiteral("granted"));
            QCOMPARE(app.runScript(QStringLiteral("Notification.permission")).toString(),
                     QStringLiteral("granted"));
        };
        askAndAllow();
        if (QTest::currentTestFailed())
            return;
        const QString key = PermissionStore::keyOf(host, SiteFeature::Notifications);
        const QString inGroup = key.section(u'/', 1);
        QVERIFY(store->waitForWrites(std::chrono::seconds(10)));
        QCOMPARE(PreferenceStore().group(prefkey::sitePermissions).value(inGroup).toString(),
                 QStringLiteral("granted"));

        // No page of the site is left to take the engine's copy back.
        app.model().closeAllTabs();
        QTRY_VERIFY(app.window.findChildren<WebPage*>().isEmpty());

        app.screen().openSettings();
        auto* settings = app.window.findChild<SettingsScreen*>();
        QVERIFY(settings);
        QTRY_VERIFY(settings->isVisible());
        // The page reads the settings before it builds its sections.
        const auto answerRow = [&]() -> ListRow* {
            const QString text = host + QStringLiteral(": Bildirishnomalar — ruxsat berilgan");
            for (ListRow* each : settings->findChildren<ListRow*>(QStringLiteral("permissionRow")))
                if (each->title() == text)
                    return each;
            return nullptr;
        };
        ListRow* row = nullptr;
        QTRY_VERIFY((row = answerRow()));
        auto* forget = row->findChild<QPushButton*>(QStringLiteral("forgetPermissionButton"));
        QVERIFY(forget);
        QCOMPARE(forget->text(), QStringLiteral("Bekor qilish"));
        forget->click();
        QTRY_VERIFY(!settings->findChild<ListRow*>(QStringLiteral("permissionRow")));
        QVERIFY(settings->findChild<ListRow*>(QStringLiteral("noPermissionsRow")));
        settings->leave();
        QTRY_VERIFY(!app.window.findChild<SettingsScreen*>());

        // Gone from the store and from its file.
        QCOMPARE(store->answer(host, SiteFeature::Notifications), std::nullopt);
        QVERIFY(store->waitForWrites(std::chrono::seconds(10)));
        QVERIFY(!PreferenceStore().group(prefkey::sitePermissions).contains(inGroup));

        // The page, opened again, has no answer and asks with the bar again.
        app.screen().openService(address, QStringLiteral("Savdo"));
        QVERIFY(app.waitForPage(address));
        QCOMPARE(app.runScript(QStringLiteral("Notification.permission")).toString(),
                 QStringLiteral("default"));
        askAndAllow();
    }

    // Ctrl+Shift+R, as in every browser: the page and its parts again from the
    // server, and nothing else; the login and the page's storage stay.
    void ctrlShiftRReloadsPastTheCacheAndKeepsTheLogin()
    {
        AppHarness app;
        app.screen().openService(platform + QStringLiteral("/cached"), QStringLiteral("Savdo"));
        QVERIFY(app.waitForPage(platform + QStringLiteral("/cached")));
        QTRY_COMPARE(app.awaitScript(QStringLiteral("localStorage.getItem('kept')")),
                     QStringLiteral("\"yes\""));
        const auto pictures = [&] {
            return server().countOf(QStringLiteral("zarvona.test"), QStringLiteral("/cached.png"));
        };
        QTRY_COMPARE(pictures(), 1);
        QVERIFY(app.focusPage());
        QWidget* page = app.pageWidget();

        // A plain reload takes the picture from the cache...
        QTest::keyClick(page, Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(
            server().countOf(QStringLiteral("zarvona.test"), QStringLiteral("/cached")), 2,
            pageTimeoutMs);
        QVERIFY(app.waitForPage(platform + QStringLiteral("/cached")));
        settle(std::chrono::milliseconds(500));
        QCOMPARE(pictures(), 1);

        // ...Ctrl+Shift+R fetches it again, with the login still on.
        QTest::keyClick(app.pageWidget(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(pictures(), 2, pageTimeoutMs);
        QVERIFY(app.waitForPage(platform + QStringLiteral("/cached")));
        // The page's icon may be asked for after the picture: look at the picture.
        const QList<PlatformRequest> seen = server().requestsTo(QStringLiteral("zarvona.test"));
        const auto picture = std::find_if(seen.rbegin(), seen.rend(), [](const PlatformRequest& r) {
            return QUrl(r.path).path() == QStringLiteral("/cached.png");
        });
        QVERIFY(picture != seen.rend());
        QCOMPARE(picture->cacheControl, QByteArray("no-cache"));
        QCOMPARE(picture->cookie, QByteArray("login=ok"));
        QCOMPARE(app.awaitScript(QStringLiteral("localStorage.getItem('kept')")),
                 QStringLiteral("\"yes\""));
        QVERIFY(!app.root->messageBar().isVisible());
    }

    void shortcutsReachTheirControlsFromThePage()
    {
        AppHarness app;
        app.screen().openService(platform + QStringLiteral("/check"), QStringLiteral("Savdo"));
        QVERIFY(app.waitForPage(platform + QStringLiteral("/check")));
        app.currentController()->load(QUrl(platform + QStringLiteral("/other")));
        QVERIFY(app.waitForPage(platform + QStringLiteral("/other")));
        QVERIFY(app.focusPage());
        QWidget* page = app.pageWidget();
        const auto loads = [&](const QString& path) {
            return server().countOf(QStringLiteral("zarvona.test"), path);
        };

        QTest::keyClick(page, Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(loads(QStringLiteral("/other")), 2, pageTimeoutMs);
        QVERIFY(app.waitForPage(platform + QStringLiteral("/other")));
        QTest::keyClick(app.pageWidget(), Qt::Key_F5);
        QTRY_COMPARE_WITH_TIMEOUT(loads(QStringLiteral("/other")), 3, pageTimeoutMs);
        QVERIFY(app.waitForPage(platform + QStringLiteral("/other")));
        QTest::keyClick(app.pageWidget(), Qt::Key_Left, Qt::AltModifier);
        QVERIFY(app.waitForPage(platform + QStringLiteral("/check")));
        QTest::keyClick(app.pageWidget(), Qt::Key_Right, Qt::AltModifier);
        QVERIFY(app.waitForPage(platform + QStringLiteral("/other")));
        QTest::keyClick(app.pageWidget(), Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(app.model().tabs().isEmpty());
        QVERIFY(app.screen().isShowingHomePage());
    }
};

ZV_ENGINE_TEST_MAIN(TestBrowserOnEngine)
#include "tst_browser_on_engine.moc"
