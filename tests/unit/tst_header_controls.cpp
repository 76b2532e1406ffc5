#include "screen_fixture.h"
#include "test_environment.h"
#include "window_activation.h"

#include "screens/browser/browser_controls.h"
#include "screens/browser/header_bar.h"
#include "utils/theme.h"
#include "views/controls/message_bar.h"
#include "views/controls/reload_control.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>

using namespace zv;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestHeaderControls : public QObject {
    Q_OBJECT

private:
    // Goes from position to tab id to controller, so index follows the model's current order and
    // must be a valid position. The cast is unchecked and relies on the fixture's screen being
    // built with fake controllers.
    static test::FakeController* fakeController(test::ScreenFixture& f, int index)
    {
        return static_cast<test::FakeController*>(
            f.screen->controllerFor(f.model.tabs().at(index)->id()));
    }

    // Three tabs, the second shown, each page able to go back and forward, and
    // the window with the keyboard.
    static bool openThreeTabsWithHistory(test::ScreenFixture& f)
    {
        f.openTabs(3);
        f.model.switchTab(1);
        for (int i = 0; i < 3; ++i)
            fakeController(f, i)->canBack = fakeController(f, i)->canForward = true;
        return zv::test::activateWindow(f.window);
    }

private slots:
    // Events: "down", "up", "cancel", "home" (go to the home page first) and a
    // number of milliseconds to let pass.
    void reloadControl_data()
    {
        // The engine column is the full log expected, in order; the message column says whether
        // the message bar shows at the end.
        QTest::addColumn<QString>("events");
        QTest::addColumn<QStringList>("engine");
        QTest::addColumn<bool>("message");
        const QStringList plain{QStringLiteral("reload https://zarvona.test/0")};
        // The order is part of the check: caches first, cookies second, and the page is loaded
        // again only after both.
        const QStringList hard{QStringLiteral("clearAllCaches"), QStringLiteral("deleteAllCookies"),
                               QStringLiteral("reload https://zarvona.test/0")};
        QTest::newRow("click reloads on release") << "down up" << plain << false;
        QTest::newRow("press alone does nothing yet") << "down 5000" << QStringList() << false;
        QTest::newRow("9 s hold: plain reload") << "down 9000 up" << plain << false;
        // The two sides of the limit: at 9999 ms the release still gives a plain reload, while in
        // the next row 10000 ms fires the hard reload with the button still down.
        QTest::newRow("just under 10 s: plain reload") << "down 9999 up" << plain << false;
        QTest::newRow("10 s hold: one hard reload") << "down 10000" << hard << true;
        QTest::newRow("10 s hold then release: nothing more") << "down 10000 up" << hard << true;
        QTest::newRow("held for a minute: still one") << "down 60000 up" << hard << true;
        // 3000 ms before the cancel and 20000 ms after it pass the 10 s mark by far, so a hold
        // timer that outlived the cancel would show in the log.
        QTest::newRow("drag away: nothing") << "down 3000 cancel 20000" << QStringList() << false;
        QTest::newRow("cancel after firing: nothing more")
            << "down 10000 cancel 10000" << hard << true;
        // Four entries are expected, three from the hold and one from the short press: a hold that
        // fired swallows its own release but not the next one.
        QTest::newRow("next press starts afresh")
            << "down 10000 up down up" << (hard + plain) << true;
        QTest::newRow("on the home page: nothing")
            << "home down 10000 up" << QStringList() << false;
    }

    void reloadControl()
    {
        QFETCH(QString, events);
        QFETCH(QStringList, engine);
        QFETCH(bool, message);
        test::ScreenFixture f;
        // The tab is opened before the events run, so "home" covers a live page instead of
        // starting without one.
        f.openTabs(1);
        // What the control reports of the pointer, as it would.
        ReloadControl* reload = f.screen->header()->reloadControl();
        // Words without a branch of their own are read as milliseconds. toInt() gives 0 for text
        // that is no number, so a new event name needs its own branch or it would just advance the
        // time by nothing.
        for (const QString& event : events.split(u' ')) {
            if (event == QLatin1String("down"))
                emit reload->tapDown();
            else if (event == QLatin1String("up"))
                emit reload->tapUp();
            else if (event == QLatin1String("cancel"))
                emit reload->tapCancel();
            else if (event == QLatin1String("home"))
                f.screen->goHome();
            else
                f.timers.advance(std::chrono::milliseconds(event.toInt()));
        }
        QCOMPARE(f.log, engine);
        QCOMPARE(f.messages.isVisible(), message);
        if (message) {
            QCOMPARE(f.messages.text(), QStringLiteral("Cache tozalandi va sahifa yangilandi"));
            QCOMPARE(f.messages.duration(), 2s);
        }
    }

    // Sends mouse and key events to the control itself, where the table test emits its signals
    // directly, so this covers how input becomes tapDown, tapUp and tapCancel.
    void reloadControlReportsPressReleaseAndDragAway()
    {
        test::ScreenFixture f;
        f.openTabs(1);
        auto* control = f.find<ReloadControl>(QStringLiteral("reloadButton"));
        QSignalSpy downs(control, &ReloadControl::tapDown);
        QSignalSpy ups(control, &ReloadControl::tapUp);
        QSignalSpy cancels(control, &ReloadControl::tapCancel);
        const QPoint centre = control->rect().center();

        QTest::mouseClick(control, Qt::LeftButton, {}, centre);
        QCOMPARE(f.log, QStringList{QStringLiteral("reload https://zarvona.test/0")});

        QTest::mousePress(control, Qt::LeftButton, {}, centre);
        // The move is built by hand to state that the left button is still held: a move has
        // NoButton as the button that changed, and LeftButton among those that are down.
        QMouseEvent away(QEvent::MouseMove, QPointF(centre + QPoint(200, 0)),
                         control->mapToGlobal(QPointF(centre + QPoint(200, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(control, &away);
        QTest::mouseRelease(control, Qt::LeftButton, {}, centre + QPoint(200, 0));
        // The click gives one down and one up, the dragged press another down and one cancel. The
        // release that follows the drag must not count as a second up.
        QCOMPARE(downs.size(), 2);
        QCOMPARE(ups.size(), 1);
        QCOMPARE(cancels.size(), 1);
        QCOMPARE(f.log.size(), 1); // the dragged press reloaded nothing
        // Neither the finished click nor the cancelled press may leave its hold timer running.
        QCOMPARE(f.timers.live(), 0);

        // The keyboard clicks it.
        control->setFocus();
        // Space activates a focused button, so the log grows from one entry to two without a mouse
        // press.
        QTest::keyClick(control, Qt::Key_Space);
        QCOMPARE(f.log.size(), 2);
    }

    void reloadIsGreyAndInactiveOnTheHomePage()
    {
        test::ScreenFixture f;
        auto* control = f.find<ReloadControl>(QStringLiteral("reloadButton"));
        QVERIFY(!control->isEnabled());
        QCOMPARE(control->color(), QColor::fromRgba(0xFF999999));
        // The same control is read before and after the tab opens, so state and colour have to
        // change in place, not by building a new control.
        f.openTabs(1);
        QVERIFY(control->isEnabled());
        QCOMPARE(control->color(), QColor::fromRgba(0xFF333333));
    }

    void holdTimerEndsWithTheScreen()
    {
        test::ScreenFixture f;
        f.openTabs(1);
        emit f.screen->header()->reloadControl()->tapDown();
        // The one live timer is the pending hold started by the press.
        QCOMPARE(f.timers.live(), 1);
        delete f.screen;
        QCOMPARE(f.timers.live(), 0);
        // 20 s is twice the hold time: a callback that survived the screen would run here and
        // write to the log.
        f.timers.advance(20s);
        QVERIFY(f.log.isEmpty());
    }

    void backAndForward_data()
    {
        // The situation decides whether there is a visible, live page to ask, and can is what that
        // page reports. Rows with can set to true and nothing expected show that the page's own
        // answer is not enough. With no tab, can is not used.
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("can");
        QTest::addColumn<QStringList>("expected");
        const QString page = QStringLiteral("https://zarvona.test/0");
        QTest::newRow("live view that can")
            << "live" << true
            << QStringList{QStringLiteral("back ") + page, QStringLiteral("forward ") + page};
        QTest::newRow("live view that cannot") << "live" << false << QStringList();
        QTest::newRow("home page shown") << "home" << true << QStringList();
        QTest::newRow("view discarded") << "discarded" << true << QStringList();
        QTest::newRow("no tab") << "none" << true << QStringList();
    }

    void backAndForward()
    {
        QFETCH(QString, situation);
        QFETCH(bool, can);
        QFETCH(QStringList, expected);
        test::ScreenFixture f;
        if (situation != QLatin1String("none")) {
            f.openTabs(1);
            test::FakeController* page = fakeController(f, 0);
            page->canBack = page->canForward = can;
        }
        if (situation == QLatin1String("home"))
            f.screen->goHome();
        // Removes the object named after the tab's id while the tab stays in the model, so the
        // buttons meet a tab that has no live view.
        if (situation == QLatin1String("discarded"))
            delete f.find(QStringLiteral("webview_") + f.model.tabs().at(0)->id());
        // click() does nothing on a disabled button, so an empty log is accepted both when the
        // button is disabled and when the request is dropped further on.
        f.find<QAbstractButton>(QStringLiteral("backButton"))->click();
        f.find<QAbstractButton>(QStringLiteral("forwardButton"))->click();
        QCOMPARE(f.log, expected);
    }

    void hardReloadSteps_data()
    {
        QTest::addColumn<bool>("clearFails");
        QTest::addColumn<bool>("cookiesFail");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QColor>("background");
        const QString page = QStringLiteral("https://zarvona.test/0");
        QTest::newRow("all well") << false << false
                                  << QStringList{QStringLiteral("clearAllCaches"),
                                                 QStringLiteral("deleteAllCookies"),
                                                 QStringLiteral("reload ") + page}
                                  << BrowserControls::hardReloadMessage
                                  << MessageBar::defaultBackground;
        // The fallback adds clearHttpCache between the failed step and the cookies, and the reason
        // for the failure ends the message.
        QTest::newRow("stored data fails: the HTTP cache instead, and the user is told")
            << true << false
            << QStringList{QStringLiteral("clearAllCaches"), QStringLiteral("clearHttpCache"),
                           QStringLiteral("deleteAllCookies"), QStringLiteral("reload ") + page}
            << QStringLiteral("Faqat kesh va cookie'lar tozalandi; saqlangan sayt "
                              "ma'lumotlari tozalanmadi: disk full")
            << status::red;
        // The failed cookie step does not stop the sequence: the reload is still the last entry,
        // and only the message and its red background differ.
        QTest::newRow("cookies fail: reload all the same, and the user is told")
            << false << true
            << QStringList{QStringLiteral("clearAllCaches"), QStringLiteral("deleteAllCookies"),
                           QStringLiteral("reload ") + page}
            << QStringLiteral("Xatolik: store locked") << status::red;
    }

    void hardReloadSteps()
    {
        QFETCH(bool, clearFails);
        QFETCH(bool, cookiesFail);
        QFETCH(QStringList, expected);
        QFETCH(QString, message);
        QFETCH(QColor, background);
        test::ScreenFixture f;
        // Both failure flags must be set before hardReload() runs, since the steps read their
        // answers during that call.
        f.data.clearFails = clearFails;
        f.data.cookiesFail = cookiesFail;
        f.openTabs(1);
        // Starts the sequence directly, without the ten-second hold. The fake answers at once
        // here, so log and message can be checked with no event loop in between.
        f.screen->controls().hardReload();
        QCOMPARE(f.log, expected);
        QVERIFY(f.messages.isVisible());
        QCOMPARE(f.messages.text(), message);
        QCOMPARE(f.messages.background(), background);
    }

    void hardReloadMessageComesOnceTheReloadHasEnded()
    {
        test::ScreenFixture f;
        f.openTabs(1);
        // Holding the load splits the reload request from its end: the request is already in the
        // log while the message must still be hidden, and finishLoad() then brings the message up.
        fakeController(f, 0)->holdLoads = true;
        f.screen->controls().hardReload();
        QVERIFY(f.log.contains(QStringLiteral("reload https://zarvona.test/0")));
        QVERIFY(!f.messages.isVisible());
        QVERIFY(fakeController(f, 0)->finishLoad());
        QVERIFY(f.messages.isVisible());
        QCOMPARE(f.messages.text(), BrowserControls::hardReloadMessage);
        QCOMPARE(f.messages.duration(), 2s);
    }

    void hardReloadWithoutATabDoesNothing()
    {
        test::ScreenFixture f;
        // First with no tab at all, then with a tab behind the home page. The log is checked once
        // at the end and so covers both calls.
        f.screen->controls().hardReload();
        f.openTabs(1);
        f.screen->goHome();
        f.screen->controls().hardReload();
        QVERIFY(f.log.isEmpty());
        QVERIFY(!f.messages.isVisible());
    }

    void hardReloadRunsToItsEndOnThePageItFound()
    {
        test::ScreenFixture f;
        // Answers now wait until releaseOne() lets them through one at a time, which gives the
        // test room to switch tabs between the start and the end of the sequence.
        f.data.holdAnswers = true;
        f.openTabs(2);
        f.model.switchTab(0);
        f.screen->controls().hardReload();
        f.model.switchTab(1); // the user moves on meanwhile
        QVERIFY(f.data.releaseOne());
        QVERIFY(f.data.releaseOne());
        // The reload names page 0, current when the sequence began, although page 1 is current by
        // now.
        QCOMPARE(f.log,
                 (QStringList{QStringLiteral("clearAllCaches"), QStringLiteral("deleteAllCookies"),
                              QStringLiteral("reload https://zarvona.test/0")}));
        QVERIFY(f.messages.isVisible());
    }

    void hardReloadShowsNoMessageOnceTheScreenIsGone()
    {
        test::ScreenFixture f;
        f.data.holdAnswers = true;
        f.openTabs(1);
        f.screen->controls().hardReload();
        // The screen goes, and the tab views with it.
        delete f.screen;
        // Both answers arrive after the screen is deleted. The clearing still runs through both
        // steps, but with the page gone no reload follows.
        QVERIFY(f.data.releaseOne());
        QVERIFY(f.data.releaseOne());
        QCOMPARE(f.log, (QStringList{QStringLiteral("clearAllCaches"),
                                     QStringLiteral("deleteAllCookies")}));
        QVERIFY(!f.messages.isVisible());
    }

    void messageBarShowsTheNewestMessage()
    {
        test::ManualTimers timers;
        QWidget window;
        window.resize(1000, 700);
        MessageBar messages(&window, timers);
        window.show();
        messages.showMessage(QStringLiteral("birinchi"));
        // 4 s is the duration used when the caller gives none.
        QCOMPARE(messages.duration(), 4s);
        timers.advance(3s);
        // Shown at 3 s for 3 s, this message ends at 6 s, while the first would have ended at 4 s.
        // The check at 5 s therefore fails if the first timer still hides the bar, and at 6 s the
        // bar must be gone.
        messages.showMessage(QStringLiteral("ikkinchi"), status::green, 3s);
        QCOMPARE(messages.text(), QStringLiteral("ikkinchi"));
        QCOMPARE(messages.background(), status::green);
        QVERIFY(messages.isVisible());
        // QRect::bottom() is the last row inside the rectangle, so a value below the window's
        // height means the bar does not run past the lower edge.
        QVERIFY(messages.geometry().bottom() < window.height());
        // The first message's time no longer counts; the second's does.
        timers.advance(2s);
        QVERIFY(messages.isVisible());
        timers.advance(1s);
        QVERIFY(!messages.isVisible());
    }

    // Keys and what they must have done, on three tabs (zarvona.test/0, /1, /2)
    // with the second current: what the engine was asked, the tabs left and the
    // current one, and whether the home page or the menu shows.
    void shortcuts_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QStringList>("engine");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("home");
        QTest::addColumn<bool>("menu");
        const QString page = QStringLiteral("https://zarvona.test/1");
        // The defaults describe a key that changes nothing around the page: three tabs, the second
        // current, no home page, no menu. A row names only what differs from that.
        const auto row = [](const char* name, const QKeySequence& keys, const QStringList& engine,
                            int tabs = 3, int current = 1, bool home = false, bool menu = false) {
            QTest::newRow(name) << keys << engine << tabs << current << home << menu;
        };
        row("Ctrl+R", QKeySequence(Qt::CTRL | Qt::Key_R), {u"reload "_s + page});
        row("F5", QKeySequence(Qt::Key_F5), {u"reload "_s + page});
        // Past the cache, and nothing cleared.
        row("Ctrl+Shift+R", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
            {u"reloadBypassingCache "_s + page});
        row("Shift+F5", QKeySequence(Qt::SHIFT | Qt::Key_F5), {u"reloadBypassingCache "_s + page});
        row("Alt+Left", QKeySequence(Qt::ALT | Qt::Key_Left), {u"back "_s + page});
        row("Alt+Right", QKeySequence(Qt::ALT | Qt::Key_Right), {u"forward "_s + page});
        row("Ctrl+P", QKeySequence(Qt::CTRL | Qt::Key_P), {u"print "_s + page});
        // The next tab takes the closed one's place.
        row("Ctrl+W", QKeySequence(Qt::CTRL | Qt::Key_W), {}, 2, 1);
        row("Ctrl+Tab", QKeySequence(Qt::CTRL | Qt::Key_Tab), {}, 3, 2);
        row("Ctrl+PgDown", QKeySequence(Qt::CTRL | Qt::Key_PageDown), {}, 3, 2);
        // Qt reports Tab with Shift held as Key_Backtab, so the sequence is written with that key.
        // The current tab goes from 1 to 0.
        row("Ctrl+Shift+Tab", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), {}, 3, 0);
        row("Ctrl+PgUp", QKeySequence(Qt::CTRL | Qt::Key_PageUp), {}, 3, 0);
        row("Alt+Home", QKeySequence(Qt::ALT | Qt::Key_Home), {}, 3, 1, true);
        row("Alt+F", QKeySequence(Qt::ALT | Qt::Key_F), {}, 3, 1, false, true);
    }

    void shortcuts()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QStringList, engine);
        QFETCH(int, tabs);
        QFETCH(int, current);
        QFETCH(bool, home);
        QFETCH(bool, menu);
        test::ScreenFixture f;
        QVERIFY(openThreeTabsWithHistory(f));
        // Kept for its identity only. After Ctrl+W the tab may no longer exist, so the pointer is
        // compared with the list's entries and not followed.
        const WebViewModel* second = f.model.tabs().at(1);

        QTest::keySequence(&f.window, keys);
        QApplication::processEvents();

        QCOMPARE(f.log, engine);
        QCOMPARE(f.model.tabs().size(), tabs);
        // Three tabs left means nothing was closed and the second must still be there; two left
        // means that exactly this one must be missing.
        QCOMPARE(f.model.tabs().contains(second), tabs == 3);
        QCOMPARE(f.model.currentIndex(), current);
        QCOMPARE(f.screen->isShowingHomePage(), home);
        QCOMPARE(f.find(QStringLiteral("servicesMenu")) != nullptr, menu);
        QVERIFY(!f.messages.isVisible());
    }

    // While the home page covers the tabs, their pages live on, but nothing
    // reaches them: no control acts on a page the user cannot see.
    void pageControlsAreInertBehindTheHomePage_data()
    {
        QTest::addColumn<QString>("control");
        for (const char* control : {"back button", "forward button", "reload button", "reload hold",
                                    "menu reload", "Ctrl+R", "F5", "Ctrl+Shift+R", "Shift+F5",
                                    "Alt+Left", "Alt+Right", "Ctrl+P", "Ctrl+W"})
            QTest::newRow(control) << QString::fromLatin1(control);
    }

    void pageControlsAreInertBehindTheHomePage()
    {
        QFETCH(QString, control);
        test::ScreenFixture f;
        QVERIFY(openThreeTabsWithHistory(f));
        f.screen->goHome();

        const QHash<QString, QKeySequence> keys{
            {QStringLiteral("Ctrl+R"), QKeySequence(Qt::CTRL | Qt::Key_R)},
            {QStringLiteral("F5"), QKeySequence(Qt::Key_F5)},
            {QStringLiteral("Ctrl+Shift+R"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
            {QStringLiteral("Shift+F5"), QKeySequence(Qt::SHIFT | Qt::Key_F5)},
            {QStringLiteral("Alt+Left"), QKeySequence(Qt::ALT | Qt::Key_Left)},
            {QStringLiteral("Alt+Right"), QKeySequence(Qt::ALT | Qt::Key_Right)},
            {QStringLiteral("Ctrl+P"), QKeySequence(Qt::CTRL | Qt::Key_P)},
            {QStringLiteral("Ctrl+W"), QKeySequence(Qt::CTRL | Qt::Key_W)}};
        ReloadControl* reload = f.screen->header()->reloadControl();
        // Names found in the map are sent as keys and the others have a branch each. The last
        // branch takes whatever is left, which is "menu reload", so a new row needs a map entry or
        // a branch of its own.
        if (keys.contains(control)) {
            QTest::keySequence(&f.window, keys.value(control));
        } else if (control == QLatin1String("back button")) {
            f.find<QAbstractButton>(QStringLiteral("backButton"))->click();
        } else if (control == QLatin1String("forward button")) {
            f.find<QAbstractButton>(QStringLiteral("forwardButton"))->click();
        } else if (control == QLatin1String("reload button")) {
            // Emitting the signal passes by the button's enabled state, so this checks what the
            // receivers do, not whether the button can be pressed.
            emit reload->clicked();
        } else if (control == QLatin1String("reload hold")) {
            // A full hold followed by a release would trigger either kind of reload, so both are
            // covered.
            emit reload->tapDown();
            f.timers.advance(10s);
            emit reload->tapUp();
        } else {
            f.find<QAbstractButton>(QStringLiteral("menuButton"))->click();
            auto* menu = f.find<QMenu>(QStringLiteral("servicesMenu"));
            QVERIFY(menu);
            // The entry is found by the text it displays, so this string has to follow any change
            // of the menu's wording.
            for (QAction* action : menu->actions()) {
                if (action->text() == QLatin1String("Yangilash"))
                    action->trigger();
            }
            menu->close();
        }
        QApplication::processEvents();

        // The joined log becomes the failure text and shows which request got through.
        QVERIFY2(f.log.isEmpty(), qPrintable(f.log.join(u',')));
        QVERIFY(f.screen->isShowingHomePage());
        QCOMPARE(f.model.tabs().size(), 3);
        QVERIFY(!f.messages.isVisible());
        // Behind it, every page is still there.
        for (int i = 0; i < 3; ++i)
            QVERIFY(fakeController(f, i));
    }

    void focusReachesEveryHeaderControl()
    {
        test::ScreenFixture f;
        f.openTabs(2);
        QVERIFY(zv::test::activateWindow(f.window));
        QStringList reached;
        f.find(QStringLiteral("backButton"))->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 9; ++i) {
            reached << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (const QString& name : {QStringLiteral("backButton"), QStringLiteral("forwardButton"),
                                    QStringLiteral("reloadButton"), QStringLiteral("homeButton"),
                                    QStringLiteral("tab_") + f.model.tabs().at(0)->id(),
                                    QStringLiteral("tab_") + f.model.tabs().at(1)->id(),
                                    QStringLiteral("newTabButton"), QStringLiteral("menuButton")})
            QVERIFY2(reached.contains(name), qPrintable(name + u' ' + reached.join(u',')));
    }
};

// The tests create widgets, which need a QApplication; a QCoreApplication would not do.
ZV_TEST_MAIN(TestHeaderControls, QApplication)
#include "tst_header_controls.moc"
