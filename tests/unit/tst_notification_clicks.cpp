#include "screen_fixture.h"
#include "test_environment.h"

#include "app/notification_clicks.h"
#include "models/browser_model.h"
#include "screens/browser/browser_screen.h"

#include <QApplication>

using namespace zv;

class TestNotificationClicks : public QObject {
    Q_OBJECT

private slots:
    void aClickShowsTheTabOfItsOrigin_data()
    {
        QTest::addColumn<int>("filler");    // tabs of zarvona.test opened first
        QTest::addColumn<bool>("fromHome"); // the home page showed
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("shown"); // the address of the tab shown; empty: home
        QTest::addColumn<int>("tabs");      // how many are open afterwards
        QTest::addColumn<bool>("told");     // the tab limit was said
        const QString open = QStringLiteral("https://chizmakor.zarvona.test/y");
        QTest::newRow("its tab used last, from another tab")
            << 0 << false << QStringLiteral("https://chizmakor.zarvona.test") << open << 3 << false;
        QTest::newRow("its tab used last, from the home page")
            << 0 << true << QStringLiteral("https://chizmakor.zarvona.test") << open << 3 << false;
        QTest::newRow("none of it open: its address in a new tab")
            << 0 << false << QStringLiteral("https://savdo.zarvona.test")
            << QStringLiteral("https://savdo.zarvona.test/") << 4 << false;
        QTest::newRow("none of it open, at the tab limit")
            << 17 << true << QStringLiteral("https://savdo.zarvona.test") << QString() << 20
            << true;
        QTest::newRow("its tab, at the tab limit")
            << 17 << false << QStringLiteral("https://chizmakor.zarvona.test") << open << 20
            << false;
        QTest::newRow("not a platform origin")
            << 0 << true << QStringLiteral("https://foreign.example") << QString() << 3 << false;
    }

    void aClickShowsTheTabOfItsOrigin()
    {
        QFETCH(int, filler);
        QFETCH(bool, fromHome);
        QFETCH(QString, origin);
        QFETCH(QString, shown);
        QFETCH(int, tabs);
        QFETCH(bool, told);
        test::ScreenFixture f;
        f.openTabs(filler);
        f.screen->openService(QStringLiteral("https://chizmakor.zarvona.test/x"),
                              QStringLiteral("Chizmakor"));
        f.screen->openService(QStringLiteral("https://chizmakor.zarvona.test/y"),
                              QStringLiteral("Chizmakor"));
        f.screen->openService(QStringLiteral("https://hamkor.zarvona.test/"),
                              QStringLiteral("Hamkor"));
        if (fromHome)
            f.screen->goHome();

        showNotificationOrigin(*f.screen, f.model, QUrl(origin));
        QApplication::processEvents();

        const WebViewModel* tab = f.screen->shownTab();
        QCOMPARE(tab && tab->url() ? tab->url()->toString() : QString(), shown);
        QCOMPARE(int(f.model.tabs().size()), tabs);
        QCOMPARE(f.messages.isVisible(), told);
        if (told)
            QCOMPARE(f.messages.text(), BrowserScreen::tabLimitMessage);
    }
};

ZV_TEST_MAIN(TestNotificationClicks, QApplication)
#include "tst_notification_clicks.moc"
