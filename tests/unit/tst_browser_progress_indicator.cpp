/*
 * Checks which of its three states the progress strip takes and what it paints in them. The strip
 * is given a BrowserModel and follows that model's current tab: the tests change the tab or the
 * model and read the strip's state straight after, with no event loop between, so updates have to
 * arrive synchronously. The painting tests draw the strip into an image and sample single pixels.
 */
#include "test_environment.h"

#include "models/browser_model.h"
#include "views/controls/browser_progress_indicator.h"

#include <QApplication>
#include <QImage>

using namespace zv;
using State = BrowserProgressIndicator::State;

// Needed for State to serve as a column type in the data table.
Q_DECLARE_METATYPE(BrowserProgressIndicator::State)

class TestProgressIndicator : public QObject {
    Q_OBJECT

private:
    // At 100 pixels wide, an x position equals a percentage. The image starts transparent and the
    // empty render flags leave out the widget background, so a pixel with alpha 0 is one the strip
    // did not paint.
    static QImage render(BrowserProgressIndicator& bar)
    {
        bar.resize(100, BrowserProgressIndicator::barHeight);
        QImage image(bar.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        bar.render(&image, {}, {}, QWidget::RenderFlags());
        return image;
    }

private slots:
    void followsTheCurrentTab_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<double>("progress");
        QTest::addColumn<State>("state");
        // The loading flag outranks the value: at 0.5 the strip is still empty when nothing loads.
        QTest::newRow("not loading") << false << 0.5 << State::Empty;
        QTest::newRow("loading at 0.0") << true << 0.0 << State::Indeterminate;
        QTest::newRow("loading, NaN")
            << true << std::numeric_limits<double>::quiet_NaN() << State::Indeterminate;
        QTest::newRow("loading at 0.42") << true << 0.42 << State::Determinate;
    }

    void followsTheCurrentTab()
    {
        QFETCH(bool, loading);
        QFETCH(double, progress);
        QFETCH(State, state);
        BrowserModel model;
        BrowserProgressIndicator bar(model);
        QCOMPARE(bar.state(), State::Empty);
        WebViewModel* tab = model.addTab(QStringLiteral("https://zarvona.test/"));
        // Only the tab notifies here, not the browser model.
        tab->updateProgress(progress);
        // Comes after updateProgress(), which sets the loading flag itself: 0.5 would turn it on
        // and NaN off, against what those rows ask for.
        tab->setLoading(loading);
        QCOMPARE(bar.state(), state);
    }

    void finishedLoadGivesWayToTheEmptyStrip()
    {
        BrowserModel model;
        BrowserProgressIndicator bar(model);
        WebViewModel* tab = model.addTab(QStringLiteral("https://zarvona.test/"));
        tab->updateProgress(0.5);
        QCOMPARE(bar.state(), State::Determinate);
        tab->updateProgress(1.0);
        QCOMPARE(bar.state(), State::Empty);
        QCOMPARE(render(bar).pixelColor(50, 1).alpha(), 0);
    }

    void switchingTabsFollowsTheNewOne()
    {
        BrowserModel model;
        BrowserProgressIndicator bar(model);
        WebViewModel* first = model.addTab(QStringLiteral("https://zarvona.test/1"));
        model.addTab(QStringLiteral("https://zarvona.test/2"));
        // The background tab keeps its 0.3, and the strip picks it up once that tab becomes
        // current.
        first->updateProgress(0.3);
        QCOMPARE(bar.state(), State::Empty); // not the current tab
        model.switchTab(0);
        QCOMPARE(bar.state(), State::Determinate);
        model.closeAllTabs();
        QCOMPARE(bar.state(), State::Empty);
    }

    void determinateBarFillsItsShareInTheGivenColours()
    {
        BrowserModel model;
        BrowserProgressIndicator bar(model);
        model.addTab(QStringLiteral("https://zarvona.test/"))->updateProgress(0.42);
        QCOMPARE(bar.value(), 0.42);
        const QImage image = render(bar);
        QCOMPARE(image.height(), 3);
        QCOMPARE(image.pixelColor(10, 1), QColor(0x25, 0x63, 0xEB));
        // 0.42 of 100 pixels fills up to x = 42. The samples at 40 and 44 lie on either side of
        // that edge and avoid the edge itself, where rounding could decide the colour.
        QCOMPARE(image.pixelColor(40, 1), QColor(0x25, 0x63, 0xEB));
        QCOMPARE(image.pixelColor(44, 1), QColor(0xEE, 0xEE, 0xEE));
        QCOMPARE(image.pixelColor(90, 1), QColor(0xEE, 0xEE, 0xEE));
    }
};

ZV_TEST_MAIN(TestProgressIndicator, QApplication)
#include "tst_browser_progress_indicator.moc"
