#include "test_environment.h"

#include "views/web/permission_bar.h"
#include "views/web/permission_queue.h"

#include <QApplication>
#include <QPushButton>

using namespace zv;
using namespace Qt::StringLiterals;

namespace {

PermissionRequest request(const QString& host, PermissionAsk ask)
{
    return {QUrl(u"https://"_s + host), ask, int(ask)};
}

// What the queue said, one line each: "bar <host> <ask>", "done",
// "answer <host> <ask> granted|denied user|unanswered".
struct Transcript {
    QStringList lines;

    explicit Transcript(PermissionQueue& queue)
    {
        QObject::connect(&queue, &PermissionQueue::barWanted, &queue,
                         [this](const PermissionRequest& r) {
                             lines << u"bar %1 %2"_s.arg(r.host()).arg(int(r.ask));
                         });
        QObject::connect(&queue, &PermissionQueue::barDone, &queue, [this] { lines << u"done"_s; });
        QObject::connect(&queue, &PermissionQueue::answered, &queue,
                         [this](const PermissionRequest& r, bool granted, bool byUser) {
                             lines << u"answer %1 %2 %3 %4"_s.arg(r.host())
                                          .arg(int(r.ask))
                                          .arg(granted ? u"granted"_s : u"denied"_s,
                                               byUser ? u"user"_s : u"unanswered"_s);
                         });
    }
    QStringList take() { return std::exchange(lines, {}); }
};

const QString a = u"a.zarvona.test"_s;
const QString b = u"b.zarvona.test"_s;
const int notifications = int(PermissionAsk::Notifications);
const int camera = int(PermissionAsk::Camera);

} // namespace

// A tab's questions to the user, one at a time, and the bar that asks them.
class TestPermissionQueue : public QObject {
    Q_OBJECT

private slots:
    void oneBarAtATimeTheNextBehindIt()
    {
        PermissionQueue queue;
        Transcript said(queue);
        queue.setTabShown(true);
        queue.ask(request(a, PermissionAsk::Notifications));
        queue.ask(request(a, PermissionAsk::Camera));
        QCOMPARE(said.take(), QStringList{u"bar %1 %2"_s.arg(a).arg(notifications)});
        QCOMPARE(queue.waiting(), 2);
        queue.answer(true);
        QCOMPARE(said.take(), (QStringList{u"answer %1 %2 granted user"_s.arg(a).arg(notifications),
                                           u"bar %1 %2"_s.arg(a).arg(camera)}));
        queue.answer(false);
        QCOMPARE(said.take(),
                 (QStringList{u"done"_s, u"answer %1 %2 denied user"_s.arg(a).arg(camera)}));
        QVERIFY(!queue.shown());
        queue.answer(true); // no question on show: nothing
        QVERIFY(said.take().isEmpty());
    }

    void theSameQuestionTwiceIsOne()
    {
        PermissionQueue queue;
        Transcript said(queue);
        queue.setTabShown(true);
        queue.ask(request(a, PermissionAsk::Camera));
        queue.ask(request(a, PermissionAsk::Camera));
        QCOMPARE(queue.waiting(), 1);
        QCOMPARE(said.take().size(), 1);
    }

    // A tab not in front asks once it is shown.
    void aHiddenTabWaitsUntilShown()
    {
        PermissionQueue queue;
        Transcript said(queue);
        queue.ask(request(a, PermissionAsk::Location));
        QVERIFY(said.take().isEmpty());
        QVERIFY(!queue.shown());
        queue.setTabShown(true);
        QCOMPARE(said.take(), QStringList{u"bar %1 %2"_s.arg(a).arg(int(PermissionAsk::Location))});
        // Hidden again, the bar stays with its tab and is not asked again.
        queue.setTabShown(false);
        queue.setTabShown(true);
        QVERIFY(said.take().isEmpty());
    }

    void aWithdrawnQuestionIsDropped()
    {
        PermissionQueue queue;
        Transcript said(queue);
        queue.setTabShown(true);
        queue.ask(request(a, PermissionAsk::Camera));
        queue.ask(request(b, PermissionAsk::Notifications));
        queue.ask(request(a, PermissionAsk::Location));
        said.take();
        queue.cancel(request(b, PermissionAsk::Notifications)); // waiting: nothing shows
        QVERIFY(said.take().isEmpty());
        queue.cancel(request(a, PermissionAsk::Camera)); // on show: the next one
        QCOMPARE(said.take(), QStringList{u"bar %1 %2"_s.arg(a).arg(int(PermissionAsk::Location))});
        queue.cancel(request(a, PermissionAsk::Location));
        QCOMPARE(said.take(), QStringList{u"done"_s});
        queue.cancel(request(a, PermissionAsk::Location)); // unknown: nothing
        QVERIFY(said.take().isEmpty());
        QCOMPARE(queue.waiting(), 0);
    }

