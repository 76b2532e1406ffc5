#include "manual_clock.h"
#include "test_environment.h"

#include "models/browser_model.h"

#include <QSignalSpy>

using namespace std::chrono_literals;
using zv::BrowserModel;
using zv::WebViewModel;

// Lets QList<int> travel in a QVariant, as the columns of the scroll table do.
Q_DECLARE_METATYPE(QList<int>)

class TestBrowserModel : public QObject {
    Q_OBJECT

private:
    // Dereferences each address, so it is meant for tabs opened with one; a tab's address is
    // optional.
    static QStringList urlsOf(const BrowserModel& model)
    {
        QStringList urls;
        for (WebViewModel* tab : model.tabs())
            urls << tab->url()->toString();
        return urls;
    }

    // The tabs get the addresses /0, /1, /2 and so on, and the one opened last is current
    // afterwards: three tabs leave index 2 current.
    static void openTabs(BrowserModel& model, int count)
    {
        for (int i = 0; i < count; ++i)
            model.addTab(QStringLiteral("https://zarvona.test/%1").arg(i));
    }

private slots:
    void firstTabBecomesCurrent()
    {
        BrowserModel model;
        QSignalSpy changed(&model, &BrowserModel::changed);
        // An empty model has the index -1 and a null current tab; callers must expect both.
        QCOMPARE(model.currentIndex(), -1);
        QCOMPARE(model.currentTab(), nullptr);

        WebViewModel* tab = model.addTab(QStringLiteral("https://zarvona.test/"));
        QCOMPARE(model.currentIndex(), 0);
        QCOMPARE(model.currentTab(), tab);
        QCOMPARE(tab->url(), QUrl(QStringLiteral("https://zarvona.test/")));
        QCOMPARE(tab->title(), QStringLiteral("Bosh sahifa"));
        QCOMPARE(tab->progress(), 0.0);
        QVERIFY(!tab->isLoading());
        QVERIFY(!tab->serviceName());
        // Adding a tab and making it current count as one change, not two.
        QCOMPARE(changed.count(), 1);
    }

    void addTabAtTheLimitGivesTheCurrentTabSilently()
    {
        BrowserModel model;
        openTabs(model, 20);
        // Tab 7 is made current so that the tab given back can be told from the last one opened,
        // at index 19.
        model.switchTab(7);
        QSignalSpy changed(&model, &BrowserModel::changed);

        WebViewModel* given = model.addTab(QStringLiteral("https://chizmakor.zarvona.test/"));
        QCOMPARE(given, model.tabs().at(7));
        QCOMPARE(model.tabs().size(), 20);
        QCOMPARE(changed.count(), 0);
    }

    void tabIdsStayUniqueWithinOneMillisecond()
    {
        // The clock counts microseconds and an id is the whole milliseconds: 1700000000123456 us
        // gives 1700000000123. Tabs opened before the clock moves each take the previous id plus
        // one.
        zv::test::ManualClock clock(1'700'000'000'123'456us);
        BrowserModel model(clock);
        openTabs(model, 3);
        QCOMPARE(model.tabs().at(0)->id(), QStringLiteral("1700000000123"));
        QCOMPARE(model.tabs().at(1)->id(), QStringLiteral("1700000000124"));
        QCOMPARE(model.tabs().at(2)->id(), QStringLiteral("1700000000125"));

        // 10 ms later the clock reads 1700000000133, which is past the last id given, ending in
        // 125, so it is used as it is.
        clock.advance(10ms);
        model.addTab(QStringLiteral("https://zarvona.test/"));
        QCOMPARE(model.tabs().at(3)->id(), QStringLiteral("1700000000133"));
    }

    void closeTab_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("closed");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<int>("expectedIndex");
        const QString a = QStringLiteral("https://zarvona.test/0");
        const QString b = QStringLiteral("https://zarvona.test/1");
        const QString c = QStringLiteral("https://zarvona.test/2");
        // Three tabs A, B and C stand at 0, 1 and 2. Closing one before the current tab lowers the
        // index by one, closing one after it leaves the index alone. When the current tab itself
        // closes, its right neighbour takes over the index, or the left one if it was last.
        QTest::newRow("current B closed: C moves in") << 1 << 1 << QStringList{a, c} << 1;
        QTest::newRow("A before current B closed") << 1 << 0 << QStringList{b, c} << 0;
        QTest::newRow("C after current B closed") << 1 << 2 << QStringList{a, b} << 1;
        QTest::newRow("current last C closed") << 2 << 2 << QStringList{a, b} << 1;
        QTest::newRow("current first A closed") << 0 << 0 << QStringList{b, c} << 0;
    }

