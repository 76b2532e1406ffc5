#include "screen_fixture.h"
#include "test_environment.h"
#include "window_activation.h"

#include "models/browser_model.h"
#include "models/session_state.h"
#include "models/theme_model.h"
#include "screens/browser/browser_screen.h"
#include "screens/browser/desktop_tab.h"
#include "screens/browser/header_bar.h"
#include "screens/browser/tab_strip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QStackedWidget>

using namespace zv;
using namespace Qt::StringLiterals;

namespace {

// Counts the resizes of the widgets it watches.
class ResizeCounter : public QObject {
public:
    int count = 0;

    void watch(QWidget* widget)
    {
        if (widget)
            widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestBrowserScreen : public QObject {
    Q_OBJECT

private:
    struct Fixture : test::ScreenFixture {
        QWidget* header() const { return find(QStringLiteral("header")); }
        // What shows below the header: the tabs, or the home page over them.
        QWidget* content() const
        {
            auto* stack = find(QStringLiteral("tabStack"));
            return stack && stack->isVisible() ? stack : find(QStringLiteral("homePage"));
        }
        QWidget* tabView(const WebViewModel* tab) const
        {
            return find(QStringLiteral("webview_") + tab->id());
        }
    };

private slots:
    void firstFrameShowsTheHomePageUnderAFullHeader()
    {
        Fixture f;
        QVERIFY(f.screen->isShowingHomePage());
        QCOMPARE(f.header()->geometry(), QRect(0, 0, 1000, 42));
        QCOMPARE(f.content()->y(), 42);
        QCOMPARE(f.content()->objectName(), QStringLiteral("homePage"));
    }

    void openingAServiceShowsItsTab()
    {
        Fixture f;
        f.screen->openService(f.url(1), QStringLiteral("Savdo"));
        QVERIFY(!f.screen->isShowingHomePage());
        QCOMPARE(f.model.tabs().size(), 1);
        WebViewModel* tab = f.model.currentTab();
        QCOMPARE(tab->serviceName(), QStringLiteral("Savdo"));
        QCOMPARE(tab->title(), QStringLiteral("Savdo"));
        QVERIFY(f.tabView(tab)->isVisible());
        QCOMPARE(f.header()->height(), 45);
        QTRY_COMPARE(f.content()->y(), 45);
    }

    void homePageButtonsOpenServicesAndAskBeforeExit()
    {
        Fixture f;
        auto* exit = f.find<QAbstractButton>(QStringLiteral("exitButton"));
        QVERIFY(exit);
        // "Yo'q" leaves all as it was.
        exit->click();
        QTRY_VERIFY(f.find<QDialog>(QStringLiteral("exitDialog")));
        f.find<QPushButton>(QStringLiteral("exitNoButton"))->click();
        QTRY_VERIFY(!f.find<QDialog>(QStringLiteral("exitDialog")));
        QCOMPARE(f.exits, 0);
        QVERIFY(f.screen->isShowingHomePage());

        auto* savdo = f.find<QAbstractButton>(QStringLiteral("card_savdo"));
        QVERIFY(savdo);
        savdo->click();
        QCOMPARE(f.model.currentTab()->serviceName(), QStringLiteral("Savdo"));

        // "Ha, chiqish" ends the app.
        f.screen->goHome();
        exit->click();
        QTRY_VERIFY(f.find<QDialog>(QStringLiteral("exitDialog")));
        f.find<QPushButton>(QStringLiteral("exitYesButton"))->click();
        QCOMPARE(f.exits, 1);
    }

    // Only the slide in and out of full screen animates: the header's room for the
    // progress bar comes at once, so a loading page is not resized frame by frame.
    void theRoomForTheProgressBarComesAtOnce()
    {
        Fixture f;
        QCOMPARE(f.content()->y(), 42);
        f.screen->openService(f.url(0), QStringLiteral("Savdo"));
        QCOMPARE(f.content()->y(), 45);
        QCOMPARE(f.header()->geometry(), QRect(0, 0, 1000, 45));
        f.screen->goHome();
        QCOMPARE(f.content()->y(), 42);
        QCOMPARE(f.header()->height(), 42);
    }

    void fullscreenSlidesTheHeaderAway()
    {
        Fixture f;
        f.screen->openService(f.url(1), QStringLiteral("Savdo"));
        QTRY_COMPARE(f.content()->y(), 45);
        QSignalSpy messages(&f.messages, &MessageBar::messageShown);

        f.model.currentTab()->setFullscreen(true);
        QTest::qWait(BrowserScreen::slideDurationMs / 3);
        QVERIFY(f.header()->y() < 0 && f.header()->y() > -45); // on its way
        QTRY_COMPARE(f.header()->y(), -45);
        QTRY_COMPARE(f.content()->y(), 0);
        // The user is told how to leave.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).at(0).toString(), u"Chiqish uchun Esc tugmasini bosing"_s);

        f.model.currentTab()->setFullscreen(false);
        QTRY_COMPARE(f.header()->y(), 0);
        QTRY_COMPARE(f.content()->y(), 45);
    }

    // Whatever takes a full-screen page out of sight brings the header back, and
    // the page leaves full screen where it lives on.
    void everyWayOutOfAFullScreenPageBringsTheHeaderBack_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("pageLivesOn");
        QTest::newRow("Escape") << u"Escape"_s << true;
        QTest::newRow("Alt+Home") << u"Alt+Home"_s << true;
        QTest::newRow("Ctrl+Tab") << u"Ctrl+Tab"_s << true;
        QTest::newRow("a tab chosen in the strip") << u"strip"_s << true;
        QTest::newRow("Ctrl+W") << u"Ctrl+W"_s << false;
        QTest::newRow("the settings page") << u"settings"_s << true;
        QTest::newRow("a deep link") << u"deep link"_s << true;
        QTest::newRow("all tabs closed by a switch of servers") << u"test mode"_s << false;
    }

    void everyWayOutOfAFullScreenPageBringsTheHeaderBack()
    {
        QFETCH(QString, way);
        QFETCH(bool, pageLivesOn);
        Fixture f;
        f.openTabs(2);
        QVERIFY(zv::test::activateWindow(f.window));
        WebViewModel* page = f.model.currentTab();
        page->setFullscreen(true);
        QTRY_COMPARE(f.header()->y(), -45);
        f.log.clear();

        const QHash<QString, QKeySequence> keys{
            {u"Escape"_s, QKeySequence(Qt::Key_Escape)},
            {u"Alt+Home"_s, QKeySequence(Qt::ALT | Qt::Key_Home)},
            {u"Ctrl+Tab"_s, QKeySequence(Qt::CTRL | Qt::Key_Tab)},
            {u"Ctrl+W"_s, QKeySequence(Qt::CTRL | Qt::Key_W)}};
        QSignalSpy settings(f.screen, &BrowserScreen::settingsRequested);
        if (keys.contains(way))
            QTest::keySequence(&f.window, keys.value(way));
        else if (way == QLatin1String("strip"))
            QTest::mouseClick(f.find(u"tab_"_s + f.model.tabs().at(0)->id()), Qt::LeftButton);
        else if (way == QLatin1String("settings"))
            f.screen->openSettings();
        else if (way == QLatin1String("deep link"))
            f.screen->handleDeepLink(QUrl(u"https://hamkor.zarvona.test/"_s));
        else
            f.screen->settingsClosed(SettingsResult::TestModeOn);
        QApplication::processEvents();

        QCOMPARE(f.log, pageLivesOn ? QStringList{u"exitFullScreen "_s + f.url(1)} : QStringList{});
        QVERIFY(!f.model.isFullscreen());
        if (pageLivesOn)
            QVERIFY(!page->isFullscreen());
        QCOMPARE(settings.size(), way == QLatin1String("settings") ? 1 : 0);
        QTRY_COMPARE(f.header()->y(), 0);
        QVERIFY(f.header()->isVisible());
        // The header's controls work: home shows the home page.
        f.find<QAbstractButton>(u"homeButton"_s)->click();
        QVERIFY(f.screen->isShowingHomePage());
        QCOMPARE(f.header()->y(), 0);
    }

    // Escape belongs to the page unless it shows something full screen.
    void escapeIsThePagesOutsideFullScreen()
    {
        Fixture f;
        f.openTabs(1);
        QVERIFY(zv::test::activateWindow(f.window));
        QTest::keySequence(&f.window, QKeySequence(Qt::Key_Escape));
        QApplication::processEvents();
        QVERIFY(f.log.isEmpty());
        QVERIFY(!f.screen->isShowingHomePage());
    }

    // Each change touches only what it changes: a title is its strip item's own,
    // and a scroll or a page's progress is none of the screen's: neither syncs
    // the tab stack nor lays the regions out. A switch does, once; so does a tab
    // opened or closed (each also a change of the current tab), and a restore
    // of several tabs.
    void aChangeTouchesOnlyWhatItChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("layouts");
        QTest::newRow("the current tab's title") << u"title"_s << 0;
        QTest::newRow("a background tab's title") << u"background title"_s << 0;
        QTest::newRow("a scroll that hides the header") << u"scroll"_s << 0;
        QTest::newRow("a page's progress") << u"progress"_s << 0;
        QTest::newRow("a switch") << u"switch"_s << 1;
        QTest::newRow("a tab opened") << u"open"_s << 1;
        QTest::newRow("the current tab closed") << u"close"_s << 1;
        QTest::newRow("three tabs reopened") << u"restore"_s << 1;
    }

