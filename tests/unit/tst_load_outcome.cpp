// What a tab's latest load ended with, from the page's events alone: which
// panel stands in the page's place, why, and what its button does.
#include "test_environment.h"

#include "views/web/load_failure.h"
#include "views/web/load_outcome.h"

#include <QSignalSpy>

using namespace zv;

namespace {

using Domain = QWebEngineLoadingInfo::ErrorDomain;

// One event of a page, as a letter: b began, a ended answered, u ended
// unanswered, f failed (connection refused), r redirect refused, F file
// refused, c renderer crashed, p page replaced.
void play(LoadOutcome& outcome, const QString& events)
{
    for (const QChar event : events) {
        switch (event.toLatin1()) {
        case 'b':
            outcome.loadBegan();
            break;
        case 'a':
            outcome.loadEnded(true);
            break;
        case 'u':
            outcome.loadEnded(false);
            break;
        case 'f':
            outcome.loadFailed(Domain::ConnectionErrorDomain, -102);
            break;
        case 'r':
            outcome.redirectRefused();
            break;
        case 'F':
            outcome.fileRefused();
            break;
        case 'c':
            outcome.rendererCrashed();
            break;
        case 'p':
            outcome.pageReplaced();
            break;
        default:
            QFAIL("unknown event");
        }
    }
}

} // namespace

class TestLoadOutcome : public QObject {
    Q_OBJECT

private slots:
    void thePanelSaysWhyNoPageShows_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<LoadOutcome::Panel>("panel");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("underway");
        QTest::addColumn<bool>("shown");
        using P = LoadOutcome::Panel;
        const QString refused = unreachableReason(Domain::ConnectionErrorDomain, -102);
        QTest::newRow("answered") << "ba" << P::None << QString() << false << true;
        QTest::newRow("still loading") << "b" << P::None << QString() << true << false;
        QTest::newRow("refused connection") << "bfu" << P::Unreachable << refused << false << false;
        QTest::newRow("stopped") << "bu" << P::Unreachable << stoppedLoadReason << false << false;
        QTest::newRow("redirected off the platform")
            << "bru" << P::Unreachable << offPlatformRedirectReason << false << false;
        QTest::newRow("a file, told after the end")
            << "buF" << P::Unreachable << fileLinkReason << false << false;
        QTest::newRow("a file outweighs its failure")
            << "bfFu" << P::Unreachable << fileLinkReason << false << false;
        // A load replaced by another ends too, cut short: only the latest speaks.
        QTest::newRow("cut short by the next") << "bbua" << P::None << QString() << false << true;
        QTest::newRow("cut short, the next still loading")
            << "bbu" << P::None << QString() << true << false;
        QTest::newRow("a failure forgotten by the next load")
            << "bfubu" << P::Unreachable << stoppedLoadReason << false << false;
        // A page already shown stays as it is.
        QTest::newRow("a later load fails") << "babfu" << P::None << QString() << false << true;
        QTest::newRow("a file after a shown page")
            << "babuF" << P::None << QString() << false << true;
        QTest::newRow("answered again after failing")
            << "bfuba" << P::None << QString() << false << true;
        // A fresh page forgets the old one's loads and that it showed a page.
        QTest::newRow("a fresh page") << "babp" << P::None << QString() << false << false;
        QTest::newRow("a fresh page that fails")
            << "bapbfu" << P::Unreachable << refused << false << false;
        QTest::newRow("first crash") << "bac" << P::None << QString() << false << true;
        QTest::newRow("second crash")
            << "bacbac" << P::Crash << QStringLiteral("Sahifa kutilmaganda to'xtadi.") << false
            << true;
    }

    void thePanelSaysWhyNoPageShows()
    {
        QFETCH(QString, events);
        QFETCH(LoadOutcome::Panel, panel);
        LoadOutcome outcome;
        play(outcome, events);
        QCOMPARE(outcome.panel(), panel);
        QTEST(outcome.reason(), "reason");
        QTEST(outcome.isLoadUnderway(), "underway");
        QTEST(outcome.hasShownPage(), "shown");
    }

    // The first crash reloads by itself; the second asks, and its button reloads
    // the page, where an unreachable page's button loads its address again.
    void aCrashIsRecoveredOnceThenAsked()
    {
        LoadOutcome outcome;
        QSignalSpy reloads(&outcome, &LoadOutcome::reloadWanted);
        play(outcome, QStringLiteral("bac"));
        QCOMPARE(reloads.size(), 1);
        QCOMPARE(outcome.retry(), LoadOutcome::Retry::LoadAddress);
        play(outcome, QStringLiteral("bac"));
        QCOMPARE(reloads.size(), 1);
        QCOMPARE(outcome.retry(), LoadOutcome::Retry::ReloadPage);
        outcome.dismissPanel();
        QCOMPARE(outcome.panel(), LoadOutcome::Panel::None);
        QCOMPARE(outcome.retry(), LoadOutcome::Retry::LoadAddress);
    }

    void everyChangeOfPanelIsTold()
    {
        LoadOutcome outcome;
        QSignalSpy changes(&outcome, &LoadOutcome::panelChanged);
        play(outcome, QStringLiteral("bu"));
        QCOMPARE(changes.size(), 1);
        play(outcome, QStringLiteral("ba"));
        QCOMPARE(changes.size(), 2);
        QCOMPARE(outcome.panel(), LoadOutcome::Panel::None);
    }
};

ZV_TEST_MAIN(TestLoadOutcome, QCoreApplication)
#include "tst_load_outcome.moc"
