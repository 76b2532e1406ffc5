#include "log_capture.h"
#include "screen_fixture.h"
#include "test_environment.h"

#include "models/service_catalog.h"
#include "platform/deep_link_source.h"
#include "platform/preference_store.h"
#include "screens/browser/startup_tasks.h"
#include "utils/deep_links.h"

#include <QApplication>
#include <QFileOpenEvent>

using namespace zv;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// A screen that takes its links from `source`.
auto withLinks(DeepLinkSource& source)
{
    // The source is captured by reference and handed on as a bare pointer. Callers therefore
    // declare it before the fixture, so that it is destroyed after the screen that uses it.
    return [&source](test::ScreenFixture&, BrowserScreen::Collaborators& parts) {
        parts.deepLinks = &source;
    };
}

// "name at address", or "none".
QString openedTab(const test::ScreenFixture& f)
{
    // The empty case is answered first because the lines below need a current tab to read from.
    if (f.model.tabs().isEmpty())
        return QStringLiteral("none");
    const WebViewModel* tab = f.model.currentTab();
    return tab->title() + QStringLiteral(" at ") + tab->url()->toString();
}

// Builds the expected text in the same form as openedTab(), so one string comparison covers both
// the title and the address.
QString at(const ServiceEntry& entry)
{
    return entry.name + QStringLiteral(" at ") + entry.url;
}

} // namespace

class TestStartupTasks : public QObject {
    Q_OBJECT

private slots:
    void startPage_data()
    {
        // The three inputs are what the store holds at start-up. The last column is the
        // openedTab() text, where "none" also means that the home page shows.
        QTest::addColumn<QString>("startPage");
        QTest::addColumn<bool>("testMode");
        QTest::addColumn<bool>("adminUnlocked");
        QTest::addColumn<QString>("opened");
        const QString none = QStringLiteral("none");
        // The page id comes from the defaults rather than a literal, so this row also ties the
        // default start page to the first entry of the production list.
        QTest::newRow("fresh install: Savdo, production")
            << SettingsService::defaults().startPage << false << false
            << at(productionServices().at(0));
        QTest::newRow("home") << "home" << true << true << none;
        // The administrator page needs both flags. This row has both, and the next two take away
        // one each and fall back to the home page.
        QTest::newRow("admin, test mode, unlocked")
            << "admin" << true << true << at(adminService());
        QTest::newRow("admin, test mode, locked") << "admin" << true << false << none;
        QTest::newRow("admin, production, unlocked") << "admin" << false << true << none;
        QTest::newRow("fazo in production") << "fazo" << false << false << none;
        // The same id as the row above, but looked up in the test list, where it is the second
        // entry. With test mode off it is found nowhere and nothing opens.
        QTest::newRow("fazo in test mode") << "fazo" << true << false << at(testServices().at(1));
        QTest::newRow("test mode opens the test address")
            << "chizmakor" << true << false << at(testServices().at(2));
        // An unknown id ends at the home page instead of opening some default service.
        QTest::newRow("an id in no list") << "hamkor_baza" << false << false << none;
    }

    void startPage()
    {
        QFETCH(QString, startPage);
        QFETCH(bool, testMode);
        QFETCH(bool, adminUnlocked);
        QFETCH(QString, opened);
        // Passing false leaves showing the screen to the test, which gives it time to fill in the
        // stored values first.
        test::ScreenFixture f({1000, 700}, false);
        f.stored.startPage = startPage;
        f.storedTestMode = testMode;
        f.storedAdminUnlocked = adminUnlocked;
        f.show();
        // The two steps pin the pause from both sides: at 99 ms nothing may be open yet, and at 99
        // + 1 = 100 ms the start page must be.
        f.timers.advance(99ms);
        QCOMPARE(openedTab(f), QStringLiteral("none"));
        f.timers.advance(1ms);
        QCOMPARE(openedTab(f), opened);
        QCOMPARE(f.screen->isShowingHomePage(), opened == QLatin1String("none"));
    }

