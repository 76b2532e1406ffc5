/*
 * Checks afterNextFrame(), which takes a widget and a piece of work and runs the work after that
 * widget's next paint, or after a fallback delay when no paint comes. Each test hands over a small
 * lambda that leaves a trace, in a log, a counter or a guarded pointer, and then lets the event
 * loop turn until the trace appears or enough time has passed to show that it will not.
 */
#include "test_environment.h"

#include "platform/first_frame.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

using namespace zv;

namespace {

// A widget that notes each of its paints in a shared log.
class PaintLogger final : public QWidget {
public:
    explicit PaintLogger(QStringList& log, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_log(log)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override { m_log << QStringLiteral("paint"); }

private:
    QStringList& m_log;
};

} // namespace

class TestNextFrame : public QObject {
    Q_OBJECT

private slots:
    void runsOnceTheChangeIsPainted()
    {
        QWidget window;
        QStringList log;
        auto* part = new PaintLogger(log, &window);
        part->resize(50, 50);
        window.resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The first paint belongs to show(). It is awaited and cleared away so that the log holds
        // nothing but what update() causes below.
        QTRY_VERIFY(log.contains(QStringLiteral("paint")));
        log.clear();

        part->update();
        afterNextFrame(*part, [&] { log << QStringLiteral("then"); });
        // update() only schedules a paint, so nothing may be logged before the event loop runs
        // again. Work called at once would show up here as "then".
        QCOMPARE(log, QStringList());
        QTRY_COMPARE(log, (QStringList{QStringLiteral("paint"), QStringLiteral("then")}));
    }

    // Work never waits on a window that cannot paint, nor on one with nothing to
    // paint for longer than the fallback.
    void runsWithoutAFrame_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("hidden window") << false;
        QTest::newRow("nothing to paint") << true;
    }

    void runsWithoutAFrame()
    {
        QFETCH(bool, shown);
        QWidget window;
        window.resize(200, 200);
        if (shown) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QTest::qWait(50); // the first frame is done
        }
        int runs = 0;
        afterNextFrame(window, [&] { ++runs; });
        QCOMPARE(runs, 0);
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 5 * nextFrameFallbackMs);
        // Waiting on for two more fallback periods would catch a second run, for example one from
        // the frame and another from the fallback.
        QTest::qWait(2 * nextFrameFallbackMs);
        QCOMPARE(runs, 1);
    }

    void nothingRunsOnceTheWidgetIsGone()
    {
        QWidget window;
        auto* part = new QWidget(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int runs = 0;
        afterNextFrame(*part, [&] { ++runs; });
        part->update();
        // The widget goes while both its paint and the work are still pending. The wait that
        // follows outlasts the fallback, so neither path can run the work unnoticed.
        delete part;
        QTest::qWait(2 * nextFrameFallbackMs);
        QCOMPARE(runs, 0);
    }

    // The work may delete the widget it waited on.
    void theWorkMayTakeItsWidget()
    {
        QWidget window;
        // The QPointer turns null when the widget is destroyed, which makes the deletion visible
        // from outside the work. A deleted child also leaves its parent, so the window does not
        // delete it again.
        QPointer<QWidget> part = new QWidget(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        part->update();
        afterNextFrame(*part, [&] { delete part; });
        QTRY_VERIFY(part.isNull());
    }
};

ZV_TEST_MAIN(TestNextFrame, QApplication)
#include "tst_next_frame.moc"
