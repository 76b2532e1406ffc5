#include "screen_fixture.h"
#include "test_environment.h"

#include "models/service_catalog.h"
#include "screens/browser/browser_controls.h"
#include "screens/browser/services_menu.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QPointer>

using namespace zv;
using namespace Qt::StringLiterals;

namespace {

// The menu as text: labels in order, "—" for a divider, "!" after a red entry.
QStringList describe(const QList<MenuEntry>& entries)
{
    QStringList lines;
    for (const MenuEntry& entry : entries)
        lines << (entry.isDivider()
                      ? QStringLiteral("—")
                      : entry.label + (entry.danger ? QStringLiteral("!") : QString()));
    return lines;
}

} // namespace

class TestServicesMenu : public QObject {
    Q_OBJECT

private:
    // Clicks the button as a user would and then looks the menu up by its object name. This works
    // because opening the menu does not block: click() returns while the menu is still open.
    static ServicesMenu* openMenu(test::ScreenFixture& f)
    {
        f.find<QAbstractButton>(QStringLiteral("menuButton"))->click();
        return f.find<ServicesMenu>(QStringLiteral("servicesMenu"));
    }

    static void choose(ServicesMenu* menu, const QString& label)
    {
        const auto actions = menu->actions();
        for (QAction* action : actions) {
            if (action->text() == label) {
                // trigger() runs the entry's action but does not close the menu as a real click
                // does, so close() has to follow. The events processed after that let queued work
                // finish before the caller looks at the results.
                action->trigger();
                menu->close();
                QApplication::processEvents();
                return;
            }
        }
        // QFAIL() records the failure and returns from this helper only; the calling test goes on
        // to its own checks.
        QFAIL(qPrintable(QStringLiteral("no entry ") + label));
    }

private slots:
    void everyWayOfChoosingClosesTheMenu_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("mouse") << "mouse";
        QTest::newRow("keyboard") << "keyboard";
        QTest::newRow("screen reader") << "accessibility";
    }

    void everyWayOfChoosingClosesTheMenu()
    {
        QFETCH(QString, way);
        test::ScreenFixture f;
        f.openTabs(1);
        ServicesMenu* menu = openMenu(f);
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        const QPointer<ServicesMenu> alive(menu);
        QAction* reload = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == u"Yangilash"_s)
                reload = action;
        }
        QVERIFY(reload);
        if (way == QLatin1String("mouse")) {
            // As a hand does: the pointer travels to the entry, then clicks. (Qt 6.8's
            // menu closes without a choice on a click the pointer never travelled to.)
            const QPoint entry = menu->actionGeometry(reload).center();
            for (int step = 8; step >= 0; --step)
                QTest::mouseMove(menu, entry - QPoint(step * 4, 0));
            QTest::mouseClick(menu, Qt::LeftButton, {}, entry);
        } else if (way == QLatin1String("keyboard")) {
            menu->setActiveAction(reload);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QAccessibleInterface* menuItem = nullptr;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(menu);
            for (int i = 0; i < accessible->childCount(); ++i) {
                if (accessible->child(i)->text(QAccessible::Name) == u"Yangilash"_s)
                    menuItem = accessible->child(i);
            }
            QVERIFY(menuItem && menuItem->actionInterface());
            menuItem->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        QTRY_VERIFY(!alive || !alive->isVisible());
        // The choice was made once, and nothing else happened.
        QTRY_COMPARE(f.log, QStringList{u"reload https://zarvona.test/0"_s});
        QVERIFY(!f.screen->isShowingHomePage());
    }

    void entries_data()
    {
        QTest::addColumn<bool>("testMode");
        QTest::addColumn<bool>("adminUnlocked");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("production")
            << false << false
            << QStringList{u"Bosh sahifa"_s, u"—"_s,       u"Savdo"_s,     u"Chizmakor"_s,
                           u"Hamkor Baza"_s, u"—"_s,       u"Yangilash"_s, u"Sozlamalar"_s,
                           u"—"_s,           u"Chiqish!"_s};
        // Unlocking alone changes nothing: the lines are those of the row above.
        QTest::newRow("production, unlocked: no Admin")
            << false << true
            << QStringList{u"Bosh sahifa"_s, u"—"_s,       u"Savdo"_s,     u"Chizmakor"_s,
                           u"Hamkor Baza"_s, u"—"_s,       u"Yangilash"_s, u"Sozlamalar"_s,
                           u"—"_s,           u"Chiqish!"_s};
        // Test mode adds Fazo Sahna between Savdo and Chizmakor, as in currentServices(true).
        QTest::newRow("test, locked")
            << true << false
            << QStringList{u"Bosh sahifa"_s, u"—"_s,           u"Savdo"_s,   u"Fazo Sahna"_s,
                           u"Chizmakor"_s,   u"Hamkor Baza"_s, u"—"_s,       u"Yangilash"_s,
                           u"Sozlamalar"_s,  u"—"_s,           u"Chiqish!"_s};
        // Admin needs both flags. It comes last among the services and is marked red like the exit
        // entry.
        QTest::newRow("test, unlocked")
            << true << true
            << QStringList{u"Bosh sahifa"_s, u"—"_s,           u"Savdo"_s,  u"Fazo Sahna"_s,
                           u"Chizmakor"_s,   u"Hamkor Baza"_s, u"Admin!"_s, u"—"_s,
                           u"Yangilash"_s,   u"Sozlamalar"_s,  u"—"_s,      u"Chiqish!"_s};
    }

    void entries()
    {
        QFETCH(bool, testMode);
        QFETCH(bool, adminUnlocked);
        QFETCH(QStringList, lines);
        QCOMPARE(describe(servicesMenuEntries(testMode, adminUnlocked)), lines);

        // The menu on screen shows the same, 48 pixels an entry, red where marked.
        test::ScreenFixture f;
        // The flags are set before the button is clicked, so that the menu opens in the state
        // under test.
        f.flags.setTestMode(testMode);
        f.flags.setAdminUnlocked(adminUnlocked);
        ServicesMenu* menu = openMenu(f);
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QStringList shown;
        // The same notation as in describe(), but read back from the actions. Red is a property of
        // the action and not part of its text, so the "!" is added only here.
        for (QAction* action : menu->actions())
            shown << (action->isSeparator()
                          ? QStringLiteral("—")
                          : action->text()
                                + (action->property(ServicesMenu::dangerProperty).toBool()
                                       ? u"!"_s
                                       : QString()));
        QCOMPARE(shown, lines);
        // The exit entry is last in each of the four lists, which makes it a handy one to measure.
        QAction* exit = menu->actions().constLast();
        QCOMPARE(menu->actionGeometry(exit).height(), ServicesMenu::entryHeight);
        menu->close();
    }

    void menuHangsFromTheButtonInsideTheWindow()
    {
        test::ScreenFixture f({780, 560}); // within the test screen
        ServicesMenu* menu = openMenu(f);
        QTRY_VERIFY(menu->isVisible());
        QWidget* button = f.find(QStringLiteral("menuButton"));
        // With the full width and height this is the point just past the button's last pixel, at
        // its lower right.
        const QPoint corner = button->mapToGlobal(QPoint(button->width(), button->height()));
        // QRect::topRight() is the last pixel inside the rectangle, at left + width - 1, hence the
        // one added. The menu's right edge lines up with the button's, and its top touches the
        // button's bottom.
        QCOMPARE(menu->geometry().topRight() + QPoint(1, 0), corner);
        menu->close();

        const QRect window(0, 0, 800, 600);
        // The point is where the menu's top right corner should go: 790 - 200 gives 590, and 40
        // stays.
        QCOMPARE(ServicesMenu::placement({790, 40}, {200, 400}, window), QPoint(590, 40));
        // Here 100 - 200 would be -100, left of the window, so the menu moves to 0.
        QCOMPARE(ServicesMenu::placement({100, 40}, {200, 400}, window), QPoint(0, 40));
        // From 500 a menu 400 high would reach 900, so it moves up to 600 - 400 = 200.
        QCOMPARE(ServicesMenu::placement({790, 500}, {200, 400}, window), QPoint(590, 200));
    }

    // Each service entry carries its catalog entry, so the tab it opens has the
    // service's address and name with no lookup.
    void serviceEntriesCarryTheirService()
    {
        // The administrator is unlocked in both rounds, but only test mode may show the entry.
        for (const bool testMode : {false, true}) {
            QList<ServiceEntry> services;
            for (const MenuEntry& entry : servicesMenuEntries(testMode, true)) {
                if (entry.action == MenuEntry::Action::OpenService) {
                    QCOMPARE(entry.label, entry.service.name);
                    services << entry.service;
                }
            }
            // Admin is expected among the entries that open a service, so it takes the same path
            // to a new tab as the others.
            QList<ServiceEntry> expected = currentServices(testMode);
            if (testMode)
                expected << adminService();
            QCOMPARE(services, expected);
        }
    }

    // Each entry and what choosing it did, with one tab open in test mode with the
    // administrator unlocked: the new tab's name and address, if any, and what else
    // happened.
    void choices_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("newTab");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("home");
        QTest::addColumn<QStringList>("engine");
        QTest::addColumn<bool>("settings");
        QTest::addColumn<bool>("exitDialog");
        const QStringList none;
        QTest::newRow("Bosh sahifa")
            << "Bosh sahifa" << QString() << QString() << true << none << false << false;
        QTest::newRow("a service")
            << "Fazo Sahna"
            << "Fazo Sahna" << testServices().at(1).url << false << none << false << false;
        QTest::newRow("Admin") << "Admin"
                               << "Admin" << adminService().url << false << none << false << false;
        QTest::newRow("Yangilash")
            << "Yangilash" << QString() << QString() << false
            << QStringList{u"reload https://zarvona.test/0"_s} << false << false;
        QTest::newRow("Sozlamalar")
            << "Sozlamalar" << QString() << QString() << false << none << true << false;
        QTest::newRow("Chiqish") << "Chiqish" << QString() << QString() << false << none << false
                                 << true;
        // An empty entry means that the menu is closed without a choice. Nothing may happen then,
        // so each of the other columns is at rest.
        QTest::newRow("dismissed")
            << "" << QString() << QString() << false << none << false << false;
    }

    void choices()
    {
        QFETCH(QString, entry);
        QFETCH(QString, newTab);
        QFETCH(QString, address);
        QFETCH(bool, home);
        QFETCH(QStringList, engine);
        QFETCH(bool, settings);
        QFETCH(bool, exitDialog);
        test::ScreenFixture f;
        f.flags.setTestMode(true);
        f.flags.setAdminUnlocked(true);
        f.openTabs(1);
        // The spy has to exist before anything is chosen, since it records only signals sent after
        // it was made.
        QSignalSpy settingsAsked(f.screen, &BrowserScreen::settingsRequested);
        ServicesMenu* menu = openMenu(f);
        if (entry.isEmpty()) {
            menu->close();
            QApplication::processEvents();
        } else {
            choose(menu, entry);
        }

        // openTabs(1) left one tab. A service adds a second and makes it the current one, which
        // the two checks below rely on.
        QCOMPARE(f.model.tabs().size(), newTab.isEmpty() ? 1 : 2);
        if (!newTab.isEmpty()) {
            QCOMPARE(f.model.currentTab()->title(), newTab);
            QCOMPARE(f.model.currentTab()->url(), QUrl(address));
        }
        QCOMPARE(f.screen->isShowingHomePage(), home);
        // The whole log is compared, so a choice that should leave the engine alone fails here if
        // it caused even one call.
        QCOMPARE(f.log, engine);
        QCOMPARE(!settingsAsked.isEmpty(), settings);
        // Compared in both directions: the dialog must be there after the exit entry and must be
        // missing after the others.
        QCOMPARE(f.find<QDialog>(QStringLiteral("exitDialog")) != nullptr, exitDialog);
        QCOMPARE(f.exits, 0); // leaving needs the dialog's "Ha, chiqish"
    }

    void aMenuButtonOffScreenOpensNothing()
    {
        test::ScreenFixture f;
        f.find(QStringLiteral("menuButton"))->hide();
        // The menu is asked for directly and not through a click, so it is this call itself that
        // has to notice that the button is hidden.
        f.screen->controls().showServicesPopupMenu();
        QVERIFY(!f.find(QStringLiteral("servicesMenu")));
    }
};

ZV_TEST_MAIN(TestServicesMenu, QApplication)
#include "tst_services_menu.moc"