    // The pause stays 100 ms from the settings' load, and is spent getting the
    // start page's page ready: asked for at its start with the address the tab
    // opens at, taken by that tab when it opens, and what is left dropped then.
    // The home page, a page that will not open and reopened tabs get nothing.
    void thePauseIsSpentGettingTheStartPageReady_data()
    {
        QTest::addColumn<QString>("startPage");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QStringList>("inThePause");
        QTest::addColumn<QStringList>("atItsEnd");
        const QString savdo = productionServices().at(0).url;
        QTest::newRow("savdo") << u"savdo"_s << false << QStringList{u"ready "_s + savdo}
                               << QStringList{u"ready "_s + savdo, u"tab "_s + savdo, u"drop"_s};
        QTest::newRow("home") << u"home"_s << false << QStringList{} << QStringList{};
        QTest::newRow("admin, locked") << u"admin"_s << false << QStringList{} << QStringList{};
        QTest::newRow("tabs reopened instead")
            << u"savdo"_s << true << QStringList{u"tab https://zarvona.test/a"_s}
            << QStringList{u"tab https://zarvona.test/a"_s};
    }

    void thePauseIsSpentGettingTheStartPageReady()
    {
        QFETCH(QString, startPage);
        QFETCH(bool, restored);
        QFETCH(QStringList, inThePause);
        QFETCH(QStringList, atItsEnd);
        QStringList events;
        test::ScreenFixture f(
            {1000, 700}, false, [&](test::ScreenFixture&, BrowserScreen::Collaborators& parts) {
                parts.preparePage = [&events](const QUrl& address) {
                    events << (address.isEmpty() ? u"drop"_s : u"ready "_s + address.toString());
                };
                parts.tabViews = [&events, views = parts.tabViews](
                                     WebViewModel& tab, QWidget* parent, PageStart start) {
                    events << u"tab "_s + tab.url()->toString();
                    return views(tab, parent, start);
                };
                if (restored) {
                    SessionState session;
                    session.tabs << SessionTab{QUrl(u"https://zarvona.test/a"_s), u"A"_s, {}};
                    session.currentIndex = 0;
                    session.showingHomePage = false;
                    parts.restoredSession = session;
                }
            });
        f.stored.startPage = startPage;
        f.show();
        f.timers.advance(StartupTasks::startPagePause - 1ms);
        QCOMPARE(events, inThePause);
        QCOMPARE(f.model.tabs().size(), restored ? 1 : 0);
        f.timers.advance(1ms);
        QCOMPARE(events, atItsEnd);
        f.timers.advance(1s);
        QCOMPARE(events, atItsEnd);
    }

    void tasksRunOnceAndLaterFlagLoadsChangeNoTab()
    {
        test::ScreenFixture f({1000, 700}, false);
        f.stored.startPage = QStringLiteral("savdo");
        f.show();
        f.timers.advance(100ms);
        QCOMPARE(f.model.tabs().size(), 1);
        // The pointer is kept so that the later check can tell the same tab object from a new one
        // with equal contents.
        const WebViewModel* opened = f.model.currentTab();

        // Shown again, or the flags read again later: no further tab, none changed.
        f.window.hide();
        f.window.show();
        // One second is ten times the pause, so a start-up task scheduled again by the second show
        // would have run by now.
        f.timers.advance(1s);
        f.storedTestMode = true;
        f.screen->settingsClosed(SettingsResult::None); // reads both flags again
        // Proves that the flag really was read again. Without this the checks below would pass
        // even if nothing had happened.
        QVERIFY(f.flags.isTestMode());
        QCOMPARE(f.model.tabs().size(), 1);
        QCOMPARE(f.model.currentTab(), opened);
        // Still the production address, although test mode is now on: the flag decides which
        // address is opened, not what an open tab holds.
        QCOMPARE(opened->url(), QUrl(productionServices().at(0).url));
    }

    void aScreenGoneBeforeThePauseOpensNothing()
    {
        test::ScreenFixture f({1000, 700}, false);
        f.stored.startPage = QStringLiteral("savdo");
        f.show();
        // The screen goes while its pause is still running. The model belongs to the fixture, so
        // it can be examined afterwards.
        delete f.screen;
        f.timers.advance(1s);
        QVERIFY(f.model.tabs().isEmpty());
    }

