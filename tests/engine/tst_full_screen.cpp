// A platform page that shows itself full screen, and every way the user leaves it.
#include "app_harness.h"
#include "engine_environment.h"
#include "window_activation.h"

#include "platform/web_profile.h"
#include "screens/browser/header_bar.h"
#include "views/controls/message_bar.h"
#include "views/web/web_page.h"
#include "views/web/web_view_tab.h"

#include <QAbstractButton>
#include <QMenu>
#include <QSignalSpy>

#include <csignal>

using namespace zv;
using namespace zv::test;
using namespace Qt::StringLiterals;

namespace {

const QString platform = u"https://zarvona.test"_s;

WebViewTab* tabView(const AppHarness& app, const QString& tabId)
{
    return app.window.findChild<WebViewTab*>(u"webview_"_s + tabId);
}

// Runs a script on a tab's page, shown or not.
QVariant runOn(const AppHarness& app, const QString& tabId, const QString& script)
{
    WebViewTab* view = tabView(app, tabId);
    if (!view || !view->page())
        return u"no page"_s;
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    return QTest::qWaitFor([&] { return done; }, 10000) ? result : u"no answer"_s;
}

} // namespace

class TestFullScreen : public QObject {
    Q_OBJECT

private:
    HttpsPlatform& server() { return EngineEnvironment::current().platform(); }

private slots:
    void initTestCase()
    {
        // A drawing that fills the page and goes full screen when clicked.
        server().route(u"*"_s, u"/drawing"_s, [](const PlatformRequest&) {
            return PlatformResponse::html(
                "<title>Chizma</title><div id='d' style='position:fixed;inset:0;background:#135'"
                " onclick='window.clicked = 1; d.requestFullscreen()'>chizma</div>");
        });
        server().route(u"*"_s, u"/other"_s, [](const PlatformRequest&) {
            return PlatformResponse::html("<title>Boshqa</title><p>boshqa</p>");
        });
    }

