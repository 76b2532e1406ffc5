#include "settings_fixture.h"
#include "test_environment.h"
#include "window_activation.h"

#include "platform/preference_store.h"
#include "screens/settings/accent_palette.h"
#include "screens/settings/start_page_picker.h"
#include "services/permission_store.h"
#include "services/settings_service.h"
#include "views/controls/confirm_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace zv;
using namespace Qt::StringLiterals;

namespace {

// Gives the marked circles as hex texts in palette order. A list rather than a single value lets a
// test see that none is marked, or more than one.
QStringList selectedCircles(const test::SettingsFixture& f)
{
    QStringList selected;
    for (ColorCircle* circle : f.find<AccentPalette>(u"accentPalette"_s)->circles()) {
        if (circle->isSelected())
            selected << ThemeModel::hexFromColor(circle->color());
    }
    return selected;
}

// The picker's options as "name" with "*" after the marked one.
QStringList pickerOptions(test::SettingsFixture& f)
{
    f.page->showStartPagePicker();
    auto* picker = f.find<StartPagePicker>(u"startPagePicker"_s);
    QStringList options;
    for (ListRow* row : picker->findChildren<ListRow*>()) {
        // The mark is read from the accessible description, so these tests also hold the page to
        // telling screen readers which option is chosen.
        options << row->title()
                       + (row->accessibleDescription() == QLatin1String("Tanlangan") ? u"*"_s
                                                                                     : QString());
    }
    // Closes the picker without choosing, so that reading the options leaves the start page as it
    // was.
    picker->reject();
    return options;
}

} // namespace

class TestSettingsScreen : public QObject {
    Q_OBJECT

private slots:
    // Without stored values test mode is off, so tests that need it must switch it on before
    // building their fixture.
    void init() { test::clearPreferences(); }

    void anEmptyStore()
    {
        test::SettingsFixture f;
        QVERIFY(f.loaded());
        QCOMPARE(f.find<QLabel>(u"settingsTitle"_s)->text(), u"Sozlamalar"_s);
        QCOMPARE(f.row(u"startPageRow"_s)->subtitle(), u"Savdo"_s);
        QCOMPARE(selectedCircles(f), QStringList{u"#F5E6A3"_s});
        QCOMPARE(f.find<QComboBox>(u"themeChoice"_s)->currentText(), u"Yorug'"_s);
        QVERIFY(!f.shows(u"testBanner"_s));
        QVERIFY(!f.shows(u"adminStatusRow"_s));
        QVERIFY(!f.shows(u"adminEntryRow"_s));
        QCOMPARE(f.row(u"versionRow"_s)->subtitle(), u"Versiya 1.0.0"_s);
        // The asterisk is added by the helper above: with nothing stored, "Savdo" is the marked
        // option, matching the row's subtitle.
        QCOMPARE(pickerOptions(f),
                 (QStringList{u"Bosh sahifa"_s, u"Savdo*"_s, u"Chizmakor"_s, u"Hamkor Baza"_s}));
        // The title bar wears the accent colour.
        QCOMPARE(f.find(u"settingsTitleBar"_s)->palette().color(QPalette::Window),
                 QColor::fromRgba(0xFFF5E6A3));
    }