    void storeErrorsEndTheirTaskOnly_data()
    {
        // The value does two jobs: it selects which reader function throws, and it is the method
        // name expected in the log line.
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("opened");
        // Without the test-mode flag, "fazo" is not in the production list.
        QTest::newRow("test-mode flag") << "_loadTestMode"
                                        << "none";
        // The failed task does not stop the others. Test mode still loads as true, so "fazo" is
        // found in the test list and opens.
        QTest::newRow("administrator flag") << "_loadAdminState"
                                            << "Fazo Sahna";
        // With the settings unreadable there is no start page id to look up, so no tab opens even
        // though both flags load.
        QTest::newRow("settings record") << "_loadStartPage"
                                         << "none";
    }

    void storeErrorsEndTheirTaskOnly()
    {
        QFETCH(QString, failing);
        QFETCH(QString, opened);
        test::LogCapture log;
        // The return type has to be spelled out. The body only throws, so it would otherwise be
        // deduced as void and not fit a reader that returns a bool.
        const auto fail = []() -> bool { throw StoreError("the store cannot be read"); };
        test::ScreenFixture f({1000, 700}, false,
                              [&](test::ScreenFixture&, BrowserScreen::Collaborators& parts) {
                                  // Just one reader is replaced per row; the other two keep
                                  // returning the stored values set below.
                                  SettingsReader& reader = parts.settings;
                                  if (failing == QLatin1String("_loadTestMode"))
                                      reader.isTestMode = fail;
                                  else if (failing == QLatin1String("_loadAdminState"))
                                      reader.isAdminUnlocked = fail;
                                  else
                                      reader.load = []() -> BrowserSettings {
                                          throw StoreError("the store cannot be read");
                                      };
                              });
        // "fazo" is chosen because it depends on two of the three tasks: the settings supply the
        // id, and the test-mode flag makes it resolvable.
        f.stored.startPage = QStringLiteral("fazo");
        f.storedTestMode = true;
        f.show();
        f.timers.advance(100ms);
        const QString tab =
            f.model.tabs().isEmpty() ? QStringLiteral("none") : f.model.currentTab()->title();
        QCOMPARE(tab, opened);
        // Exactly one matching line is required, so an error that is swallowed and one that is
        // reported twice both fail. Other log lines are not looked at.
        QCOMPARE(log.lines()
                     .filter(QStringLiteral("BrowserScreen.") + failing
                             + QStringLiteral(" xatolik: the store cannot be read"))
                     .size(),
                 1);
    }

