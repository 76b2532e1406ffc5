#include "manual_timers.h"
#include "session_states.h"
#include "test_environment.h"

#include "app/notification_clicks.h"
#include "app/zv_browser_app.h"
#include "models/browser_model.h"
#include "models/service_catalog.h"
#include "models/service_flags.h"
#include "models/theme_model.h"
#include "platform/deep_link_source.h"
#include "platform/system_appearance.h"
#include "screens/browser/browser_screen.h"
#include "screens/browser/home_page.h"
#include "screens/browser/service_grid.h"
#include "screens/settings/settings_screen.h"
#include "services/settings_service.h"
#include "utils/theme.h"
#include "views/controls/message_bar.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>

using namespace zv;

namespace {

// Needs no Q_OBJECT, since it declares no signals or slots of its own and emits the inherited
// changed().
class FakeAppearance final : public SystemAppearance {
public:
    bool isDark() const override { return dark; }
    void switchTo(bool isDarkNow)
    {
        // Stored before the signal goes out, because a listener that answers changed() by asking
        // isDark() would otherwise read the old value. The signal is sent even if the value stays
        // the same.
        dark = isDarkNow;
        emit changed();
    }
    // Public so that a test can set the starting state without emitting changed().
    bool dark = false;
};

QColor appliedWindowColor()
{
    return QApplication::palette().color(QPalette::Window);
}

const QColor lightWindow = AppTheme::lightTheme().surface;
const QColor darkWindow = AppTheme::darkTheme().surface;

} // namespace