    void testMode()
    {
        SettingsService::setTestMode(true);
        test::SettingsFixture f;
        QVERIFY(f.loaded());
        // The title may change only after the load has finished, so it is waited for; the checks
        // that follow rely on that.
        QTRY_COMPARE(f.find<QLabel>(u"settingsTitle"_s)->text(), u"Sozlamalar (TEST)"_s);
        QVERIFY(f.shows(u"testBanner"_s));
        QCOMPARE(f.row(u"versionRow"_s)->subtitle(), u"Versiya 1.0.0 (TEST)"_s);
        // The banner first; the administrator section between cache and "Ilova haqida".
        const auto y = [&](const QString& name) {
            // The widgets may have different parents, so their positions are brought into the
            // window's coordinates before being compared.
            return f.find(name)->mapTo(&f.window, QPoint(0, 0)).y();
        };
        QVERIFY(y(u"testBanner"_s) < y(u"startPageRow"_s));
        QVERIFY(y(u"cacheRow"_s) < y(u"adminStatusRow"_s));
        QVERIFY(y(u"adminStatusRow"_s) < y(u"versionRow"_s));
        QCOMPARE(f.row(u"adminStatusRow"_s)->title(), u"Admin yopiq"_s);
        QCOMPARE(f.row(u"adminStatusRow"_s)->subtitle(), u"Parol bilan ochish"_s);
        QVERIFY(f.shows(u"unlockAdminButton"_s));
        QVERIFY(!f.shows(u"adminEntryRow"_s));
        // Test mode adds one option to the four offered in production.
        QCOMPARE(pickerOptions(f).size(), 5);
    }

    // The fourth combination, with both flags off, is what the test of an empty store sees.
    void administratorEntryNeedsBothFlags_data()
    {
        QTest::addColumn<bool>("testMode");
        QTest::addColumn<bool>("unlocked");
        QTest::newRow("test mode, unlocked") << true << true;
        QTest::newRow("test mode, locked") << true << false;
        QTest::newRow("production, unlocked") << false << true;
    }

    void administratorEntryNeedsBothFlags()
    {
        QFETCH(bool, testMode);
        QFETCH(bool, unlocked);
        SettingsService::setTestMode(testMode);
        SettingsService::setAdminUnlocked(unlocked);
        test::SettingsFixture f;
        QVERIFY(f.loaded());
        // Lets waiting events run first. Without this a row that is expected to be hidden could
        // pass merely because it had not been shown yet.
        QTest::qWait(0);
        QCOMPARE(f.shows(u"adminStatusRow"_s), testMode);
        QCOMPARE(f.shows(u"adminEntryRow"_s), testMode && unlocked);
        // Only in the row with both flags on is there an entry to click, and clicking it must give
        // the result that opens the administrator page.
        if (testMode && unlocked) {
            QCOMPARE(f.row(u"adminStatusRow"_s)->title(), u"Admin ochiq"_s);
            QVERIFY(f.shows(u"lockAdminButton"_s));
            QTest::mouseClick(f.row(u"adminEntryRow"_s), Qt::LeftButton);
            QCOMPARE(f.result, u"open_admin"_s);
        }
    }