    // Afterwards the header is in view and works, and the page, where it lives
    // on, shows nothing full screen once the user is back on it.
    void everyWayOutOfAFullScreenPageGivesTheHeaderBack_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("pageLivesOn");
        for (const char* way : {"Escape", "Alt+Home", "Ctrl+Tab", "Sozlamalar", "deep link",
                                "renderer crash", "clearing"})
            QTest::newRow(way) << QString::fromLatin1(way) << true;
        QTest::newRow("Ctrl+W") << u"Ctrl+W"_s << false;
    }

    void everyWayOutOfAFullScreenPageGivesTheHeaderBack()
    {
        QFETCH(QString, way);
        QFETCH(bool, pageLivesOn);
        AppHarness app;
        app.screen().openService(platform + u"/other"_s, u"Savdo"_s);
        QVERIFY(app.waitForPage(platform + u"/other"_s));
        app.screen().openService(platform + u"/drawing"_s, u"Chizmakor"_s);
        QVERIFY(app.waitForPage(platform + u"/drawing"_s));
        const QString drawingTab = app.model().currentTab()->id();
        QVERIFY(activateWindow(app.window));
        QSignalSpy messages(&app.root->messageBar(), &MessageBar::messageShown);

        // A click on the drawing, as the user gives it; the page may take input
        // a moment after its load, and a click it took is not given again (a
        // second one would go full screen anew later).
        QWidget* header = app.screen().header();
        QVERIFY(QTest::qWaitFor(
            [&] {
                QTest::mouseClick(app.pageWidget(), Qt::LeftButton, {}, QPoint(300, 300));
                return QTest::qWaitFor(
                    [&] { return runOn(app, drawingTab, u"window.clicked === 1"_s).toBool(); },
                    1000);
            },
            20000));
        QTRY_VERIFY_WITH_TIMEOUT(app.model().isFullscreen(), 20000);
        QTRY_COMPARE(header->y(), -header->height());
        QCOMPARE(
            runOn(app, drawingTab, u"document.fullscreenElement && document.fullscreenElement.id"_s)
                .toString(),
            u"d"_s);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).at(0).toString(), u"Chiqish uchun Esc tugmasini bosing"_s);

        if (way == QLatin1String("Escape")) {
            // To the page's own widget, which has the keyboard, as a user's key goes.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (way == QLatin1String("Alt+Home")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::AltModifier);
            QTRY_VERIFY(app.screen().isShowingHomePage());
        } else if (way == QLatin1String("Ctrl+Tab")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
            QTRY_VERIFY(app.model().currentTab()->id() != drawingTab);
        } else if (way == QLatin1String("Ctrl+W")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
            QTRY_COMPARE(app.model().tabs().size(), 1);
        } else if (way == QLatin1String("Sozlamalar")) {
            // The menu's button is out of sight: its key opens the menu.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
            QMenu* menu = nullptr;
            QTRY_VERIFY((menu = app.window.findChild<QMenu*>(u"servicesMenu"_s)));
            for (QAction* action : menu->actions()) {
                if (action->text() == QLatin1String("Sozlamalar"))
                    action->trigger();
            }
            menu->close();
            QAbstractButton* back = nullptr;
            QTRY_VERIFY((back = app.window.findChild<QAbstractButton*>(u"settingsBack"_s))
                        && back->isVisible());
            back->click();
            QTRY_VERIFY(!app.window.findChild<QWidget*>(u"settingsScreen"_s));
        } else if (way == QLatin1String("deep link")) {
            app.screen().handleDeepLink(QUrl(platform + u"/other?link"_s));
            QVERIFY(app.waitForPage(platform + u"/other?link"_s));
        } else if (way == QLatin1String("renderer crash")) {
            const qint64 renderer = tabView(app, drawingTab)->page()->renderProcessPid();
            QVERIFY(renderer > 0);
            ::kill(pid_t(renderer), SIGKILL);
            // It comes back on its own, once.
            QVERIFY(app.waitForPage(platform + u"/drawing"_s));
        } else {
            bool cleared = false;
            EngineEnvironment::current().profile().clearAllCaches(
                [&](bool ok, const QString&) { cleared = ok; });
            QTRY_VERIFY(cleared);
            QVERIFY(app.waitForPage(platform + u"/drawing"_s));
        }

        QTRY_COMPARE(header->y(), 0);
        QVERIFY(header->isVisible());
        QVERIFY(!app.model().isFullscreen());
        if (!pageLivesOn)
            QVERIFY(!tabView(app, drawingTab) || !tabView(app, drawingTab)->isVisible());

        // The header's controls work: home, and back to a tab by the strip.
        auto* home = header->findChild<QAbstractButton*>(u"homeButton"_s);
        home->click();
        QVERIFY(app.screen().isShowingHomePage());
        const QString firstTab = app.model().tabs().first()->id();
        QTest::mouseClick(header->findChild<QWidget*>(u"tab_"_s + firstTab), Qt::LeftButton);
        QTRY_VERIFY(!app.screen().isShowingHomePage());
        QCOMPARE(app.model().currentTab()->id(), firstTab);
        QCOMPARE(header->y(), 0);

        // Back on the drawing, nothing is full screen. (A page out of sight may
        // finish leaving full screen only once it is shown again.)
        if (pageLivesOn) {
            QTest::mouseClick(header->findChild<QWidget*>(u"tab_"_s + drawingTab), Qt::LeftButton);
            QTRY_COMPARE(app.model().currentTab()->id(), drawingTab);
            QTRY_COMPARE(runOn(app, drawingTab, u"document.fullscreenElement === null"_s),
                         QVariant(true));
            QVERIFY(!app.model().isFullscreen());
            QCOMPARE(header->y(), 0);
        }
    }
};

ZV_ENGINE_TEST_MAIN(TestFullScreen)
#include "tst_full_screen.moc"