    // A navigation, a replaced page or a closed tab: every question left is
    // refused, none of them as the user's answer.
    void thePageGoingRefusesWhatIsLeft()
    {
        PermissionQueue queue;
        Transcript said(queue);
        queue.setTabShown(true);
        queue.ask(request(a, PermissionAsk::Notifications));
        queue.ask(request(a, PermissionAsk::Camera));
        said.take();
        queue.pageGone();
        QCOMPARE(
            said.take(),
            (QStringList{u"done"_s, u"answer %1 %2 denied unanswered"_s.arg(a).arg(notifications),
                         u"answer %1 %2 denied unanswered"_s.arg(a).arg(camera)}));
        queue.pageGone();
        QVERIFY(said.take().isEmpty());
        // The next page asks afresh.
        queue.ask(request(a, PermissionAsk::Notifications));
        QCOMPARE(said.take(), QStringList{u"bar %1 %2"_s.arg(a).arg(notifications)});
    }

    // Answered in another tab while it waited: no bar, the same answer.
    void anAnswerGivenMeanwhileAnswersWithoutTheBar()
    {
        std::optional<bool> kept;
        PermissionQueue queue([&kept](const PermissionRequest&) { return kept; });
        Transcript said(queue);
        queue.ask(request(a, PermissionAsk::Notifications));
        queue.ask(request(a, PermissionAsk::Camera));
        kept = true;
        queue.setTabShown(true);
        QCOMPARE(said.take(),
                 (QStringList{u"answer %1 %2 granted user"_s.arg(a).arg(notifications), u"done"_s,
                              u"answer %1 %2 granted user"_s.arg(a).arg(camera)}));
        QCOMPARE(queue.waiting(), 0);
    }

    // Answered in another tab while it shows or waits: the question goes with
    // that answer, the bar moves on to the next.
    void anAnswerGivenElsewhereClosesItsQuestion()
    {
        QList<PermissionRequest> kept;
        PermissionQueue queue([&kept](const PermissionRequest& r) {
            return kept.contains(r) ? std::optional<bool>(true) : std::nullopt;
        });
        Transcript said(queue);
        queue.setTabShown(true);
        queue.ask(request(a, PermissionAsk::Notifications));
        queue.ask(request(a, PermissionAsk::Camera));
        queue.ask(request(b, PermissionAsk::Notifications));
        said.take();
        kept << request(b, PermissionAsk::Notifications);
        queue.answersChanged(); // a waiting one: the bar stays
        QCOMPARE(said.take(),
                 QStringList{u"answer %1 %2 granted user"_s.arg(b).arg(notifications)});
        kept << request(a, PermissionAsk::Notifications);
        queue.answersChanged(); // the one on show
        QCOMPARE(said.take(), (QStringList{u"answer %1 %2 granted user"_s.arg(a).arg(notifications),
                                           u"bar %1 %2"_s.arg(a).arg(camera)}));
        queue.answersChanged(); // nothing new
        QVERIFY(said.take().isEmpty());
        kept << request(a, PermissionAsk::Camera);
        queue.answersChanged();
        QCOMPARE(said.take(),
                 (QStringList{u"done"_s, u"answer %1 %2 granted user"_s.arg(a).arg(camera)}));
        QCOMPARE(queue.waiting(), 0);
    }

    void questions_data()
    {
        QTest::addColumn<int>("ask");
        QTest::addColumn<QString>("text");
        QTest::newRow("notifications")
            << notifications << u"a.zarvona.test sizga bildirishnomalar yubormoqchi"_s;
        QTest::newRow("camera") << camera << u"a.zarvona.test kamerangizdan foydalanmoqchi"_s;
        QTest::newRow("microphone") << int(PermissionAsk::Microphone)
                                    << u"a.zarvona.test mikrofoningizdan foydalanmoqchi"_s;
        QTest::newRow("both") << int(PermissionAsk::CameraAndMicrophone)
                              << u"a.zarvona.test kamera va mikrofoningizdan foydalanmoqchi"_s;
        QTest::newRow("location") << int(PermissionAsk::Location)
                                  << u"a.zarvona.test joylashuvingizni bilmoqchi"_s;
        QTest::newRow("screen") << int(PermissionAsk::ScreenShare)
                                << u"a.zarvona.test ekraningizni ko'rsatmoqchi"_s;
    }

    void questions()
    {
        QFETCH(int, ask);
        QFETCH(QString, text);
        PermissionBar bar;
        bar.ask(a, PermissionAsk(ask));
        QCOMPARE(bar.text(), text);
        QSignalSpy allowed(&bar, &PermissionBar::allowed);
        QSignalSpy denied(&bar, &PermissionBar::denied);
        auto* allow = bar.findChild<QPushButton*>(u"permissionAllowButton"_s);
        auto* deny = bar.findChild<QPushButton*>(u"permissionDenyButton"_s);
        QVERIFY(allow && deny);
        QCOMPARE(allow->text(), u"Ruxsat berish"_s);
        QCOMPARE(deny->text(), u"Rad etish"_s);
        // A click in the question's first moments (the end of a double click
        // on the one before) answers nothing.
        allow->click();
        deny->click();
        QCOMPARE(allowed.size() + denied.size(), 0);
        QTRY_VERIFY(allow->isEnabled() && deny->isEnabled());
        allow->click();
        deny->click();
        QCOMPARE(allowed.size(), 1);
        QCOMPARE(denied.size(), 1);
    }
};

ZV_TEST_MAIN(TestPermissionQueue, QApplication)
#include "tst_permission_queue.moc"