    void aChangeTouchesOnlyWhatItChanges()
    {
        QFETCH(QString, change);
        QFETCH(int, layouts);
        Fixture f;
        f.openTabs(2);
        f.model.addTab(f.url(2)); // no service name: its label follows its title
        QTRY_VERIFY(!f.tabView(f.model.tabs().at(0))->isVisible());
        // The header may hide on a scroll only a while after the model was made.
        QTest::qWait(350);

        QSignalSpy synced(f.find<TabStack>(u"tabStack"_s), &TabStack::synced);
        QSignalSpy laidOut(f.screen, &BrowserScreen::laidOut);
        QSignalSpy headerHidden(&f.model, &BrowserModel::headerVisibilityChanged);

        WebViewModel* current = f.model.currentTab();
        if (change == QLatin1String("title")) {
            current->updateTitle(u"Buyurtmalar"_s);
        } else if (change == QLatin1String("background title")) {
            f.model.tabs().at(0)->updateTitle(u"Mijozlar"_s);
        } else if (change == QLatin1String("scroll")) {
            for (int y : {100, 200, 300, 400})
                f.model.onScroll(y);
            QCOMPARE(headerHidden.size(), 1);
        } else if (change == QLatin1String("progress")) {
            current->updateProgress(0.4);
            current->updateProgress(1.0);
        } else if (change == QLatin1String("open")) {
            f.screen->openService(f.url(7), u"S7"_s);
        } else if (change == QLatin1String("close")) {
            f.model.closeTab(f.model.currentIndex());
        } else if (change == QLatin1String("restore")) {
            SessionState session;
            for (int i : {4, 5, 6})
                session.tabs.append({QUrl(f.url(i)), u"S%1"_s.arg(i), QByteArray("list")});
            session.currentIndex = 1;
            f.screen->restoreTabs(session);
        } else {
            QTest::mouseClick(f.find(u"tab_"_s + f.model.tabs().at(0)->id()), Qt::LeftButton);
        }
        QApplication::processEvents();

        QCOMPARE(synced.size(), layouts);
        QCOMPARE(laidOut.size(), layouts);
        QCOMPARE(f.header()->y(), 0);
        if (change == QLatin1String("title"))
            QCOMPARE(f.find<DesktopTab>(u"tab_"_s + current->id())->label(), u"Buyurtmalar"_s);
    }