class TestZVBrowserApp : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init() before every data row too, so a theme or flag stored by one row cannot
    // decide the next.
    void init() { zv::test::clearPreferences(); }

    void storedModeSelectsTheTheme_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<bool>("dark");
        // Where the system must not matter, systemDark is the opposite of the expected result, so
        // following it by mistake fails the row. A null string means that nothing is written to
        // the settings at all.
        QTest::newRow("nothing stored") << QString() << true << false;
        QTest::newRow("light") << QStringLiteral("light") << true << false;
        QTest::newRow("dark") << QStringLiteral("dark") << false << true;
        QTest::newRow("system, dark") << QStringLiteral("system") << true << true;
        QTest::newRow("system, light") << QStringLiteral("system") << false << false;
        // The stored word is matched with its case: "Dark" is not a known mode and gives light,
        // even with a dark system.
        QTest::newRow("Dark is light") << QStringLiteral("Dark") << true << false;
    }

    void storedModeSelectsTheTheme()
    {
        QFETCH(QString, stored);
        QFETCH(bool, systemDark);
        QFETCH(bool, dark);
        if (!stored.isNull())
            QSettings().setValue(QStringLiteral("theme"), stored);
        ThemeModel theme;
        theme.load();
        FakeAppearance appearance;
        // Set before the root is built, because the theme is checked straight after construction,
        // with no signal and no event loop in between.
        appearance.dark = systemDark;
        ZVBrowserApp root(theme, appearance);
        QCOMPARE(root.isDarkThemeApplied(), dark);
        QCOMPARE(appliedWindowColor(), dark ? darkWindow : lightWindow);
    }

    void systemModeFollowsTheAppearanceLive()
    {
        ThemeModel theme;
        theme.setTheme(QStringLiteral("system"));
        FakeAppearance appearance;
        ZVBrowserApp root(theme, appearance);
        QVERIFY(!root.isDarkThemeApplied());
        appearance.switchTo(true);
        QVERIFY(root.isDarkThemeApplied());
        QCOMPARE(appliedWindowColor(), darkWindow);

        // A fixed mode ignores the appearance.
        theme.setTheme(QStringLiteral("light"));
        QVERIFY(!root.isDarkThemeApplied());
        // The appearance has been dark since the first switchTo(true), so this sends changed()
        // without a new value: the signal alone must not bring the dark theme back.
        appearance.switchTo(true);
        QVERIFY(!root.isDarkThemeApplied());
    }

    // The settings page over the browser screen, and what its result codes do.
    void settingsHandOff_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<int>("cards");
        QTest::addColumn<bool>("adminCard");
        // The titles of the two tabs that the test opens, in that order; the comparison depends on
        // the order.
        const QStringList kept{QStringLiteral("Savdo"), QStringLiteral("Chizmakor")};
        QTest::newRow("back control: tabs kept") << "back" << kept << 4 << true;
        QTest::newRow("locked, then back: the administrator card goes")
            << "lock" << kept << 4 << false;
        QTest::newRow("administrator entry")
            << "admin" << (kept + QStringList{QStringLiteral("Admin")}) << 4 << true;
        // "switch" has no branch of its own in the test and falls to its last else, which toggles
        // test mode.
        QTest::newRow("test mode off: every tab closes") << "switch" << QStringList() << 3 << false;
    }

    void settingsHandOff()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, tabs);
        QFETCH(int, cards);
        QFETCH(bool, adminCard);
        // Settings and flags are stored before the root is built, so that it starts in test mode,
        // unlocked and with the home page as its start page.
        BrowserSettings stored = SettingsService::defaults();
        stored.startPage = QStringLiteral("home");
        SettingsService::save(stored);
        SettingsService::setTestMode(true);
        SettingsService::setAdminUnlocked(true);
        ThemeModel theme;
        FakeAppearance appearance;
        ZVBrowserApp root(theme, appearance);
        root.resize(1000, 800);
        root.show();
        BrowserScreen& screen = root.browserScreen();
        screen.openService(testServices().at(0).url, QStringLiteral("Savdo"));
        screen.openService(testServices().at(2).url, QStringLiteral("Chizmakor"));

        screen.openSettings();
        auto* page = root.findChild<SettingsScreen*>();
        QVERIFY(page && page->isVisible());
        QVERIFY(!screen.isVisible());
        // These waits run the event loop, so the unlocked state may arrive late; acting before it
        // does would exercise a page that is still locked.
        QTRY_VERIFY(root.findChild<QWidget*>(QStringLiteral("adminStatusRow")));
        QTRY_VERIFY(root.serviceFlags().isAdminUnlocked());
        // Just the first two actions call leave(). The administrator row and the test mode switch
        // have to close the page themselves, or the wait below times out.
        if (action == QLatin1String("back")) {
            page->leave();
        } else if (action == QLatin1String("lock")) {
            page->lockAdmin();
            page->leave();
        } else if (action == QLatin1String("admin")) {
            QTest::mouseClick(root.findChild<QWidget*>(QStringLiteral("adminEntryRow")),
                              Qt::LeftButton);
        } else {
            page->toggleTestMode();
        }
        // Waits until the page object is gone, not merely hidden, so page must not be used from
        // here on.
        QTRY_VERIFY(!root.findChild<SettingsScreen*>());
        QVERIFY(screen.isVisible());
        QStringList names;
        for (const WebViewModel* tab : root.browserModel().tabs())
            names << tab->title();
        QCOMPARE(names, tabs);
        if (action == QLatin1String("admin"))
            QCOMPARE(root.browserModel().currentTab()->url(), QUrl(adminService().url));
        // The home page is expected exactly when no tab is left, which is the "switch" row.
        QCOMPARE(screen.isShowingHomePage(), tabs.isEmpty());
        auto* home = root.findChild<HomePage*>();
        QCOMPARE(home->grid()->cards().size(), cards);
        // isVisibleTo() tells whether the card would show if the home page did. isVisible() would
        // be false in the rows where a tab covers the home page.
        QCOMPARE(home->findChild<QWidget*>(QStringLiteral("adminCard"))->isVisibleTo(home),
                 adminCard);
    }

    // A notification clicked, or a link handed over, while the settings page is
    // open: the page closes as Escape closes it, and the tab shows. A call that
    // shows no tab leaves the page open.
    void theSystemsCallClosesSettings_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown"); // empty: the settings page stays
        const auto originOf = [](const QString& address) {
            return QUrl(address).adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString();
        };
        const QString savdo = testServices().at(0).url;
        const QString chizmakor = testServices().at(2).url; // the tab in front
        const QString link = QStringLiteral("https://hamkor.zarvona.test/a?b=1");
        QTest::newRow("a notification of a tab behind")
            << "notification" << originOf(savdo) << savdo;
        QTest::newRow("a notification of the tab in front")
            << "notification" << originOf(chizmakor) << chizmakor;
        QTest::newRow("a notification of an origin with no tab")
            << "notification" << originOf(link) << QStringLiteral("https://hamkor.zarvona.test/");
        QTest::newRow("a link handed over") << "link" << link << link;
        QTest::newRow("a foreign link handed over")
            << "link" << QStringLiteral("https://foreign.example/") << QString();
        QTest::newRow("a page's link to a new tab") << "page" << link << QString();
    }

    void theSystemsCallClosesSettings()
    {
        QFETCH(QString, call);
        QFETCH(QString, address);
        QFETCH(QString, shown);
        ThemeModel theme;
        FakeAppearance appearance;
        DeepLinkSource links({});
        ZVBrowserApp::Collaborators collaborators;
        collaborators.deepLinks = &links;
        ZVBrowserApp root(theme, appearance, std::move(collaborators));
        root.resize(1000, 800);
        root.show();
        BrowserScreen& screen = root.browserScreen();
        screen.openService(testServices().at(0).url, QStringLiteral("Savdo"));
        screen.openService(testServices().at(2).url, QStringLiteral("Chizmakor"));
        screen.openSettings();
        auto* page = root.findChild<SettingsScreen*>();
        QVERIFY(page && page->isVisible());
        QSignalSpy finished(page, &SettingsScreen::finished);

        if (call == QLatin1String("notification"))
            showNotificationOrigin(screen, root.browserModel(), QUrl(address));
        else if (call == QLatin1String("link"))
            links.takeMessage(address);
        else
            screen.openLinkInNewTab(QUrl(address));

        if (shown.isEmpty()) {
            QVERIFY(finished.isEmpty());
            QVERIFY(page->isVisible());
            return;
        }
        // Escape's way out: no result, the page gone, the browser screen back.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<SettingsResult>(), SettingsResult::None);
        QTRY_VERIFY(!root.findChild<SettingsScreen*>());
        QVERIFY(screen.isVisible());
        const WebViewModel* tab = screen.shownTab();
        QVERIFY(tab && tab->url());
        QCOMPARE(tab->url()->toString(), shown);
    }

    // What the start tells of the tabs of the last run, once, when the window
    // first shows.
    void theStartSaysWhatBecameOfTheLastTabs_data()
    {
        QTest::addColumn<bool>("restored");
        QTest::addColumn<bool>("withheld");
        QTest::addColumn<QString>("message"); // none: nothing said
        QTest::newRow("nothing to reopen") << false << false << QString();
        QTest::newRow("reopened") << true << false << BrowserScreen::restoredMessage;
        QTest::newRow("not reopened: the app stopped while reopening them")
            << false << true
            << QStringLiteral("Oldingi tablar tiklanmadi: dastur ularni ochganda to'xtagan edi");
    }

    void theStartSaysWhatBecameOfTheLastTabs()
    {
        QFETCH(bool, restored);
        QFETCH(bool, withheld);
        QFETCH(QString, message);
        ThemeModel theme;
        FakeAppearance appearance;
        // Lent to the root by pointer, so it is declared first and outlives it.
        test::ManualTimers timers;
        ZVBrowserApp::Collaborators collaborators;
        collaborators.timers = &timers;
        if (restored)
            collaborators.restoredSession = test::platformTabs(2);
        collaborators.restoreWithheld = withheld;
        ZVBrowserApp root(theme, appearance, std::move(collaborators));
        // A spy records only what is emitted after it is connected, so it has to be in place
        // before show().
        QSignalSpy shown(&root.messageBar(), &MessageBar::messageShown);
        QVERIFY(shown.isEmpty()); // nothing before the window shows
        root.resize(1000, 800);
        root.show();
        // Shown again later, or the start page opened: nothing more is said.
        root.hide();
        root.show();
        // Moves the manual clock instead of sleeping, so that delayed work gets its turn after
        // both shows.
        timers.advance(std::chrono::seconds(1));
        QStringList said;
        for (const QList<QVariant>& arguments : std::as_const(shown))
            said << arguments.at(0).toString();
        // Comparing whole lists catches a repeated message as well as a missing one: said twice,
        // the list has two entries and fails.
        QCOMPARE(said, message.isNull() ? QStringList() : QStringList{message});
        if (!message.isNull())
            QCOMPARE(root.messageBar().duration(), std::chrono::milliseconds(4000));
    }

    void rootProvidesOneModelToTheScreen()
    {
        ThemeModel theme;
        FakeAppearance appearance;
        ZVBrowserApp root(theme, appearance);
        QCOMPARE(root.windowTitle(), QStringLiteral("Zarvona Uz"));
        // Compares addresses, so a copy of the model with equal contents would fail.
        QCOMPARE(&root.themeModel(), &theme);
        root.browserScreen().openService(QStringLiteral("https://zarvona.test/"),
                                         QStringLiteral("Savdo"));
        // The tab was opened through the screen and is counted in the root's model, which shows
        // that both work on the same one.
        QCOMPARE(root.browserModel().tabs().size(), 1);
    }
};

ZV_TEST_MAIN(TestZVBrowserApp, QApplication)
#include "tst_zv_browser_app.moc"
