#include "screen_fixture.h"
#include "test_environment.h"

#include "screens/browser/desktop_tab.h"
#include "screens/browser/tab_strip.h"
#include "views/controls/icon_button.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QScrollBar>

using namespace zv;
using namespace Qt::StringLiterals;

class TestTabStrip : public QObject {
    Q_OBJECT

private:
    static TabStrip* strip(const test::ScreenFixture& f)
    {
        return f.find<TabStrip>(QStringLiteral("tabStrip"));
    }
    // Folds order, text and active state into one list, so a single comparison covers all three.
    // {"S0", "S1*"} means two tabs with the second active; a list without a star means that no tab
    // is active.
    static QStringList labels(const test::ScreenFixture& f)
    {
        QStringList result;
        for (DesktopTab* item : strip(f)->items())
            result << item->label() + (item->isActive() ? QStringLiteral("*") : QString());
        return result;
    }

private slots:
    void label_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::newRow("service name wins over the title") << "Savdo"
                                                          << "Buyurtmalar"
                                                          << "Savdo";
        // QString() is null, not just empty, and the test body reads that as "set no service name
        // at all".
        QTest::newRow("no service: the title") << QString() << "Buyurtmalar"
                                               << "Buyurtmalar";
        QTest::newRow("neither: a new tab") << QString() << QString() << "Yangi tab";
    }

    void label()
    {
        QFETCH(QString, service);
        QFETCH(QString, title);
        QFETCH(QString, label);
        BrowserModel model;
        WebViewModel* tab = model.addTab(QStringLiteral("https://zarvona.test/"));
        // With a null name the setter is not called, so the tab keeps the state that addTab gave
        // it.
        if (!service.isNull())
            tab->setServiceName(service);
        tab->updateTitle(title);
        QCOMPARE(DesktopTab::labelFor(*tab), label);
    }

    // A loading page reports its progress many times a second; the tab shows only
    // its label, and every repaint composes the whole window, page included.
    void aTabRepaintsOnlyWhenItsLabelChanges()
    {
        test::ScreenFixture f;
        f.openTabs(1);
        DesktopTab* item = strip(f)->items().constFirst();
        // Lets the paints caused by opening the tab happen now, so that the counter starts from a
        // settled widget.
        QApplication::processEvents();
        struct PaintCounter : QObject {
            int paints = 0;
            // Returning false passes each event on to the tab; the filter counts paints and
            // swallows nothing.
            bool eventFilter(QObject*, QEvent* event) override
            {
                paints += event->type() == QEvent::Paint ? 1 : 0;
                return false;
            }
        } counter;
        // The counter is declared after the fixture and so is destroyed before it; Qt drops a
        // destroyed filter object by itself.
        item->installEventFilter(&counter);
        WebViewModel* tab = f.model.tabs().constFirst();
        for (const double progress : {0.1, 0.3, 0.6, 0.9}) {
            tab->updateProgress(progress);
            // Paint requests wait for the event loop, so a count of 0 says something only once the
            // loop has run.
            QApplication::processEvents();
        }
        tab->setLoading(false);
        QApplication::processEvents();
        QCOMPARE(counter.paints, 0);
        tab->updateTitle(QStringLiteral("Boshqa sarlavha")); // the service name stays
        QApplication::processEvents();
        QCOMPARE(counter.paints, 0);
        // The service name outranks the title, so this does change the label. It also proves that
        // the counter sees paints, without which the zeros above would mean nothing.
        tab->setServiceName(QStringLiteral("Chizmakor"));
        QTRY_VERIFY(counter.paints > 0);
    }

    void aTabFollowsItsOwnModelWithoutTheHeader()
    {
        test::ScreenFixture f;
        f.openTabs(2);
        WebViewModel* background = f.model.tabs().at(0);
        // This tab was opened with the service name S0, so its new title must not reach the label.
        background->updateTitle(QStringLiteral("Buyurtmalar"));
        QCOMPARE(labels(f), (QStringList{u"S0"_s, u"S1*"_s}));

        // A tab opened without a service name follows its page's title.
        WebViewModel* plain = f.model.addTab(f.url(7));
        DesktopTab* item = strip(f)->items().constLast();
        QCOMPARE(item->label(), QStringLiteral("Bosh sahifa"));
        // Created after addTab, so that the signal for the new tab is not counted. A count of 0
        // then shows that the label came from the tab's own model.
        QSignalSpy rebuilds(&f.model, &BrowserModel::changed);
        plain->updateTitle(QStringLiteral("Mijozlar"));
        plain->updateProgress(0.4);
        QCOMPARE(item->label(), QStringLiteral("Mijozlar"));
        // The same widget is still in place: a new title changes its text and does not make a new
        // item.
        QCOMPARE(strip(f)->items().constLast(), item);
        QCOMPARE(rebuilds.size(), 0);
        plain->updateTitle(QString());
        QCOMPARE(item->label(), QStringLiteral("Yangi tab"));
    }

    void activeTab_data()
    {
        // A list of steps separated by spaces. The digit that ends a step is the tab's index at
        // the moment that step runs, not the index it was opened with.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("homePage");
        QTest::newRow("last opened is active")
            << "" << QStringList{u"S0"_s, u"S1"_s, u"S2*"_s} << false;
        QTest::newRow("home page: none active")
            << "home" << QStringList{u"S0"_s, u"S1"_s, u"S2"_s} << true;
        QTest::newRow("click a tab from the home page")
            << "home click0" << QStringList{u"S0*"_s, u"S1"_s, u"S2"_s} << false;
        QTest::newRow("click another tab")
            << "click1" << QStringList{u"S0"_s, u"S1*"_s, u"S2"_s} << false;
        QTest::newRow("close the current tab: the last takes over")
            << "close2" << QStringList{u"S0"_s, u"S1*"_s} << false;
        // Once S1 is closed, index 1 belongs to S2, which becomes active.
        QTest::newRow("close the current middle tab: the next takes over")
            << "click1 close1" << QStringList{u"S0"_s, u"S2*"_s} << false;
        QTest::newRow("close a background tab: current stays")
            << "close0" << QStringList{u"S1"_s, u"S2*"_s} << false;
        QTest::newRow("close with the home page shown: it stays")
            << "home close1" << QStringList{u"S0"_s, u"S2"_s} << true;
        // Each close moves the remaining tabs down, so index 0 is S0, then S1, then S2.
        QTest::newRow("close every tab: empty strip and the home page")
            << "close0 close0 close0" << QStringList() << true;
        QTest::newRow("new-tab button goes home")
            << "plus" << QStringList{u"S0"_s, u"S1"_s, u"S2"_s} << true;
    }

    void activeTab()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, expected);
        QFETCH(bool, homePage);
        test::ScreenFixture f;
        f.openTabs(3);
        // Skipping empty parts turns "" into no steps, so the first row checks the state right
        // after opening.
        for (const QString& step : action.split(u' ', Qt::SkipEmptyParts)) {
            // Reads one character, so indexes run from 0 to 9. "home" and "plus" give 0, which
            // they don't use.
            const int index = step.right(1).toInt();
            // The items are looked up again in each step, because a close changes the list.
            if (step == QLatin1String("home"))
                f.screen->goHome();
            else if (step == QLatin1String("plus"))
                strip(f)->newTabButton()->click();
            else if (step.startsWith(QLatin1String("click")))
                QTest::mouseClick(strip(f)->items().at(index), Qt::LeftButton, {}, QPoint(20, 10));
            else if (step.startsWith(QLatin1String("close")))
                strip(f)->items().at(index)->closeButton()->click();
        }
        QCOMPARE(labels(f), expected);
        QCOMPARE(f.screen->isShowingHomePage(), homePage);
        // The button in the strip is shown just while there are tabs, even when the home page
        // covers them.
        QCOMPARE(strip(f)->newTabButton()->isVisible(), !expected.isEmpty());
    }

    void newTabButtonSitsInItsMargins()
    {
        test::ScreenFixture f;
        f.openTabs(2);
        QApplication::processEvents();
        const IconButton* button = strip(f)->newTabButton();
        // The button sits in a box and the box in the row. Its rectangle is mapped to the row so
        // that it can be compared with the box and the tabs.
        const QWidget* row = button->parentWidget()->parentWidget();
        const QRect plus(button->mapTo(row, QPoint(0, 0)), button->size());
        const QRect box(button->parentWidget()->geometry());
        const DesktopTab* last = strip(f)->items().last();
        QCOMPARE(plus.size(), QSize(30, 30));
        // QRect::right() is the last pixel inside, hence the + 1. For a tab whose right() is 99,
        // the button must start at 102: 102 - (99 + 1) = 2.
        QCOMPARE(plus.left() - (last->geometry().right() + 1), 2); // after the last tab
        QCOMPARE(box.right() - plus.right(), 2);
        // With 4 pixels above and 4 below a button of 30, the box is 38 pixels high.
        QCOMPARE(plus.top() - box.top(), 4);
        QCOMPARE(box.bottom() - plus.bottom(), 4);
        // At the foot of the strip, like the tabs.
        QCOMPARE(box.bottom(), last->geometry().bottom());
        QCOMPARE(box.bottom(), row->height() - 1);
    }

    void tabsAreBetween60And220PixelsWide()
    {
        test::ScreenFixture f;
        f.screen->openService(f.url(0), QStringLiteral("S"));
        f.screen->openService(f.url(1), QString(200, u'a'));
        const int shortTab = strip(f)->items().at(0)->width();
        // The upper bound shows that a short label gets a narrow tab and not one common width.
        QVERIFY(shortTab >= DesktopTab::minimumWidth && shortTab < 100);
        // 200 letters ask for far more than the maximum, so the width must stop exactly there.
        QCOMPARE(strip(f)->items().at(1)->width(), DesktopTab::maximumWidth);
    }

    void twentyTabsScrollAndKeepTheCurrentInView()
    {
        // Narrow enough to overflow: twenty tabs of 60 pixels would already need 1200.
        test::ScreenFixture f({900, 600});
        f.openTabs(BrowserModel::maxTabs);
        TabStrip* s = strip(f);
        QTRY_VERIFY(s->horizontalScrollBar()->maximum() > 0);
        // The whole tab must lie inside the viewport; one that is cut off at the edge does not
        // count.
        const auto inView = [s](const DesktopTab* item) {
            const QRect box(item->mapTo(s->viewport(), QPoint(0, 0)), item->size());
            return s->viewport()->rect().contains(box);
        };
        QTRY_VERIFY(inView(s->items().constLast()));
        // The first tab has to be out of view here, or the check after switchTab(0) would prove
        // nothing.
        QVERIFY(!inView(s->items().constFirst()));
        f.model.switchTab(0);
        QTRY_VERIFY(inView(s->items().constFirst()));
    }

    void screenReadersMeetTabsAsPageTabs()
    {
        test::ScreenFixture f;
        f.openTabs(2);
        DesktopTab* first = strip(f)->items().at(0);
        DesktopTab* second = strip(f)->items().at(1);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(first);
        QAccessibleInterface* b = QAccessible::queryAccessibleInterface(second);
        QVERIFY(a && b);
        QCOMPARE(a->role(), QAccessible::PageTab);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("S0"));
        QVERIFY(!a->state().selected);
        QVERIFY(b->state().selected);
        // Presses the tab the way assistive software does, without a mouse. The model's index and
        // the reported state must both follow.
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.model.currentIndex(), 0);
        QVERIFY(a->state().selected);
        QCOMPARE(
            QAccessible::queryAccessibleInterface(first->closeButton())->text(QAccessible::Name),
            QStringLiteral("Tabni yopish"));
    }

    void screenReadersHearHowManyNotificationsATabHasUnseen_data()
    {
        QTest::addColumn<int>("unseen");
        QTest::addColumn<QString>("name");
        QTest::newRow("none") << 0 << u"Savdo"_s;
        QTest::newRow("one") << 1 << u"Savdo, 1 ta yangi bildirishnoma"_s;
        QTest::newRow("two") << 2 << u"Savdo, 2 ta yangi bildirishnoma"_s;
    }

    void screenReadersHearHowManyNotificationsATabHasUnseen()
    {
        QFETCH(int, unseen);
        QFETCH(QString, name);
        test::ScreenFixture f;
        f.screen->openService(f.url(1), u"Savdo"_s);
        f.openTabs(1);
        WebViewModel* tab = f.model.tabs().constFirst();
        DesktopTab* item = strip(f)->items().constFirst();
        const int plainWidth = item->width();
        for (int i = 0; i < unseen; ++i)
            tab->addUnseenNotification(QString::number(i));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(item->showsUnseenDot(), unseen > 0);
        // The dot takes room of its own beside the label.
        QCOMPARE(item->width() > plainWidth, unseen > 0);

        tab->clearUnseenNotifications();
        QCOMPARE(accessible->text(QAccessible::Name), u"Savdo"_s);
        QVERIFY(!item->showsUnseenDot());
        QCOMPARE(item->width(), plainWidth);
    }
};

ZV_TEST_MAIN(TestTabStrip, QApplication)
#include "tst_tab_strip.moc"