    void emptyTabListAlwaysShowsTheHomePage()
    {
        Fixture f;
        f.screen->openService(f.url(1), QStringLiteral("Savdo"));
        f.model.closeAllTabs();
        QVERIFY(f.screen->isShowingHomePage());
        // The flag still says tabs; only the content changed.
        QCOMPARE(f.header()->height(), 45);
    }

    void switchingTabsKeepsTheirViews()
    {
        Fixture f;
        for (int i = 0; i < 3; ++i)
            f.screen->openService(f.url(i), QStringLiteral("S"));
        f.model.switchTab(1);
        QWidget* second = f.tabView(f.model.tabs().at(1));
        QVERIFY(second->isVisible());
        QVERIFY(!f.tabView(f.model.tabs().at(0))->isVisible());
        QVERIFY(!f.tabView(f.model.tabs().at(2))->isVisible());

        f.model.switchTab(2);
        f.model.switchTab(1);
        QCOMPARE(f.tabView(f.model.tabs().at(1)), second);
        QCOMPARE(f.made.size(), 3);
    }

    void switchingTabsKeepsTheKeyboardInThePages()
    {
        Fixture f;
        QVERIFY(zv::test::activateWindow(f.window));
        f.openTabs(3);
        const auto view = [&](int i) { return f.tabView(f.model.tabs().at(i)); };
        for (int i = 0; i < 3; ++i)
            view(i)->setFocusPolicy(Qt::StrongFocus);

        view(2)->setFocus();
        f.model.switchTab(0);
        QCOMPARE(QApplication::focusWidget(), view(0));

        // The keyboard elsewhere stays where it is.
        QWidget* header = f.header();
        header->setFocusPolicy(Qt::StrongFocus);
        header->setFocus();
        f.model.switchTab(1);
        QCOMPARE(QApplication::focusWidget(), header);
    }

