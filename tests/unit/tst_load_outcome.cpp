// What a tab's latest load ended with, from the page's events alone: which
// panel stands in the page's place, why, and what its button does; and when a
// page the network kept away is loaded again by itself.
#include "manual_timers.h"
#include "test_environment.h"

#include "views/web/load_failure.h"
#include "views/web/load_outcome.h"

#include <QSignalSpy>

using namespace zv;

namespace {

using Domain = QWebEngineLoadingInfo::ErrorDomain;
using namespace std::chrono_literals;

constexpr int connectionRefused = -102;

// One event of a page, as a letter: b began, a ended answered, u ended
// unanswered, f failed (with `code`, connection refused unless told), e nothing
// to show (204 No Content), r redirect refused, F file refused, c renderer
// crashed, p page replaced; and of its tab:
// s shown, h hidden, n the network is back, d the panel's button (the load it
// starts is a b of its own), l left.
void play(LoadOutcome& outcome, const QString& events, int code = connectionRefused,
          Domain domain = Domain::ConnectionErrorDomain)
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
            outcome.loadFailed(domain, code);
            break;
        case 'e':
            outcome.nothingToShow();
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
        case 's':
            outcome.tabShown();
            break;
        case 'h':
            outcome.tabHidden();
            break;
        case 'n':
            outcome.networkReturned();
            break;
        case 'd':
            outcome.dismissPanel();
            break;
        case 'l':
            outcome.leave();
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
        // Nothing to show: the tab shows what it showed, unless the load was refused.
        QTest::newRow("nothing to show") << "beu" << P::None << QString() << false << false;
        QTest::newRow("nothing to show after a failure")
            << "bfubeu" << P::Unreachable << refused << false << false;
        QTest::newRow("nothing to show, then a file")
            << "beuF" << P::Unreachable << fileLinkReason << false << false;
        QTest::newRow("nothing to show, redirected off the platform")
            << "beru" << P::Unreachable << offPlatformRedirectReason << false << false;
        // A load cut short tells its end after the next has begun.
        QTest::newRow("nothing to show, cut short by a failing load")
            << "bbeufu" << P::Unreachable << refused << false << false;
        QTest::newRow("a failure cut short by a load with nothing to show")
            << "bbfueu" << P::None << QString() << false << false;
        QTest::newRow("nothing to show, then a page")
            << "beuba" << P::None << QString() << false << true;
        QTest::newRow("first crash") << "bac" << P::None << QString() << false << true;
        QTest::newRow("second crash")
            << "bacbac" << P::Crash << QStringLiteral("Sahifa kutilmaganda to'xtadi.") << false
            << true;
    }

    void thePanelSaysWhyNoPageShows()
    {
        QFETCH(QString, events);
        QFETCH(LoadOutcome::Panel, panel);
        test::ManualTimers timers;
        LoadOutcome outcome(timers);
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
        test::ManualTimers timers;
        LoadOutcome outcome(timers);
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
        test::ManualTimers timers;
        LoadOutcome outcome(timers);
        QSignalSpy changes(&outcome, &LoadOutcome::panelChanged);
        play(outcome, QStringLiteral("bu"));
        QCOMPARE(changes.size(), 1);
        play(outcome, QStringLiteral("ba"));
        QCOMPARE(changes.size(), 2);
        QCOMPARE(outcome.panel(), LoadOutcome::Panel::None);
    }

    // A tab in front waits longer after each failure in a row, up to a minute,
    // and counts the wait down in whole seconds.
    void theWaitGrowsWithEachFailure_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("seconds");
        QTest::newRow("first") << 1 << 2;
        QTest::newRow("second") << 2 << 4;
        QTest::newRow("third") << 3 << 8;
        QTest::newRow("fourth") << 4 << 16;
        QTest::newRow("fifth") << 5 << 30;
        QTest::newRow("sixth") << 6 << 60;
        QTest::newRow("seventh") << 7 << 60;
    }

    void theWaitGrowsWithEachFailure()
    {
        QFETCH(int, failures);
        QFETCH(int, seconds);
        test::ManualTimers timers;
        LoadOutcome outcome(timers);
        QSignalSpy retries(&outcome, &LoadOutcome::retryWanted);
        play(outcome, QStringLiteral("sbfu"));
        for (int failed = 1; failed < failures; ++failed) {
            timers.advance(LoadOutcome::retryDelay(failed));
            QCOMPARE(retries.size(), failed);
            play(outcome, QStringLiteral("bfu"));
        }
        QCOMPARE(LoadOutcome::retryDelay(failures), std::chrono::seconds(seconds));
        QSignalSpy ticks(&outcome, &LoadOutcome::countdownChanged);
        for (int left = seconds; left > 0; --left) {
            QCOMPARE(outcome.secondsToRetry(), std::optional<int>(left));
            timers.advance(1s);
        }
        QCOMPARE(retries.size(), failures);
        QCOMPARE(outcome.secondsToRetry(), std::nullopt);
        // One change a second, the last one the countdown's end.
        QCOMPARE(ticks.size(), seconds);
        // Nothing more until the try has ended.
        QCOMPARE(timers.live(), 0);
    }

    // The network or the server kept the page away: it comes back by itself. A
    // certificate, a stopped load, a refused address or file does not. Each
    // failure comes in the domain the engine reports it in: Qt names the domain
    // by the range of Chromium's code (-1 to -99 internal, -100 to -199
    // connection, -200 to -299 certificate, -300 to -399 HTTP).
    void whatComesBackByItself_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<int>("code");
        QTest::addColumn<Domain>("domain");
        QTest::addColumn<bool>("comesBack");
        const Domain net = Domain::ConnectionErrorDomain;
        const Domain internal = Domain::InternalErrorDomain;
        const Domain http = Domain::HttpErrorDomain;
        QTest::newRow("no internet") << "sbfu" << -106 << net << true;
        QTest::newRow("name not resolved") << "sbfu" << -105 << net << true;
        QTest::newRow("name resolution failed") << "sbfu" << -137 << net << true;
        QTest::newRow("connection refused") << "sbfu" << -102 << net << true;
        QTest::newRow("connection reset") << "sbfu" << -101 << net << true;
        QTest::newRow("connection closed") << "sbfu" << -100 << net << true;
        QTest::newRow("connection failed") << "sbfu" << -104 << net << true;
        // A TLS handshake the server never answers (tst_page_comes_back).
        QTest::newRow("timed out") << "sbfu" << -7 << internal << true;
        QTest::newRow("connection timed out") << "sbfu" << -118 << net << true;
        QTest::newRow("address unreachable") << "sbfu" << -109 << net << true;
        // A server that closes without a byte of answer (tst_page_comes_back).
        QTest::newRow("empty response") << "sbfu" << -324 << http << true;
        // What the engine says as the network comes back: the tries go on.
        QTest::newRow("network changed") << "sbfu" << -21 << internal << true;
        QTest::newRow("connection aborted") << "sbfu" << -103 << net << true;
        QTest::newRow("proxy connection failed") << "sbfu" << -130 << net << true;
        QTest::newRow("certificate") << "sbfu" << -202 << Domain::CertificateErrorDomain << false;
        QTest::newRow("an answer the engine cannot read") << "sbfu" << -320 << http << false;
        QTest::newRow("stopped") << "sbfu" << -3 << internal << false;
        QTest::newRow("some other failure") << "sbfu" << -2 << internal << false;
        QTest::newRow("ended with no failure told") << "sbu" << -102 << net << false;
        QTest::newRow("redirected off the platform") << "sbfru" << -102 << net << false;
        QTest::newRow("a file, told after the end") << "sbfuF" << -102 << net << false;
        QTest::newRow("a page already shown") << "sbabfu" << -102 << net << false;
        QTest::newRow("a second crash") << "sbfubacbac" << -102 << net << false;
        QTest::newRow("the user took the panel away") << "sbfud" << -102 << net << false;
        QTest::newRow("nothing to show") << "sbeu" << -102 << net << false;
        // A try the server answered with nothing to show leaves the waiting as it was.
        QTest::newRow("nothing to show on a try") << "sbfubeu" << -102 << net << true;
    }

    void whatComesBackByItself()
    {
        QFETCH(QString, events);
        QFETCH(int, code);
        QFETCH(Domain, domain);
        QFETCH(bool, comesBack);
        test::ManualTimers timers;
        LoadOutcome outcome(timers);
        QSignalSpy retries(&outcome, &LoadOutcome::retryWanted);
        play(outcome, events, code, domain);
        QCOMPARE(outcome.comesBackByItself(), comesBack);
        QCOMPARE(outcome.secondsToRetry().has_value(), comesBack);
        timers.advance(10min);
        play(outcome, QStringLiteral("n"));
        QCOMPARE(retries.size(), comesBack ? 1 : 0);
        if (!comesBack)
            QCOMPARE(timers.live(), 0);
    }

    // Only the tab in front counts down; a hidden one tries once it is shown.
    void aHiddenTabWaitsUntilShown_data()
    {
        QTest::addColumn<QString>("events");
        QTest::newRow("failed out of sight") << "bfu";
        QTest::newRow("hidden before it failed") << "sbhfu";
        QTest::newRow("hidden while counting down") << "sbfuh";
        QTest::newRow("hidden while a try was under way") << "sbfubhfu";
    }

    void aHiddenTabWaitsUntilShown()
    {
        QFETCH(QString, events);
        test::ManualTimers timers;
        LoadOutcome outcome(timers);
        QSignalSpy retries(&outcome, &LoadOutcome::retryWanted);
        play(outcome, events);
        QVERIFY(outcome.comesBackByItself());
        QCOMPARE(outcome.secondsToRetry(), std::nullopt);
        timers.advance(30min);
        QCOMPARE(retries.size(), 0);
        QCOMPARE(timers.live(), 0);
        play(outcome, QStringLiteral("s"));
        QCOMPARE(retries.size(), 1);
        // Shown again while that try is on its way: still one.
        play(outcome, QStringLiteral("hs"));
        QCOMPARE(retries.size(), 1);
    }

    // The network is back: every waiting tab tries at once, in front or not,
    // unless a try of its own is already on its way.
    void theNetworkBackTriesAtOnce_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<int>("retries");
        QTest::newRow("in front, counting down") << "sbfun" << 1;
        QTest::newRow("hidden") << "bfun" << 1;
        QTest::newRow("a load under way") << "sbfubn" << 0;
        QTest::newRow("twice, the try not begun yet") << "sbfunn" << 1;
        QTest::newRow("twice, the first try failed") << "sbfunbfun" << 2;
        QTest::newRow("nothing failed") << "sban" << 0;
        QTest::newRow("nothing loaded yet") << "sn" << 0;
    }

    void theNetworkBackTriesAtOnce()
    {
        QFETCH(QString, events);
        test::ManualTimers timers;
        LoadOutcome outcome(timers);
        QSignalSpy retries(&outcome, &LoadOutcome::retryWanted);
        play(outcome, events);
        QTEST(int(retries.size()), "retries");
        // The countdown that the try replaced is gone.
        QCOMPARE(outcome.secondsToRetry(), std::nullopt);
    }

    // "Qayta urinish" tries at once: the countdown gives way to it, and starts
    // again, one step on, if it fails too.
    void theButtonTakesTheCountdownsPlace()
    {
        test::ManualTimers timers;
        LoadOutcome outcome(timers);
        QSignalSpy retries(&outcome, &LoadOutcome::retryWanted);
        play(outcome, QStringLiteral("sbfu"));
        timers.advance(1s);
        QCOMPARE(outcome.secondsToRetry(), std::optional<int>(1));
        play(outcome, QStringLiteral("db"));
        QCOMPARE(outcome.secondsToRetry(), std::nullopt);
        timers.advance(5min);
        QCOMPARE(retries.size(), 0);
        play(outcome, QStringLiteral("fu"));
        QCOMPARE(outcome.panel(), LoadOutcome::Panel::Unreachable);
        QCOMPARE(outcome.secondsToRetry(), std::optional<int>(4));
        timers.advance(4s);
        QCOMPARE(retries.size(), 1);
    }

    // A closed tab tries nothing more, whatever comes.
    void aClosedTabNeverTries_data()
    {
        QTest::addColumn<QString>("events");
        QTest::newRow("counting down") << "sbfu";
        QTest::newRow("hidden") << "bfu";
        QTest::newRow("a try under way") << "sbfub";
    }

    void aClosedTabNeverTries()
    {
        QFETCH(QString, events);
        test::ManualTimers timers;
        LoadOutcome outcome(timers);
        QSignalSpy retries(&outcome, &LoadOutcome::retryWanted);
        play(outcome, events);
        play(outcome, QStringLiteral("l"));
        QCOMPARE(timers.live(), 0);
        // Its last load may still end while the tab goes.
        play(outcome, QStringLiteral("fuhsn"));
        timers.advance(30min);
        QCOMPARE(retries.size(), 0);
        QVERIFY(!outcome.comesBackByItself());
    }

    // A try that is answered ends the waiting: the page shows, and a later
    // failure starts from the first wait again.
    void anAnsweredTryEndsTheWaiting()
    {
        test::ManualTimers timers;
        LoadOutcome outcome(timers);
        QSignalSpy retries(&outcome, &LoadOutcome::retryWanted);
        play(outcome, QStringLiteral("sbfu"));
        timers.advance(2s);
        play(outcome, QStringLiteral("bfu"));
        QCOMPARE(outcome.secondsToRetry(), std::optional<int>(4));
        timers.advance(4s);
        QCOMPARE(retries.size(), 2);
        play(outcome, QStringLiteral("ba"));
        QCOMPARE(outcome.panel(), LoadOutcome::Panel::None);
        QVERIFY(!outcome.comesBackByItself());
        QCOMPARE(outcome.secondsToRetry(), std::nullopt);
        QCOMPARE(timers.live(), 0);
        play(outcome, QStringLiteral("nhs"));
        timers.advance(30min);
        QCOMPARE(retries.size(), 2);
        // A fresh page (the stored data cleared) that cannot be reached waits
        // from the start.
        play(outcome, QStringLiteral("pbfu"));
        QCOMPARE(outcome.secondsToRetry(), std::optional<int>(2));
    }
};

ZV_TEST_MAIN(TestLoadOutcome, QCoreApplication)
#include "tst_load_outcome.moc"