    void closeTab()
    {
        QFETCH(int, current);
        QFETCH(int, closed);
        QFETCH(QStringList, remaining);
        QFETCH(int, expectedIndex);
        BrowserModel model;
        openTabs(model, 3);
        model.switchTab(current);
        QSignalSpy changed(&model, &BrowserModel::changed);

        model.closeTab(closed);
        QCOMPARE(urlsOf(model), remaining);
        QCOMPARE(model.currentIndex(), expectedIndex);
        // The removal and the moved index are reported together, once.
        QCOMPARE(changed.count(), 1);
    }

    void closingTheOnlyTabLeavesNoCurrentTab()
    {
        BrowserModel model;
        openTabs(model, 1);
        model.closeTab(0);
        QCOMPARE(model.currentIndex(), -1);
        QCOMPARE(model.currentTab(), nullptr);
    }

    void closedTabReachesNobody()
    {
        BrowserModel model;
        openTabs(model, 2);
        // The guarded pointer turns null when the tab is deleted, so the test holds whether the
        // model deletes at once or later.
        QPointer<WebViewModel> tab = model.tabs().at(0);
        QSignalSpy tabChanged(tab.data(), &WebViewModel::changed);
        model.closeTab(0);
        if (tab)
            tab->updateTitle(QStringLiteral("late"));
        QCOMPARE(tabChanged.count(), 0);
        // Runs the event loop while it waits, which a deferred deletion needs to take place.
        QTRY_VERIFY(tab.isNull());
    }