    void closingAnEarlierTabKeepsLaterViewsWithTheirTabs()
    {
        Fixture f;
        for (int i = 0; i < 3; ++i)
            f.screen->openService(f.url(i), QStringLiteral("S"));
        QWidget* third = f.tabView(f.model.tabs().at(2));
        QPointer<QWidget> first = f.tabView(f.model.tabs().at(0));
        f.model.closeTab(0);
        QCOMPARE(f.tabView(f.model.tabs().at(1)), third);
        QVERIFY(third->isVisible());
        QCOMPARE(f.made.size(), 3);
        // The closed tab's view is out of sight at once and goes after the frame.
        QVERIFY(first && !first->isVisible());
        QCOMPARE(f.find<QStackedWidget>(QStringLiteral("tabStack"))->indexOf(first), -1);
        QTRY_VERIFY(first.isNull());
    }

    void closingTheShownTab_data()
    {
        QTest::addColumn<int>("closed");
        QTest::addColumn<int>("shownNext");
        QTest::newRow("a middle tab gives way to the next") << 1 << 1;
        QTest::newRow("the last tab gives way to the one before") << 2 << 1;
    }

    // The closed page stays up until the frame that shows its tab gone, then
    // leaves the screen before the next one shows (never two pages up at once,
    // which the engine pays for), and the keyboard follows into the page now
    // shown.
    void closingTheShownTab()
    {
        QFETCH(int, closed);
        QFETCH(int, shownNext);
        Fixture f;
        QVERIFY(zv::test::activateWindow(f.window));
        f.openTabs(3);
        f.model.switchTab(closed);
        const auto view = [&](int i) { return f.tabView(f.model.tabs().at(i)); };
        for (int i = 0; i < 3; ++i)
            view(i)->setFocusPolicy(Qt::StrongFocus);
        QWidget* leaving = view(closed);
        leaving->setFocus();

        // The views' own opening has settled: only the chosen one is up.
        QTRY_VERIFY(!view((closed + 1) % 3)->isVisible() && !view((closed + 2) % 3)->isVisible());

        struct ShowLog final : QObject {
            QList<std::pair<QObject*, QEvent::Type>> events;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
                    events.append({watched, event->type()});
                return false;
            }
        } log;
        for (int i = 0; i < 3; ++i)
            view(i)->installEventFilter(&log);

