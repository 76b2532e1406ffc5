#include "models/browser_model.h"
#include "models/unseen_notifications.h"

#include <QSignalSpy>
#include <QtTest>

using namespace zv;
using namespace Qt::StringLiterals;

namespace {

const QUrl savdo(u"https://savdo.zarvona.test"_s);

enum class Front { ItsTab, AnotherTab, HomePage };
enum class Then { Nothing, Click, PageCloses, Clearing, TabClosed, TabShown };

} // namespace

Q_DECLARE_METATYPE(Front)
Q_DECLARE_METATYPE(Then)

class TestUnseenNotifications : public QObject {
    Q_OBJECT

private slots:
    // Two notifications of the savdo tab's page, with the window active or not
    // and its tab, another tab or the home page in front; then one event.
    void theCountingRules_data()
    {
        QTest::addColumn<bool>("windowActive");
        QTest::addColumn<Front>("front");
        QTest::addColumn<Then>("then");
        QTest::addColumn<int>("unseen"); // the savdo tab's, once both arrived
        QTest::addColumn<int>("after");  // all tabs' together, after the event

        const struct {
            const char* name;
            bool active;
            Front front;
            int unseen;
        } looks[] = {
            {"active, its tab in front", true, Front::ItsTab, 0},
            {"active, another tab in front", true, Front::AnotherTab, 2},
            {"active, the home page in front", true, Front::HomePage, 2},
            {"inactive, its tab in front", false, Front::ItsTab, 2},
            {"inactive, another tab in front", false, Front::AnotherTab, 2},
        };
        const struct {
            const char* name;
            Then then;
            int lowerBy; // of the unseen ones
        } events[] = {
            {"nothing more", Then::Nothing, 0},
            {"one clicked", Then::Click, 1},
            {"one closed by its page", Then::PageCloses, 1},
            {"data cleared", Then::Clearing, 2},
            {"its tab closed", Then::TabClosed, 2},
            {"its tab shown", Then::TabShown, 2},
        };
        for (const auto& look : looks) {
            for (const auto& event : events) {
                QTest::addRow("%s; %s", look.name, event.name)
                    << look.active << look.front << event.then << look.unseen
                    << std::max(0, look.unseen - event.lowerBy);
            }
        }
    }

    void theCountingRules()
    {
        QFETCH(bool, windowActive);
        QFETCH(Front, front);
        QFETCH(Then, then);
        QFETCH(int, unseen);
        QFETCH(int, after);

        BrowserModel model;
        WebViewModel* its = model.addTab(u"https://savdo.zarvona.test/buyurtmalar"_s);
        WebViewModel* another = model.addTab(u"https://hamkor.zarvona.test/"_s);
        UnseenNotifications rules(model);
        rules.setWindowActive(windowActive);
        if (front == Front::ItsTab)
            model.switchTab(0);
        rules.setShownTab(front == Front::ItsTab       ? its
                          : front == Front::AnotherTab ? another
                                                       : nullptr);
        QSignalSpy told(&model, &BrowserModel::unseenNotificationsChanged);

        rules.delivered(u"1"_s, savdo);
        rules.delivered(u"2"_s, savdo);
        QCOMPARE(its->unseenNotifications(), unseen);
        QCOMPARE(another->unseenNotifications(), 0);
        QCOMPARE(model.unseenNotifications(), unseen);
        QCOMPARE(told.size(), unseen);

        told.clear();
        switch (then) {
        case Then::Nothing:
            break;
        case Then::Click:
        case Then::PageCloses:
            // The desktop's adapter tells both alike.
            rules.settled(u"1"_s);
            break;
        case Then::Clearing:
            rules.dropAll();
            break;
        case Then::TabClosed:
            model.closeTab(0);
            break;
        case Then::TabShown:
            model.switchTab(0);
            rules.setShownTab(its);
            rules.setWindowActive(true);
            break;
        }
        QCOMPARE(model.unseenNotifications(), after);
        // Told whenever the sum changes, and only then.
        QCOMPARE(!told.isEmpty(), after != unseen);
    }

    void aReplacementCountsOnce()
    {
        BrowserModel model;
        WebViewModel* tab = model.addTab(u"https://savdo.zarvona.test/"_s);
        model.addTab(u"https://hamkor.zarvona.test/"_s);
        UnseenNotifications rules(model);
        rules.setWindowActive(true);
        rules.setShownTab(model.currentTab());
        rules.delivered(u"7"_s, savdo);
        rules.delivered(u"7"_s, savdo); // the same tag again, in its place
        QCOMPARE(tab->unseenNotifications(), 1);
        rules.settled(u"8"_s); // another one, seen already
        QCOMPARE(tab->unseenNotifications(), 1);
    }

    // The desktop names the origin only: the tab of it used last has them, the
    // one a click shows.
    void theyBelongToTheTabOfTheirOriginUsedLast()
    {
        BrowserModel model;
        WebViewModel* first = model.addTab(u"https://savdo.zarvona.test/a"_s);
        WebViewModel* second = model.addTab(u"https://savdo.zarvona.test/b"_s);
        model.addTab(u"https://hamkor.zarvona.test/"_s);
        UnseenNotifications rules(model);
        rules.delivered(u"1"_s, savdo);
        QCOMPARE(second->unseenNotifications(), 1);
        model.switchTab(0);
        model.switchTab(2);
        rules.delivered(u"2"_s, savdo);
        QCOMPARE(first->unseenNotifications(), 1);
        rules.delivered(u"1"_s, savdo); // replaced: it moves along
        QCOMPARE(first->unseenNotifications(), 2);
        QCOMPARE(second->unseenNotifications(), 0);
        rules.delivered(u"3"_s, QUrl(u"https://chizmakor.zarvona.test"_s)); // no tab of it
        QCOMPARE(model.unseenNotifications(), 2);
    }
};

QTEST_GUILESS_MAIN(TestUnseenNotifications)
#include "tst_unseen_notifications.moc"