    void namingTable_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("name");
        // "Zarvona" is the fallback name as well as the name of the bare domain, so in the rows
        // below it means that no more specific rule matched.
        QTest::newRow("bare domain") << "zarvona.test"
                                     << "Zarvona";
        QTest::newRow("customer base") << "hamkor.zarvona.test"
                                       << "Hamkor Baza";
        QTest::newRow("customer base, test") << "hamkor-test.zarvona.test"
                                             << "Hamkor Baza";
        // The customer rule is a plain prefix test: "hamkorlik" begins with "hamkor", and that is
        // enough. Adding a dot to the prefix would break this row and the "hamkor-test" row.
        QTest::newRow("prefix without a label boundary") << "hamkorlik.zarvona.test"
                                                         << "Hamkor Baza";
        QTest::newRow("design") << "chizmakor.zarvona.test"
                                << "Chizmakor";
        QTest::newRow("design, test") << "chizmakor-test.zarvona.test"
                                      << "Chizmakor";
        QTest::newRow("3D models") << "fazo.zarvona.test"
                                   << "Fazo Sahna";
        QTest::newRow("3D models, test") << "fazo-test.zarvona.test"
                                         << "Fazo Sahna";
        QTest::newRow("administrator") << "admin.zarvona.test"
                                       << "Admin";
        QTest::newRow("administrator, test") << "admin-test.zarvona.test"
                                             << "Admin";
        QTest::newRow("store test host") << "savdo-test.zarvona.test"
                                         << "Savdo";
        // Here the dot is part of the rule: "savdo-test." matches, while "savdo-testing." does not
        // and falls back.
        QTest::newRow("store test label needs its dot") << "savdo-testing.zarvona.test"
                                                        << "Zarvona";
        // "chizma" has to be followed by a dot, so "chizmax" in the next row falls back.
        // "chizmakor" hosts get the same name without meeting that condition.
        QTest::newRow("further design host") << "chizma.zarvona.test"
                                             << "Chizmakor";
        QTest::newRow("further design label needs its dot") << "chizmax.zarvona.test"
                                                            << "Zarvona";
        QTest::newRow("store production host") << "www.zarvona.test"
                                               << "Zarvona";
        // The function compares case as given. Links are not affected, because QUrl lower-cases
        // the host while parsing, as the upper-case row of deepLinks shows.
        QTest::newRow("case counts") << "HAMKOR.zarvona.test"
                                     << "Zarvona";
    }

    void namingTable()
    {
        QFETCH(QString, host);
        QFETCH(QString, name);
        QCOMPARE(deepLinkServiceName(host), name);
    }

    void deepLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened");
        // The whole address has to survive, the fragment "#top" included, since the expected text
        // is the complete URL.
        QTest::newRow("platform link, path and query kept")
            << "https://hamkor-test.zarvona.test/mijoz/42?tab=izoh#top"
            << "Hamkor Baza at https://hamkor-test.zarvona.test/mijoz/42?tab=izoh#top";
        QTest::newRow("bare domain") << "https://zarvona.test/"
                                     << "Zarvona at https://zarvona.test/";
        QTest::newRow("upper-case host, as parsed")
            << "https://CHIZMAKOR.zarvona.test/loyiha"
            << "Chizmakor at https://chizmakor.zarvona.test/loyiha";
        QTest::newRow("insecure") << "http://hamkor.zarvona.test/"
                                  << "none";
        QTest::newRow("foreign host") << "https://example.com/"
                                      << "none";
        // The platform's name stands at the front of the host here, but the host ends in
        // example.com. Only the end of the host counts.
        QTest::newRow("look-alike suffix") << "https://zarvona.test.example.com/"
                                           << "none";
        // This host does end in "zarvona.test" as plain text, so a suffix test without the
        // preceding dot would let it through.
        QTest::newRow("look-alike name") << "https://evilzarvona.test/"
                                         << "none";
        // Three labels stand before the domain here, while the accepted hosts in these tests have
        // one at most.
        QTest::newRow("deep host") << "https://a.b.c.zarvona.test/"
                                   << "none";
        QTest::newRow("other port") << "https://zarvona.test:8443/"
                                    << "none";
        // Everything before the "@" is user info, so the host of this address is example.com.
        QTest::newRow("user info") << "https://zarvona.test@example.com/"
                                   << "none";
    }

    void deepLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        test::ScreenFixture f;
        // The link goes straight to the screen and no timer is advanced, so a tab seen afterwards
        // comes from the link and not from a start page.
        f.screen->handleDeepLink(QUrl(link));
        QCOMPARE(openedTab(f), opened);
    }

    void linksFromTheSourceUntilTheScreenGoes()
    {
        // Arguments that are not links are skipped and the first link is taken. The second link is
        // dropped, which the later count of two tabs confirms.
        DeepLinkSource source({QStringLiteral("--flag"), QStringLiteral("not a link"),
                               QStringLiteral("https://fazo-test.zarvona.test/test/test/?m=7"),
                               QStringLiteral("https://zarvona.test/second")});
        test::ScreenFixture f({1000, 700}, false, withLinks(source));
        f.show();
        // The link the app started with opens at once.
        QCOMPARE(openedTab(f),
                 QStringLiteral("Fazo Sahna at https://fazo-test.zarvona.test/test/test/?m=7"));

        // The spy is attached after the start-up link has opened, so it counts only what the
        // messages below cause.
        QSignalSpy raise(&source, &DeepLinkSource::raiseRequested);
        source.takeMessage(QStringLiteral("https://hamkor.zarvona.test/yangi"));
        QCOMPARE(openedTab(f), QStringLiteral("Hamkor Baza at https://hamkor.zarvona.test/yangi"));
        QCOMPARE(raise.size(), 1);
        // A plain "raise" asks for the window without opening a tab. A link message does both,
        // hence one signal above and two in total here.
        source.takeMessage(QStringLiteral("raise"));
        QCOMPARE(raise.size(), 2);
        // Text that is neither "raise" nor one valid address is dropped whole. The last item
        // starts with a good link but holds two, and it neither opens a tab nor raises the window.
        for (const QString& junk : {QStringLiteral("rm -rf /"), QStringLiteral(""),
                                    QStringLiteral("https://zarvona.test/ https://x.example/")})
            source.takeMessage(junk);
        QCOMPARE(f.model.tabs().size(), 2);
        QCOMPARE(raise.size(), 2);

        // The source outlives the screen here, so a message arriving now must not reach the
        // deleted object or add a tab to the model.
        delete f.screen;
        source.takeMessage(QStringLiteral("https://zarvona.test/after"));
        QCOMPARE(f.model.tabs().size(), 2);
    }

    // A link the user clicked before start-up settled is the page they see; the
    // start page still opens, behind it. Later links always come to the front.
    // So does a service the user opened in the pause.
    void linksBeforeTheStartPageStayCurrent_data()
    {
        QTest::addColumn<QString>("startPage");
        QTest::addColumn<QString>("when");   // the link: "start", "pause", "after"; "card": opened
        QTest::addColumn<bool>("closeLink"); // its tab closed in the pause
        QTest::addColumn<QStringList>("tabs"); // in strip order, the current one starred
        const QString link = u"Hamkor Baza"_s;
        const QString savdo = u"Savdo"_s;
        QTest::newRow("started with a link") << "savdo"
                                             << "start" << false << QStringList{link + u'*', savdo};
        QTest::newRow("handed over in the pause")
            << "savdo"
            << "pause" << false << QStringList{link + u'*', savdo};
        QTest::newRow("handed over after start-up")
            << "savdo"
            << "after" << false << QStringList{savdo, link + u'*'};
        QTest::newRow("home as the start page") << "home"
                                                << "start" << false << QStringList{link + u'*'};
        QTest::newRow("a service opened in the pause")
            << "savdo"
            << "card" << false << QStringList{link + u'*', savdo};
        QTest::newRow("the link's tab closed in the pause")
            << "savdo"
            << "pause" << true << QStringList{savdo + u'*'};
    }

    void linksBeforeTheStartPageStayCurrent()
    {
        QFETCH(QString, startPage);
        QFETCH(QString, when);
        QFETCH(bool, closeLink);
        QFETCH(QStringList, tabs);
        const QString link = u"https://hamkor.zarvona.test/deep?x=1"_s;
        DeepLinkSource source(when == QLatin1String("start") ? QStringList{link} : QStringList{});
        test::ScreenFixture f({1000, 700}, false, withLinks(source));
        f.stored.startPage = startPage;
        f.show();
        if (when == QLatin1String("pause"))
            source.takeMessage(link);
        if (when == QLatin1String("card"))
            f.screen->openService(link, u"Hamkor Baza"_s);
        if (closeLink)
            f.model.closeTab(0);
        f.timers.advance(100ms);
        if (when == QLatin1String("after"))
            source.takeMessage(link);

        QStringList shown;
        for (int i = 0; i < f.model.tabs().size(); ++i)
            shown << f.model.tabs().at(i)->title()
                         + (i == f.model.currentIndex() ? u"*"_s : QString());
        QCOMPARE(shown, tabs);
        QVERIFY(!f.screen->isShowingHomePage());
    }

    // After an abnormal end the tabs that were open come back in place of the
    // start page, in order, the same one current (or the home page, if it
    // showed), each with the history it was left with; a link the app starts
    // with opens after them, as the current tab.
    void aRestoredSessionOpensInPlaceOfTheStartPage_data()
    {
        // Stands for what the saved session recorded. The star in the last column marks the
        // model's current tab, which stays set even while the home page covers it.
        QTest::addColumn<bool>("homePage");
        QTest::addColumn<bool>("withLink");
        QTest::addColumn<QStringList>("tabs");
        QTest::newRow("a tab showed")
            << false << false << QStringList{u"Savdo"_s, u"Chizmakor*"_s, u"Hamkor"_s};
        QTest::newRow("the home page showed")
            << true << false << QStringList{u"Savdo"_s, u"Chizmakor*"_s, u"Hamkor"_s};
        // "Hamkor" is a title restored from the session, while "Hamkor Baza" is the name worked
        // out from the new link's host.
        QTest::newRow("with a link at start")
            << false << true
            << QStringList{u"Savdo"_s, u"Chizmakor"_s, u"Hamkor"_s, u"Hamkor Baza*"_s};
    }

    void aRestoredSessionOpensInPlaceOfTheStartPage()
    {
        QFETCH(bool, homePage);
        QFETCH(bool, withLink);
        QFETCH(QStringList, tabs);
        SessionState session;
        // All three addresses share the host zarvona.test, which the naming rules would call
        // "Zarvona". Seeing the separate titles afterwards therefore shows that the saved ones
        // were used.
        for (const char* name : {"Savdo", "Chizmakor", "Hamkor"})
            session.tabs << SessionTab{QUrl(u"https://zarvona.test/"_s + QLatin1String(name)),
                                       QString::fromLatin1(name), QByteArray("history ") + name};
        session.currentIndex = 1;
        session.showingHomePage = homePage;
        DeepLinkSource source(withLink ? QStringList{u"https://hamkor.zarvona.test/deep"_s}
                                       : QStringList{});
        test::ScreenFixture f({1000, 700}, false,
                              [&](test::ScreenFixture&, BrowserScreen::Collaborators& parts) {
                                  parts.restoredSession = session;
                                  parts.deepLinks = &source;
                              });
        // A start page is set on purpose: if it opened besides the session, an extra tab would
        // show up in the list below.
        f.stored.startPage = u"savdo"_s;
        f.show();
        f.timers.advance(100ms);

        QStringList shown;
        for (int i = 0; i < f.model.tabs().size(); ++i)
            shown << f.model.tabs().at(i)->title()
                         + (i == f.model.currentIndex() ? u"*"_s : QString());
        QCOMPARE(shown, tabs);
        // A starting link takes the place of the home page, so the home page is expected back only
        // when no link came.
        QCOMPARE(f.screen->isShowingHomePage(), homePage && !withLink);
        QCOMPARE(f.model.tabs().at(1)->url(), QUrl(u"https://zarvona.test/Chizmakor"_s));
        // The third tab is not the current one, so this checks that background tabs get their
        // history back too.
        QCOMPARE(f.model.tabs().at(2)->restoredHistory(), QByteArray("history Hamkor"));
        QCOMPARE(f.messages.text(), BrowserScreen::restoredMessage);
    }

    void aFailureTakingTheStartingLinkIsSilent()
    {
        test::LogCapture log;
        const QString link = u"https://hamkor.zarvona.test/deep"_s;
        DeepLinkSource source({link});
        // The flag is shared because the factory below is a non-mutable lambda that may be copied:
        // through the pointer it can still write the flag, and its copies see the same value.
        auto failed = std::make_shared<bool>(false);
        test::ScreenFixture f(
            {1000, 700}, false,
            [&](test::ScreenFixture& fixture, BrowserScreen::Collaborators& parts) {
                parts.deepLinks = &source;
                const auto views = test::fakeTabViews(fixture.log, &fixture.made);
                parts.tabViews = [views, link, failed](WebViewModel& tab, QWidget* parent,
                                                       PageStart start) {
                    // The address is tested first, so other tabs leave the flag alone. For the
                    // link's tab std::exchange returns false the first time and sets the flag, so
                    // the factory throws once; from then on it returns true and the fake view is
                    // built.
                    if (tab.url() == QUrl(link) && !std::exchange(*failed, true))
                        throw StoreError("the link cannot be taken");
                    return views(tab, parent, start);
                };
            });
        f.stored.startPage = u"savdo"_s;
        f.show();
        // The failure must leave no log line, unlike the store errors above, which are logged once
        // each.
        QCOMPARE(log.lines(), QStringList());
        // Start-up goes on: the start page opens, and later links come.
        f.timers.advance(100ms);
        QVERIFY(f.made.contains(u"https://zarvona.test/"_s));
        // A second link has to open and become current, which shows that the earlier failure did
        // not stop the screen from listening.
        source.takeMessage(u"https://chizmakor.zarvona.test/later"_s);
        QCOMPARE(f.model.currentTab()->title(), u"Chizmakor"_s);
        QCOMPARE(log.lines(), QStringList());
    }

    // How macOS hands links to a running app.
    void linksArriveAsOpenEvents_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("taken");
        QTest::newRow("web address") << QUrl(u"https://hamkor.zarvona.test/x?y=1"_s) << true;
        // An open event can also carry a local file. That is not a link, so the source must not
        // announce it.
        QTest::newRow("a file") << QUrl::fromLocalFile(u"/tmp/hujjat.pdf"_s) << false;
        QTest::newRow("no address") << QUrl() << false;
    }

    void linksArriveAsOpenEvents()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, taken);
        DeepLinkSource source({});
        QSignalSpy arrived(&source, &DeepLinkSource::linkArrived);
        QFileOpenEvent event(url);
        // The event is sent to the application object and not to the source, so the source has to
        // be watching the application's events to see it.
        const bool handled = QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
        QCOMPARE(arrived.size(), taken ? 1 : 0);
        // The handled result is checked for taken links alone; for the other rows the test
        // requires just that no link was announced.
        if (taken) {
            QCOMPARE(arrived.at(0).at(0).toUrl(), url);
            QVERIFY(handled);
        }
    }

    void pageLinksOpenInNewTabsUpToTheLimit()
    {
        test::ScreenFixture f;
        f.screen->openLinkInNewTab(QUrl(QStringLiteral("https://chizma.zarvona.test/c")));
        QCOMPARE(openedTab(f), QStringLiteral("Chizmakor at https://chizma.zarvona.test/c"));
        // A foreign address is dropped without a new tab, so the count stays at one.
        f.screen->openLinkInNewTab(QUrl(QStringLiteral("https://foreign.example/")));
        QCOMPARE(f.model.tabs().size(), 1);
        // One tab is open already, so adding maxTabs - 1 more brings the model exactly to its
        // limit.
        f.openTabs(BrowserModel::maxTabs - 1);
        const WebViewModel* current = f.model.currentTab();
        f.screen->openLinkInNewTab(QUrl(QStringLiteral("https://hamkor.zarvona.test/21")));
        QCOMPARE(f.model.tabs().size(), BrowserModel::maxTabs);
        QCOMPARE(f.model.currentTab(), current);
        // The refused link's host would have given the name "Hamkor Baza". The unchanged title
        // shows that the current tab was not reused for it.
        QCOMPARE(current->title(), QStringLiteral("S18")); // not renamed either
        QCOMPARE(f.messages.text(), BrowserScreen::tabLimitMessage);
    }

    void laterLaunchesSendTheirLinkOrAskForTheWindow()
    {
        // The results are the texts that takeMessage() accepts in the running app: one link, or
        // "raise". The space makes this address invalid, so the launch just asks for the window.
        QCOMPARE(DeepLinkSource::messageFor({QStringLiteral("https://zarvona.test/a b")}),
                 QStringLiteral("raise")); // not a strict address
        // Leading options are passed over, and the link is sent on unchanged with its query.
        QCOMPARE(DeepLinkSource::messageFor(
                     {QStringLiteral("-x"), QStringLiteral("https://hamkor.zarvona.test/q?a=1")}),
                 QStringLiteral("https://hamkor.zarvona.test/q?a=1"));
        QCOMPARE(DeepLinkSource::messageFor({}), QStringLiteral("raise"));
    }
};

// The screen is made of widgets, so a full QApplication is needed. The .moc file is included after
// the class because a Q_OBJECT class defined in a .cpp file needs its generated code compiled in
// the same unit.
ZV_TEST_MAIN(TestStartupTasks, QApplication)
#include "tst_startup_tasks.moc"