        const QPointer<QWidget> closedView(leaving);
        f.model.closeTab(closed);
        QWidget* next = view(shownNext);
        QVERIFY(log.events.isEmpty());
        QVERIFY(leaving->isVisible());
        using Seen = QList<std::pair<QObject*, QEvent::Type>>;
        QTRY_COMPARE(log.events, (Seen{{leaving, QEvent::Hide}, {next, QEvent::Show}}));
        QVERIFY(next->isVisible());
        QCOMPARE(QApplication::focusWidget(), next);
        QTRY_VERIFY(closedView.isNull());
    }

    // A new tab has no page yet: it covers the page shown at once, and that page
    // goes out of sight after the frame.
    void openingATabCoversThePageShownUntilTheFrame()
    {
        Fixture f;
        f.openTabs(1);
        QWidget* first = f.tabView(f.model.tabs().at(0));
        f.screen->openService(f.url(1), QStringLiteral("S1"));
        QWidget* second = f.tabView(f.model.tabs().at(1));
        QVERIFY(second->isVisible());
        QVERIFY(first->isVisible());
        QTRY_VERIFY(!first->isVisible());
        QVERIFY(second->isVisible());
    }

    // The first pages start with their views; a page beside a shown one waits
    // for the frame that shows its tab, so the click is answered first.
    void pagesBesideAShownTabStartAfterTheFrame()
    {
        Fixture f;
        f.openTabs(2);
        QCOMPARE(f.starts, (QList<PageStart>{PageStart::Now, PageStart::AfterNextFrame}));
        // From the home page, beside the pages kept behind it.
        f.screen->goHome();
        f.starts.clear();
        f.screen->openService(f.url(2), QStringLiteral("C"));
        QCOMPARE(f.starts, (QList<PageStart>{PageStart::AfterNextFrame}));
    }

    // The home page covers the tabs: every tab's view and page live on behind it,
    // as the user left them, and show again at once without loading again.
    void tabsKeepTheirPagesBehindTheHomePage_data()
    {
        QTest::addColumn<QString>("away");
        QTest::addColumn<QString>("back");
        QTest::addColumn<int>("shownTab"); // the tab shown on the way back
        for (const char* away : {"Home button", "new tab button", "menu"}) {
            QTest::addRow("%s, back by the strip", away)
                << QString::fromLatin1(away) << QStringLiteral("strip") << 0;
            QTest::addRow("%s, back by Ctrl+Tab", away)
                << QString::fromLatin1(away) << QStringLiteral("Ctrl+Tab") << 2;
            QTest::addRow("%s, back by a card", away)
                << QString::fromLatin1(away) << QStringLiteral("card") << 3;
            QTest::addRow("%s, back by a link", away)
                << QString::fromLatin1(away) << QStringLiteral("link") << 3;
        }
    }