    // A name for the row and a mark in the picker are separate things. Some stored ids have a name
    // but match no option, so nothing is marked. An unknown id gets the home page's name, again
    // without marking that option.
    void startPageNames_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("options");
        const QString home = u"Bosh sahifa"_s;
        QTest::newRow("home") << "home" << home
                              << QStringList{u"Bosh sahifa*"_s, u"Savdo"_s, u"Chizmakor"_s,
                                             u"Hamkor Baza"_s};
        QTest::newRow("chizmakor")
            << "chizmakor"
            << "Chizmakor" << QStringList{home, u"Savdo"_s, u"Chizmakor*"_s, u"Hamkor Baza"_s};
        QTest::newRow("hamkor") << "hamkor"
                                << "Hamkor Baza"
                                << QStringList{home, u"Savdo"_s, u"Chizmakor"_s, u"Hamkor Baza*"_s};
        QTest::newRow("hamkor_baza: a name but no mark")
            << "hamkor_baza"
            << "Hamkor Baza" << QStringList{home, u"Savdo"_s, u"Chizmakor"_s, u"Hamkor Baza"_s};
        QTest::newRow("fazo_sahna")
            << "fazo_sahna"
            << "Fazo Sahna" << QStringList{home, u"Savdo"_s, u"Chizmakor"_s, u"Hamkor Baza"_s};
        QTest::newRow("admin: a name but no option")
            << "admin"
            << "Admin" << QStringList{home, u"Savdo"_s, u"Chizmakor"_s, u"Hamkor Baza"_s};
        QTest::newRow("unknown id")
            << "boshqa" << home << QStringList{home, u"Savdo"_s, u"Chizmakor"_s, u"Hamkor Baza"_s};
        // Ids are compared exactly: "Savdo" is not "savdo", so it is treated like any unknown id.
        QTest::newRow("case counts")
            << "Savdo" << home << QStringList{home, u"Savdo"_s, u"Chizmakor"_s, u"Hamkor Baza"_s};
    }

    void startPageNames()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QStringList, options);
        // The name is checked on the function itself and again on the loaded page below, so a
        // failure shows which of the two went wrong.
        QCOMPARE(SettingsScreen::startPageName(stored), shown);
        // Written straight into the store, past the settings service, so that ids the page would
        // never save can be tried.
        PreferenceStore().setText(u"start_page"_s, stored);
        test::SettingsFixture f;
        QVERIFY(f.loaded());
        QCOMPARE(f.row(u"startPageRow"_s)->subtitle(), shown);
        QCOMPARE(pickerOptions(f), options);
    }

    void aPickedStartPageIsStoredOnlyBySaving()
    {
        {
            test::SettingsFixture f;
            QVERIFY(f.loaded());
            f.page->showStartPagePicker();
            QTest::mouseClick(f.find(u"startOption_hamkor"_s), Qt::LeftButton);
            // The row follows the pick at once, although nothing is stored yet.
            QCOMPARE(f.row(u"startPageRow"_s)->subtitle(), u"Hamkor Baza"_s);
            QVERIFY(!f.find(u"startPagePicker"_s) || !f.shows(u"startPagePicker"_s));
            // Leaves the page without saving. The store is read only after the fixture is gone, so
            // a write made while closing would be noticed as well.
            QTest::keyClick(f.page, Qt::Key_Escape);
            QCOMPARE(f.result, u"none"_s);
        }
        // Still the default, since the pick of "hamkor" was dropped with the page.
        QCOMPARE(SettingsService::load().startPage, u"savdo"_s);

        test::SettingsFixture f;
        QVERIFY(f.loaded());
        f.page->showStartPagePicker();
        QTest::mouseClick(f.find(u"startOption_chizmakor"_s), Qt::LeftButton);
        f.find<QPushButton>(u"saveButton"_s)->click();
        QCOMPARE(SettingsService::load().startPage, u"chizmakor"_s);
        QCOMPARE(f.messages.text(), u"Sozlamalar saqlandi"_s);
        QCOMPARE(f.result, u"open"_s); // the page stays
    }

    void aClickBesideThePickerChangesNothing()
    {
        test::SettingsFixture f;
        QVERIFY(f.loaded());
        f.page->showStartPagePicker();
        auto* picker = f.find<StartPagePicker>(u"startPagePicker"_s);
        QTRY_VERIFY(picker->isVisible());
        // The click goes to the picker widget itself, near its corner and beside the options.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(10, 10));
        // The picker may be hidden or already deleted. The lookup comes first so that the old
        // pointer is used only while a picker can still be found.
        QTRY_VERIFY(!f.find(u"startPagePicker"_s) || !picker->isVisible());
        QCOMPARE(f.row(u"startPageRow"_s)->subtitle(), u"Savdo"_s);
    }

    void thePaletteSetsTheAccentColour()
    {
        test::SettingsFixture f;
        QVERIFY(f.loaded());
        QTest::mouseClick(f.find(u"color_9C27B0"_s), Qt::LeftButton);
        QCOMPARE(f.theme.themeColorHex(), u"#9C27B0"_s);
        // Unlike the start page, the colour is in the store right after the click, with no press
        // of the save button.
        QCOMPARE(PreferenceStore().text(u"theme_color"_s), std::optional<QString>(u"#9C27B0"_s));
        QCOMPARE(selectedCircles(f), QStringList{u"#9C27B0"_s});
        QCOMPARE(f.find(u"settingsTitleBar"_s)->palette().color(QPalette::Window),
                 QColor::fromRgba(0xFF9C27B0));
        // The record keeps what it was loaded with.
        QCOMPARE(f.page->settings()->themeColorHex, u"#F5E6A3"_s);

        // The same colour in lower case is not the palette's text: no circle is marked.
        f.theme.setThemeColor(u"#f5e6a3"_s);
        QCOMPARE(selectedCircles(f), QStringList());
    }

    void savingKeepsTheThemeChosenOnThePage()
    {
        test::SettingsFixture f;
        QVERIFY(f.loaded());
        auto* choice = f.find<QComboBox>(u"themeChoice"_s);
        QCOMPARE(choice->count(), 3);
        QCOMPARE(choice->itemText(1), u"Qorong'i"_s);
        choice->setCurrentIndex(1);
        // Setting the index from code does not emit activated(), which Qt keeps for a choice made
        // by the user, so the test emits it itself.
        emit choice->activated(1);
        QTest::mouseClick(f.find(u"color_34A853"_s), Qt::LeftButton);
        QCOMPARE(f.theme.themeString(), u"dark"_s);
        f.find<QPushButton>(u"saveButton"_s)->click();
        // Saving the record as loaded would have stored "light" and the old colour again.
        QCOMPARE(PreferenceStore().text(u"theme"_s), std::optional<QString>(u"dark"_s));
        QCOMPARE(PreferenceStore().text(u"theme_color"_s), std::optional<QString>(u"#34A853"_s));
    }

    void aFailedSaveShowsNoMessage()
    {
        test::SettingsFixture f;
        QVERIFY(f.loaded());
        {
            // Blocks writing only while the button is pressed; the checks afterwards look at what
            // the page made of the failure.
            const test::UnwritablePreferences blocked;
            f.find<QPushButton>(u"saveButton"_s)->click();
        }
        QVERIFY(!f.messages.isVisible());
        QCOMPARE(f.result, u"open"_s);
    }

    void aFailedLoadOffersAWayBack()
    {
        // Starts from the reader that uses the real store and replaces only the loading, so the
        // failure comes from that one step.
        SettingsReader reader = SettingsReader::store();
        reader.load = []() -> BrowserSettings { throw StoreError("cannot read"); };
        test::SettingsFixture f(reader);
        // There is no check of loaded() here, because this load cannot succeed; the failure view
        // is what has to appear.
        QTRY_VERIFY(f.shows(u"settingsFailed"_s));
        QTest::mouseClick(f.find(u"settingsFailedBack"_s), Qt::LeftButton);
        QCOMPARE(f.result, u"none"_s);
    }

    void leavingByKeys_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Alt+Left") << QKeySequence(Qt::ALT | Qt::Key_Left);
    }

    void leavingByKeys()
    {
        QFETCH(QKeySequence, keys);
        test::SettingsFixture f;
        QVERIFY(f.loaded());
        QVERIFY(zv::test::activateWindow(f.window));
        QTest::keySequence(&f.window, keys);
        QCOMPARE(f.result, u"none"_s);
    }

    void everyControlIsReachedWithTab()
    {
        SettingsService::setTestMode(true);
        test::SettingsFixture f;
        QVERIFY(f.loaded());
        QVERIFY(zv::test::activateWindow(f.window));
        f.find(u"settingsBack"_s)->setFocus(Qt::TabFocusReason);
        QStringList reached;
        for (int i = 0; i < 25; ++i) {
            reached << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (const QString& name :
             {u"settingsBack"_s, u"saveButton"_s, u"testModeOffButton"_s, u"startPageRow"_s,
              u"color_F5E6A3"_s, u"color_607D8B"_s, u"themeChoice"_s, u"clearCacheButton"_s,
              u"unlockAdminButton"_s, u"versionRow"_s})
            QVERIFY2(reached.contains(name), qPrintable(name + u' ' + reached.join(u',')));
    }

    // "Ruxsatlar": each remembered answer with "Bekor qilish"; a clearing of the
    // stored data leaves them.
    void permissionsSection()
    {
        PermissionStore store([] {
            return QVariantMap{{u"savdo.zarvona.test/notifications"_s, u"granted"_s},
                               {u"savdo.zarvona.test/camera"_s, u"denied"_s},
                               {u"chizmakor.zarvona.test/microphone"_s, u"granted"_s},
                               {u"chizmakor.zarvona.test/location"_s, u"denied"_s},
                               {u"hamkor.zarvona.test/screen"_s, u"granted"_s}};
        });
        test::SettingsFixture f(SettingsReader::store(), &store);
        QVERIFY(f.loaded());
        QVERIFY(f.shows(u"permissionsSection"_s));
        // Rows of answers forgotten go at the next turn of the event loop.
        const auto rows = [&] {
            QStringList titles;
            for (ListRow* row : f.window.findChildren<ListRow*>(u"permissionRow"_s))
                if (row->isVisibleTo(&f.window))
                    titles << row->title();
            return titles;
        };
        const auto buttons = [&] {
            QList<QPushButton*> shown;
            for (QPushButton* button :
                 f.window.findChildren<QPushButton*>(u"forgetPermissionButton"_s))
                if (button->isVisibleTo(&f.window))
                    shown << button;
            return shown;
        };
        // Sharing the screen is asked every time: an older version's answer is
        // not one of them.
        QCOMPARE(rows(), (QStringList{u"chizmakor.zarvona.test: Mikrofon — ruxsat berilgan"_s,
                                      u"chizmakor.zarvona.test: Joylashuv — rad etilgan"_s,
                                      u"savdo.zarvona.test: Bildirishnomalar — ruxsat berilgan"_s,
                                      u"savdo.zarvona.test: Kamera — rad etilgan"_s}));
        QCOMPARE(buttons().size(), 4);
        QCOMPARE(buttons().at(0)->text(), u"Bekor qilish"_s);

        // Clearing the stored data leaves the answers alone.
        f.find<QPushButton>(u"clearCacheButton"_s)->click();
        auto* dialog = f.find<ConfirmDialog>(u"clearCacheDialog"_s);
        QVERIFY(dialog);
        dialog->yesButton()->click();
        QTRY_VERIFY(!f.find(u"clearCacheDialog"_s));
        QCOMPARE(f.log, (QStringList{u"clearAllCaches"_s, u"deleteAllCookies"_s}));
        QCOMPARE(store.answers().size(), 4);
        QCOMPARE(rows().size(), 4);

        // "Bekor qilish": the next request asks again.
        buttons().at(2)->click();
        QCOMPARE(store.answer(u"savdo.zarvona.test"_s, SiteFeature::Notifications), std::nullopt);
        QTRY_COMPARE(rows().size(), 3);
        QVERIFY(!rows().contains(u"savdo.zarvona.test: Bildirishnomalar — ruxsat berilgan"_s));
        while (!store.answers().isEmpty()) {
            // New rows show at the next turn of the event loop.
            QTRY_VERIFY(!buttons().isEmpty());
            buttons().at(0)->click();
        }
        QTRY_VERIFY(f.shows(u"noPermissionsRow"_s));
        QVERIFY(rows().isEmpty());
        QVERIFY(store.waitForWrites(std::chrono::seconds(10)));
    }

    void noPermissionsSectionWithoutAStore()
    {
        test::SettingsFixture f;
        QVERIFY(f.loaded());
        QVERIFY(!f.find(u"permissionsSection"_s));
    }
};

ZV_TEST_MAIN(TestSettingsScreen, QApplication)
#include "tst_settings_screen.moc"