    void outOfRangeIndices_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("index");
        QTest::newRow("closeTab(-1)") << QStringLiteral("close") << -1;
        // With three tabs, 3 is the first index past the end.
        QTest::newRow("closeTab(length)") << QStringLiteral("close") << 3;
        QTest::newRow("switchTab(-1)") << QStringLiteral("switch") << -1;
        QTest::newRow("switchTab(length)") << QStringLiteral("switch") << 3;
    }

    void outOfRangeIndices()
    {
        QFETCH(QString, operation);
        QFETCH(int, index);
        BrowserModel model;
        openTabs(model, 3);
        QSignalSpy changed(&model, &BrowserModel::changed);
        if (operation == QLatin1String("close"))
            model.closeTab(index);
        else
            model.switchTab(index);
        QCOMPARE(model.tabs().size(), 3);
        // Still the tab opened last: an index out of range is ignored without a notification, not
        // clamped to the nearest tab.
        QCOMPARE(model.currentIndex(), 2);
        QCOMPARE(changed.count(), 0);
    }

    void switchToCurrentTabStillNotifies()
    {
        BrowserModel model;
        openTabs(model, 2);
        QSignalSpy changed(&model, &BrowserModel::changed);
        // Tab 1 is already current after opening two; the model reports the switch all the same.
        model.switchTab(1);
        QCOMPARE(changed.count(), 1);
    }

    void closeAllTabsAlwaysNotifies()
    {
        BrowserModel model;
        QSignalSpy changed(&model, &BrowserModel::changed);
        // Nothing is open yet, and listeners are still told.
        model.closeAllTabs();
        QCOMPARE(changed.count(), 1);
        openTabs(model, 3);
        model.closeAllTabs();
        QVERIFY(model.tabs().isEmpty());
        QCOMPARE(model.currentIndex(), -1);
    }

    // Full screen is each tab's own: the model reports the current tab's, and
    // notifies when that one changes.
    void fullscreenFollowsTheCurrentTab()
    {
        BrowserModel model;
        openTabs(model, 2);
        WebViewModel* first = model.tabs().at(0);
        WebViewModel* second = model.tabs().at(1);
        QSignalSpy changed(&model, &BrowserModel::changed);

        second->setFullscreen(true);
        // Setting the same state again is silent, hence the single notification below.
        second->setFullscreen(true);
        QVERIFY(model.isFullscreen());
        QCOMPARE(changed.count(), 1);
        // A tab in the background changes nothing the header follows.
        first->setFullscreen(true);
        QCOMPARE(changed.count(), 1);
        first->setFullscreen(false);

        model.switchTab(0);
        QVERIFY(!model.isFullscreen());
        model.switchTab(1);
        QVERIFY(model.isFullscreen());
        // Closing the full-screen tab leaves no full screen behind.
        model.closeTab(1);
        QVERIFY(!model.isFullscreen());
        changed.clear();
        // The pointer is used after its tab was closed, so this step relies on closeTab() not
        // deleting the tab on the spot.
        second->setFullscreen(false); // a late word from the closed tab's page
        QCOMPARE(changed.count(), 0);
    }

    // Each step: milliseconds since the previous step, the scroll offset, and the
    // header state expected after it. The model is created at time 0.
    void onScroll_data()
    {
        QTest::addColumn<QList<int>>("gaps");
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<int>("notifications");

        // The offsets grow by 50, so the sums are 50, 100, 150, 200 and 250. At exactly 200 the
        // header still shows; the limit has to be passed.
        QTest::newRow("hidden at 250, not at 200")
            << QList<int>{400, 100, 100, 100, 100} << QList<int>{50, 100, 150, 200, 250}
            << QList<int>{1, 1, 1, 1, 0} << 1;
        // Turning back at 250 starts a new sum: -50, -100, -150, then -200 at offset 50, where the
        // header is still hidden. The last step brings it back.
        QTest::newRow("sum must pass -200 to show again")
            << QList<int>{400, 100, 100, 100, 100, 100, 100, 100, 100, 100}
            << QList<int>{50, 100, 150, 200, 250, 200, 150, 100, 50, 0}
            << QList<int>{1, 1, 1, 1, 0, 0, 0, 0, 0, 1} << 2;
        // The header hides at 600 ms, with a sum of 300, and is back at 750 ms: a return to the
        // top does not wait out 300 ms from the hiding.
        QTest::newRow("offset near the top shows at once")
            << QList<int>{400, 100, 100, 100, 50} << QList<int>{100, 200, 300, 400, 0}
            << QList<int>{1, 1, 0, 0, 1} << 2;
        // The steps fall at 100, 200 and 300 ms, so even a scroll to 900 hides nothing.
        QTest::newRow("not within 300 ms of creation")
            << QList<int>{100, 100, 100} << QList<int>{300, 600, 900} << QList<int>{1, 1, 1} << 0;
        // The second step falls at 301 ms, the first moment at which hiding is allowed.
        QTest::newRow("exactly 300 ms is not enough")
            << QList<int>{300, 1} << QList<int>{400, 800} << QList<int>{1, 0} << 1;
        QTest::newRow("2-pixel steps never move the sum")
            << QList<int>{400, 100, 100, 100, 100} << QList<int>{2, 4, 6, 8, 10}
            << QList<int>{1, 1, 1, 1, 1} << 0;
    }

    void onScroll()
    {
        QFETCH(QList<int>, gaps);
        QFETCH(QList<int>, offsets);
        QFETCH(QList<int>, visible);
        QFETCH(int, notifications);
        zv::test::ManualClock clock;
        BrowserModel model(clock);
        QSignalSpy changed(&model, &BrowserModel::changed);
        for (int i = 0; i < offsets.size(); ++i) {
            // The clock moves before the scroll, so a gap is the time leading up to its own step.
            clock.advance(std::chrono::milliseconds(gaps.at(i)));
            model.onScroll(offsets.at(i));
            QVERIFY2(model.isHeaderVisible() == bool(visible.at(i)),
                     qPrintable(QStringLiteral("after offset %1").arg(offsets.at(i))));
        }
        // Notifications match the flips of the header: 1, 1, 0, 0, 1 makes two. Scrolls that leave
        // it as it was are silent.
        QCOMPARE(changed.count(), notifications);
    }

    void directionChangeResetsTheSum()
    {
        // 100 down then 60 up leaves -60: another 150 up (-210) shows the header,
        // while a sum of +40 would have needed far more.
        zv::test::ManualClock clock;
        BrowserModel model(clock);
        clock.advance(400ms);
        model.onScroll(1000); // hides: sum 1000, offset above 200
        QVERIFY(!model.isHeaderVisible());
        clock.advance(400ms);
        // The three scrolls share one moment, so their sum alone decides: +100, then -60 after the
        // turn, then -210. Offset 890 is far from the top, which rules out the shortcut for a page
        // scrolled back there.
        model.onScroll(1100);
        model.onScroll(1040);
        model.onScroll(890);
        QVERIFY(model.isHeaderVisible());
    }

    void showHeaderMeasuresTheNextDeltaFromZero()
    {
        zv::test::ManualClock clock;
        BrowserModel model(clock);
        QSignalSpy changed(&model, &BrowserModel::changed);
        // The header shows from the start, so asking for it changes nothing and notifies nobody.
        model.showHeader();
        QCOMPARE(changed.count(), 0);

        clock.advance(400ms);
        model.onScroll(500);
        QVERIFY(!model.isHeaderVisible());
        model.showHeader();
        QVERIFY(model.isHeaderVisible());
        QCOMPARE(changed.count(), 2);
        // Delta 2 from 0: within the dead zone, so nothing happens.
        clock.advance(400ms);
        model.onScroll(2);
        QCOMPARE(changed.count(), 2);
    }

    void progressSetsTheLoadingFlag_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("loading");
        QTest::newRow("0.0") << 0.0 << true;
        QTest::newRow("0.99") << 0.99 << true;
        QTest::newRow("1.0") << 1.0 << false;
        // A comparison with NaN is false, so a check such as progress < 1.0 leaves the tab not
        // loading.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false;
    }

    void progressSetsTheLoadingFlag()
    {
        QFETCH(double, progress);
        QFETCH(bool, loading);
        // A tab can live without a model and without an address, which keeps the model's own
        // notifications out of the count.
        WebViewModel tab(QStringLiteral("1"), std::nullopt);
        QSignalSpy changed(&tab, &WebViewModel::changed);
        tab.updateProgress(progress);
        QCOMPARE(tab.isLoading(), loading);
        // One call changes both the progress and the loading flag but notifies once.
        QCOMPARE(changed.count(), 1);
    }

    void serviceNameSetsTheTitleUntilThePageNamesItself()
    {
        WebViewModel tab(QStringLiteral("1"), std::nullopt);
        QSignalSpy changed(&tab, &WebViewModel::changed);
        tab.setServiceName(QStringLiteral("Savdo"));
        QCOMPARE(tab.title(), QStringLiteral("Savdo"));
        QCOMPARE(changed.count(), 1);
        tab.updateTitle(QStringLiteral("Buyurtmalar"));
        QCOMPARE(tab.title(), QStringLiteral("Buyurtmalar"));
        QCOMPARE(tab.serviceName(), QStringLiteral("Savdo"));
        // Updates notify even without a change.
        tab.updateTitle(QStringLiteral("Buyurtmalar"));
        QCOMPARE(changed.count(), 3);
    }
    void theTabOfAnOriginUsedLast_data()
    {
        const QString a = QStringLiteral("https://chizmakor.zarvona.test/");
        const QString b = QStringLiteral("https://hamkor.zarvona.test/");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QList<int>>("switches");
        QTest::addColumn<int>("closed"); // -1: none
        QTest::addColumn<QString>("origin");
        QTest::addColumn<int>("expected"); // -1: none
        QTest::newRow("the only one there")
            << QStringList{a + QStringLiteral("x"), b} << QList<int>{} << -1 << a << 0;
        QTest::newRow("opened last, never left")
            << QStringList{a + QStringLiteral("x"), a + QStringLiteral("y"), b} << QList<int>{}
            << -1 << a << 1;
        QTest::newRow("current last, not opened last")
            << QStringList{a + QStringLiteral("x"), b, a + QStringLiteral("y")} << QList<int>{0, 1}
            << -1 << a << 0;
        QTest::newRow("the one before it, once the last used closed")
            << QStringList{a + QStringLiteral("x"), a + QStringLiteral("y"), b}
            << QList<int>{0, 1, 0, 2} << 0 << a << 0;
        QTest::newRow("the origin without a path, any case")
            << QStringList{a + QStringLiteral("x"), b + QStringLiteral("y")} << QList<int>{} << -1
            << QStringLiteral("HTTPS://Hamkor.zarvona.test") << 1;
        QTest::newRow("another port is another origin")
            << QStringList{QStringLiteral("https://chizmakor.zarvona.test:8443/x")} << QList<int>{}
            << -1 << a << -1;
        QTest::newRow("another host is another origin")
            << QStringList{QStringLiteral("https://zarvona.test/chizmakor")} << QList<int>{} << -1
            << a << -1;
        QTest::newRow("none open any more")
            << QStringList{a + QStringLiteral("x"), b} << QList<int>{} << 0 << a << -1;
    }

    void theTabOfAnOriginUsedLast()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QList<int>, switches);
        QFETCH(int, closed);
        QFETCH(QString, origin);
        QFETCH(int, expected);
        BrowserModel model;
        for (const QString& address : addresses)
            model.addTab(address);
        for (int index : switches)
            model.switchTab(index);
        if (closed >= 0)
            model.closeTab(closed);
        WebViewModel* found = model.lastUsedTab(QUrl(origin));
        QCOMPARE(found ? int(model.tabs().indexOf(found)) : -1, expected);
    }

    void noTabOfAnOriginIsUsedAfterAllClose()
    {
        BrowserModel model;
        model.addTab(QStringLiteral("https://chizmakor.zarvona.test/"));
        model.closeAllTabs();
        model.addTab(QStringLiteral("https://hamkor.zarvona.test/"));
        QCOMPARE(model.lastUsedTab(QUrl(QStringLiteral("https://chizmakor.zarvona.test"))),
                 nullptr);
    }
};

ZV_TEST_MAIN(TestBrowserModel, QCoreApplication)
#include "tst_browser_model.moc"