    void tabsKeepTheirPagesBehindTheHomePage()
    {
        QFETCH(QString, away);
        QFETCH(QString, back);
        QFETCH(int, shownTab);
        Fixture f;
        QVERIFY(zv::test::activateWindow(f.window));
        f.openTabs(3);
        f.model.switchTab(1);
        QList<QPointer<QWidget>> views;
        for (const WebViewModel* tab : f.model.tabs())
            views << f.tabView(tab);
        const QStringList made = f.made;

        if (away == QLatin1String("Home button")) {
            f.find<QAbstractButton>(QStringLiteral("homeButton"))->click();
        } else if (away == QLatin1String("new tab button")) {
            f.find<QAbstractButton>(QStringLiteral("newTabButton"))->click();
        } else {
            f.find<QAbstractButton>(QStringLiteral("menuButton"))->click();
            auto* menu = f.find<QMenu>(QStringLiteral("servicesMenu"));
            QVERIFY(menu);
            menu->actions().first()->trigger(); // "Bosh sahifa"
            menu->close();
            QApplication::processEvents();
        }
        QVERIFY(f.screen->isShowingHomePage());
        QCOMPARE(f.content()->objectName(), QStringLiteral("homePage"));
        QVERIFY(f.content()->isVisible());
        QCOMPARE(f.header()->height(), 42);
        for (const QPointer<QWidget>& view : views)
            QVERIFY(view && !view->isVisible());

        // The window has the keyboard back (the menu had it).
        QVERIFY(zv::test::activateWindow(f.window));
        QApplication::processEvents();
        // Coming back lays no page out again: each resize makes the engine draw
        // every page anew.
        ResizeCounter resizes;
        resizes.watch(f.find(QStringLiteral("tabStack")));
        for (const QPointer<QWidget>& view : views)
            resizes.watch(view);
        if (back == QLatin1String("strip"))
            QTest::mouseClick(f.find(QStringLiteral("tab_") + f.model.tabs().at(0)->id()),
                              Qt::LeftButton);
        else if (back == QLatin1String("Ctrl+Tab"))
            QTest::keyClick(&f.window, Qt::Key_Tab, Qt::ControlModifier);
        else if (back == QLatin1String("card"))
            QTest::mouseClick(f.find(QStringLiteral("card_chizmakor")), Qt::LeftButton);
        else
            f.screen->handleDeepLink(QUrl(QStringLiteral("https://hamkor.zarvona.test/yangi")));
        QApplication::processEvents();

        QVERIFY(!f.screen->isShowingHomePage());
        QCOMPARE(f.model.currentIndex(), shownTab);
        QCOMPARE(resizes.count, 0);
        for (int i = 0; i < views.size(); ++i)
            QCOMPARE(f.tabView(f.model.tabs().at(i)), views.at(i).data());
        // Only a tab opened on the way back gets a view of its own.
        QCOMPARE(f.made.mid(0, made.size()), made);
        QCOMPARE(f.made.size(), made.size() + (shownTab == 3 ? 1 : 0));
        QTRY_VERIFY(f.tabView(f.model.tabs().at(shownTab))->isVisible());
        for (int i = 0; i < views.size(); ++i) {
            if (i != shownTab)
                QTRY_VERIFY(!views.at(i)->isVisible());
        }
        QVERIFY2(f.log.isEmpty(), qPrintable(f.log.join(u',')));
    }

    // Closed from the strip while the home page shows: its page goes at once, the
    // others stay, and the home page stays.
    void aTabClosedBehindTheHomePageDropsItsPageAtOnce()
    {
        Fixture f;
        f.openTabs(3);
        const QPointer<QWidget> closed = f.tabView(f.model.tabs().at(2));
        const QPointer<QWidget> kept = f.tabView(f.model.tabs().at(0));
        f.screen->goHome();
        f.find<QAbstractButton>(QStringLiteral("closeTab_") + f.model.tabs().at(2)->id())->click();
        QCOMPARE(f.model.tabs().size(), 2);
        QVERIFY(f.screen->isShowingHomePage());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull());
        QVERIFY(kept && !kept->isVisible());

        // The last one closed: the home page, and no stack left behind it.
        for (int i = 0; i < 2; ++i)
            f.find<QAbstractButton>(QStringLiteral("closeTab_") + f.model.tabs().at(0)->id())
                ->click();
        QVERIFY(f.model.tabs().isEmpty());
        QVERIFY(f.screen->isShowingHomePage());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.find(QStringLiteral("tabStack")));
    }

    // Every way of opening a tab, with 20 open: nothing is opened, renamed or
    // switched to, and the user is told why.
    void atTheTabLimitNothingChangesAndTheUserIsTold_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("fromHome");
        QTest::newRow("card") << "card" << true;
        for (const char* way : {"menu", "deep link", "new tab"}) {
            QTest::addRow("%s, from the home page", way) << QString::fromLatin1(way) << true;
            QTest::addRow("%s, from a tab", way) << QString::fromLatin1(way) << false;
        }
    }

    void atTheTabLimitNothingChangesAndTheUserIsTold()
    {
        QFETCH(QString, way);
        QFETCH(bool, fromHome);
        Fixture f;
        f.openTabs(BrowserModel::maxTabs);
        f.model.switchTab(4);
        if (fromHome)
            f.screen->goHome();
        const auto state = [&f] {
            QStringList lines;
            for (const WebViewModel* tab : f.model.tabs())
                lines << tab->title() + u' ' + tab->url()->toString();
            lines << QString::number(f.model.currentIndex())
                  << QString::number(f.screen->isShowingHomePage()) << f.made.join(u',');
            return lines;
        };
        const QStringList before = state();

        const QUrl link(QStringLiteral("https://hamkor.zarvona.test/yangi"));
        if (way == QLatin1String("card")) {
            QTest::mouseClick(f.find(QStringLiteral("card_chizmakor")), Qt::LeftButton);
        } else if (way == QLatin1String("menu")) {
            f.find<QAbstractButton>(QStringLiteral("menuButton"))->click();
            auto* menu = f.find<QMenu>(QStringLiteral("servicesMenu"));
            QVERIFY(menu);
            for (QAction* action : menu->actions()) {
                if (action->text() == QLatin1String("Chizmakor"))
                    action->trigger();
            }
            menu->close();
        } else if (way == QLatin1String("deep link")) {
            f.screen->handleDeepLink(link);
        } else {
            f.screen->openLinkInNewTab(link);
        }
        QApplication::processEvents();

        QCOMPARE(state(), before);
        QVERIFY(f.messages.isVisible());
        QCOMPARE(f.messages.text(), BrowserScreen::tabLimitMessage);
        QCOMPARE(f.messages.text(), QStringLiteral("Ko'pi bilan 20 ta tab ochish mumkin"));
        QCOMPARE(f.messages.duration(), std::chrono::milliseconds(4000));
    }

    void accentColourPaintsTheHeader()
    {
        Fixture f;
        QCOMPARE(f.header()->palette().color(QPalette::Window), QColor::fromRgba(0xFFF5E6A3));
        f.theme.setThemeColor(QStringLiteral("#102030"));
        QCOMPARE(f.header()->palette().color(QPalette::Window), QColor::fromRgba(0xFF102030));
    }

    void exitDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("exits");
        QTest::newRow("Ha, chiqish")
            << QStringLiteral("exitYesButton") << QStringLiteral("true") << 1;
        QTest::newRow("Yo'q") << QStringLiteral("exitNoButton") << QStringLiteral("false") << 0;
        QTest::newRow("closed without a choice") << QString() << QStringLiteral("none") << 0;
    }

    void exitDialog()
    {
        QFETCH(QString, button);
        QFETCH(QString, answer);
        QFETCH(int, exits);
        Fixture f;
        QString given = QStringLiteral("not answered");
        f.screen->showExitDialog([&](std::optional<bool> choice) {
            given = choice ? (*choice ? QStringLiteral("true") : QStringLiteral("false"))
                           : QStringLiteral("none");
        });
        auto* dialog = f.find<QDialog>(QStringLiteral("exitDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QSignalSpy accepted(dialog, &QDialog::accepted);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Chiqish"));
        const auto buttons = dialog->findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.at(0)->text(), QStringLiteral("Yo'q"));
        QCOMPARE(buttons.at(1)->text(), QStringLiteral("Ha, chiqish"));
        if (button.isEmpty())
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->findChild<QPushButton*>(button)->click();
        QCOMPARE(given, answer);
        QCOMPARE(accepted.size(), 0); // neither answer reads as the dialog's "accepted"
        QCOMPARE(f.exits, 0);         // asking alone never exits

        // The home page's exit button asks first and exits only on "Ha, chiqish".
        f.find<QAbstractButton>(QStringLiteral("exitButton"))->click();
        QDialog* asked = nullptr;
        QTRY_VERIFY((asked = f.find<QDialog>(QStringLiteral("exitDialog"))) && asked->isVisible());
        if (button.isEmpty())
            QTest::keyClick(asked, Qt::Key_Escape);
        else
            asked->findChild<QPushButton*>(button)->click();
        QCOMPARE(f.exits, exits);
    }
};

ZV_TEST_MAIN(TestBrowserScreen, QApplication)
#include "tst_browser_screen.moc"
