#include "log_capture.h"
#include "manual_clock.h"
#include "settings_fixture.h"
#include "test_environment.h"

#include "screens/settings/admin_password_dialog.h"
#include "services/settings_service.h"
#include "views/controls/confirm_dialog.h"

#include "utils/theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

using namespace zv;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The one text the unlock dialog is expected to accept. It is also searched for in the captured
// log, so typing and checking cannot drift apart.
const QString rightPassword = u"24680"_s;

// Keeps every message the bar announces from construction on, in order, with texts and colours at
// matching indexes. The bar itself can only be asked about its present state, while a run of wrong
// passwords produces several messages. The connection belongs to the bar and captures this
// object's address, so the recorder must not be moved and must be declared after the fixture.
struct Messages {
    QStringList texts;
    QList<QColor> colours;
    explicit Messages(MessageBar& bar)
    {
        QObject::connect(&bar, &MessageBar::messageShown, &bar,
                         [this](const QString& text, const QColor& colour) {
                             texts << text;
                             colours << colour;
                         });
    }
};

} // namespace

class TestSettingsActions : public QObject {
    Q_OBJECT

private:
    // Handed to SettingsService in init(), so it has to live as long as the whole run. It moves
    // only when a "+N" step advances it, and it is not set back between rows; the rows rely on
    // time passed, not on the time of day.
    test::ManualClock m_clock;

    // Presses "Ochish"; if the dialog comes, answers it as `how` says.
    static void attempt(test::SettingsFixture& f, const QString& how)
    {
        f.find<QPushButton>(u"unlockAdminButton"_s)->click();
        // The press may be answered without a dialog. Then there is nothing to type, and the
        // caller judges the step by the messages alone.
        auto* dialog = f.find<AdminPasswordDialog>(u"adminPasswordDialog"_s);
        if (!dialog)
            return;
        QTRY_VERIFY(dialog->isVisible());
        QLineEdit* field = dialog->field();
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QCOMPARE(field->placeholderText(), u"Admin parolini kiriting"_s);
        // Wrong entries go in by the Return key and the right one by the button, so both ways of
        // submitting are covered.
        if (how == QLatin1String("w")) {
            QTest::keyClicks(field, u"1357"_s);
            QTest::keyClick(field, Qt::Key_Return);
        } else if (how == QLatin1String("r")) {
            QTest::keyClicks(field, rightPassword);
            dialog->findChild<QPushButton*>(u"adminEnterButton"_s)->click();
        } else if (how == QLatin1String("s")) {
            // The extra space must reach the check untrimmed; the matching row expects it to cost
            // an attempt.
            QTest::keyClicks(field, rightPassword + u' ');
            QTest::keyClick(field, Qt::Key_Return);
        } else if (how == QLatin1String("e")) {
            dialog->findChild<QPushButton*>(u"adminEnterButton"_s)->click();
        } else if (how == QLatin1String("c")) {
            dialog->findChild<QPushButton*>(u"adminCancelButton"_s)->click();
        } else if (how == QLatin1String("o")) {
            // The click is sent to the dialog widget itself, near its corner and away from the
            // field and buttons, and is expected to dismiss it.
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        }
        // Every answer, even an empty or a wrong one, must close the dialog. Waiting for that
        // matters because the next step looks the dialog up by the same name and would otherwise
        // find the old one.
        QTRY_VERIFY(!f.find(u"adminPasswordDialog"_s));
    }

private slots:
    // Test mode comes after the clearing, which would wipe it. It has to be on because the
    // administrator rows are shown only in test mode; tests about production switch it off again
    // themselves.
    void init()
    {
        test::clearPreferences();
        SettingsService::setTestMode(true);
        SettingsService::setClock(m_clock);
    }

    // The service would otherwise go on holding a clock that is destroyed with this test object.
    void cleanupTestCase() { SettingsService::setClock(Clock::system()); }

    // Steps: w (wrong), r (right, by "Kirish"), s (right with a trailing space),
    // e (empty), c (cancel), o (a click beside the dialog), y ("Yopish"), +N (N ms pass).
    void unlock_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("status");
        // The number is what remains of five attempts: the first wrong one leaves 4, the fourth
        // leaves 1, and the fifth gives the lock-out text instead.
        const auto left = [](int n) { return u"Noto'g'ri parol. %1 ta urinish qoldi."_s.arg(n); };
        const QString locked = u"Juda ko'p urinish. 60 soniya bloklandi."_s;
        const auto wait = [](int s) { return u"Juda ko'p urinish. %1 soniya kuting."_s.arg(s); };
        const QString closed = u"Admin yopiq"_s;
        QTest::newRow("first wrong") << "w" << QStringList{left(4)} << closed;
        QTest::newRow("fourth wrong")
            << "w w w w" << QStringList{left(4), left(3), left(2), left(1)} << closed;
        QTest::newRow("fifth wrong locks")
            << "w w w w w" << QStringList{left(4), left(3), left(2), left(1), locked} << closed;
        // The remaining time is cut to whole seconds: 60 - 10.5 = 49.5, shown as 49.
        QTest::newRow("10.5 s into the lock-out")
            << "w w w w w +10500 w"
            << QStringList{left(4), left(3), left(2), left(1), locked, wait(49)} << closed;
        // At 59.5 s half a second remains, which is shown as 0, yet the attempt is still refused.
        // The lock-out ends by the time itself, not by the number shown.
        QTest::newRow("its last second")
            << "w w w w w +59500 w"
            << QStringList{left(4), left(3), left(2), left(1), locked, wait(0)} << closed;
        // Once the lock-out is over the count starts from the full five, so a wrong password
        // leaves 4 and does not lock again at once.
        QTest::newRow("after 61 s: counting again from 4")
            << "w w w w w +61000 w"
            << QStringList{left(4), left(3), left(2), left(1), locked, left(4)} << closed;
        QTest::newRow("right after three wrong")
            << "w w w r" << QStringList{left(4), left(3), left(2), u"Admin panel ochildi"_s}
            << "Admin ochiq";
        // Three wrong entries had left 2. After unlocking and locking again the next wrong one
        // leaves 4, not 1, so a success must reset the count.
        QTest::newRow("the count went with the unlock")
            << "w w w r y w"
            << QStringList{left(4), left(3), left(2), u"Admin panel ochildi"_s, left(4)} << closed;
        QTest::newRow("a trailing space is wrong") << "s" << QStringList{left(4)} << closed;
        // The three steps before "w" give no message, and "w" still leaves 4, which shows that
        // none of them used up an attempt.
        QTest::newRow("empty, cancel and a click beside count nothing")
            << "e c o w" << QStringList{left(4)} << closed;
    }

    void unlock()
    {
        QFETCH(QString, steps);
        QFETCH(QStringList, messages);
        QFETCH(QString, status);
        // Started before the fixture, so that lines logged while the page is built and loaded are
        // searched too.
        test::LogCapture log;
        test::SettingsFixture f;
        QVERIFY(f.loaded());
        // The row may appear a little after loading ends, and the steps need its button.
        QTRY_VERIFY(f.shows(u"adminStatusRow"_s));
        Messages shown(f.messages);
        for (const QString& step : steps.split(u' ')) {
            if (step.startsWith(u'+'))
                m_clock.advance(std::chrono::milliseconds(step.mid(1).toInt()));
            else if (step == QLatin1String("y"))
                f.find<QPushButton>(u"lockAdminButton"_s)->click();
            else
                attempt(f, step);
        }
        QCOMPARE(shown.texts, messages);
        QCOMPARE(f.row(u"adminStatusRow"_s)->title(), status);
        // The entry row must appear and vanish together with the open status.
        QCOMPARE(f.shows(u"adminEntryRow"_s), status == QLatin1String("Admin ochiq"));
        QCOMPARE(f.result, u"open"_s); // the page stays open throughout
        // Only membership is checked here: each colour must be the green, the orange or the red.
        // Which colour goes with which text is not compared.
        for (const QColor& colour : std::as_const(shown.colours)) {
            const bool success = colour == QColor::fromRgba(0xFF4CAF50);
            const bool lockOut = colour == QColor::fromRgba(0xFFFF9800);
            QVERIFY(success || lockOut || colour == QColor::fromRgba(0xFFF44336));
        }
        // What was typed goes nowhere else.
        for (const QString& line : log.lines())
            QVERIFY(!line.contains(rightPassword) && !line.contains(u"1357"_s));
    }

    // The inner block destroys the first page before the second is built, so the second can know
    // of the unlock only from what was kept outside the page. No init() runs in between to clear
    // it.
    void theUnlockedFlagSurvivesARestart()
    {
        {
            test::SettingsFixture f;
            QVERIFY(f.loaded());
            QTRY_VERIFY(f.shows(u"adminStatusRow"_s));
            attempt(f, u"r"_s);
        }
        test::SettingsFixture f;
        QVERIFY(f.loaded());
        QTRY_COMPARE(f.row(u"adminStatusRow"_s)->title(), u"Admin ochiq"_s);
        QVERIFY(f.shows(u"adminEntryRow"_s));
    }

    // The same five taps switch in either direction, so the result depends on the starting mode;
    // the banner's button only leads out of test mode.
    void testModeSwitch_data()
    {
        QTest::addColumn<bool>("from");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<QColor>>("colours");
        const QStringList on{u"Test rejim yoqildi. Ilovani qayta ishga tushiring."_s};
        const QStringList off{u"Prod rejimga qaytildi. Ilovani qayta ishga tushiring."_s};
        QTest::newRow("five taps in production")
            << false << "tap tap tap tap tap"
            << "test_mode_on" << on << QList<QColor>{status::orange};
        QTest::newRow("five taps in test mode")
            << true << "tap tap tap tap tap"
            << "test_mode_off" << off << QList<QColor>{status::green};
        QTest::newRow("the banner's button")
            << true << "off"
            << "test_mode_off" << off << QList<QColor>{status::green};
        QTest::newRow("four taps switch nothing") << false << "tap tap tap tap"
                                                  << "open" << QStringList() << QList<QColor>();
    }

    void testModeSwitch()
    {
        QFETCH(bool, from);
        QFETCH(QString, steps);
        QFETCH(QString, result);
        QFETCH(QStringList, messages);
        QFETCH(QList<QColor>, colours);
        // Replaces the mode set by init(), and must come before the fixture so that the page loads
        // with it.
        SettingsService::setTestMode(from);
        test::SettingsFixture f;
        QVERIFY(f.loaded());
        // Lets events still waiting after the load run before the first click.
        QTest::qWait(0);
        Messages shown(f.messages);
        for (const QString& step : steps.split(u' ')) {
            if (step == QLatin1String("tap"))
                QTest::mouseClick(f.row(u"versionRow"_s), Qt::LeftButton);
            else
                f.find<QPushButton>(u"testModeOffButton"_s)->click();
        }
        QCOMPARE(f.result, result);
        // "open" means nothing was switched, so the stored mode must equal the starting one; with
        // any other result it must be the opposite. Five taps from false give "test_mode_on" and a
        // stored true.
        QCOMPARE(SettingsService::isTestMode(), result == QLatin1String("open") ? from : !from);
        QCOMPARE(shown.texts, messages);
        QCOMPARE(shown.colours, colours);
        if (!messages.isEmpty())
            QCOMPARE(f.messages.duration(), 3s);
    }

    // Four taps on one page and one on the next make five in all, yet nothing may switch: the
    // count belongs to a single opening.
    void tapsCountAfreshOnEachOpening()
    {
        SettingsService::setTestMode(false);
        {
            test::SettingsFixture f;
            QVERIFY(f.loaded());
            for (int i = 0; i < 4; ++i)
                QTest::mouseClick(f.row(u"versionRow"_s), Qt::LeftButton);
        }
        test::SettingsFixture f;
        QVERIFY(f.loaded());
        QTest::mouseClick(f.row(u"versionRow"_s), Qt::LeftButton);
        QCOMPARE(f.result, u"open"_s);
        QVERIFY(!SettingsService::isTestMode());
    }

    void aSwitchTheStoreRefusesChangesNothing()
    {
        SettingsService::setTestMode(false);
        test::SettingsFixture f;
        QVERIFY(f.loaded());
        {
            // Writing to the store fails for as long as this object lives. All five taps fall
            // inside its scope, and the checks run after the store works again.
            const test::UnwritablePreferences blocked;
            for (int i = 0; i < 5; ++i)
                QTest::mouseClick(f.row(u"versionRow"_s), Qt::LeftButton);
        }
        QCOMPARE(f.result, u"open"_s);
        QVERIFY(!f.flags.isTestMode());
        QVERIFY(!f.messages.isVisible());
    }

    // One row for each widget style available where the test runs, since a style may choose its
    // own character for hiding passwords.
    void typedCharactersShowAsBullets_data()
    {
        QTest::addColumn<QString>("style");
        for (const QString& key : QStyleFactory::keys())
            QTest::newRow(qPrintable(key)) << key;
    }

    void typedCharactersShowAsBullets()
    {
        QFETCH(QString, style);
        const QString previous = QApplication::style()->name();
        QApplication::setStyle(QStyleFactory::create(style));
        // A failed check returns from the function at once, so the style is put back by a guard.
        // Being declared before the fixture, it runs after the page is gone.
        const auto restore =
            qScopeGuard([previous] { QApplication::setStyle(QStyleFactory::create(previous)); });
        test::SettingsFixture f;
        QVERIFY(f.loaded());
        f.find<QPushButton>(u"unlockAdminButton"_s)->click();
        auto* dialog = f.find<AdminPasswordDialog>(u"adminPasswordDialog"_s);
        QVERIFY(dialog);
        QTest::keyClicks(dialog->field(), u"24x"_s);
        // Three typed characters must show as exactly three bullets (U+2022), whatever the style
        // prefers.
        QCOMPARE(dialog->field()->displayText(), QString(3, QChar(0x2022)));
        dialog->findChild<QPushButton*>(u"adminCancelButton"_s)->click();
    }

    void cacheClearing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("clearFails");
        QTest::addColumn<bool>("cookiesFail");
        QTest::addColumn<QStringList>("engine");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QColor>("colour");
        // The order counts, because the engine's log is compared as a list: caches first, then
        // cookies.
        const QStringList both{u"clearAllCaches"_s, u"deleteAllCookies"_s};
        QTest::newRow("cancelled")
            << "no" << false << false << QStringList() << QString() << QColor();
        QTest::newRow("a click beside it")
            << "outside" << false << false << QStringList() << QString() << QColor();
        QTest::newRow("confirmed")
            << "yes" << false << false << both << "Kesh muvaffaqiyatli tozalandi" << status::green;
        // When clearing everything fails, the narrower HTTP cache clearing is tried next and the
        // cookies are deleted all the same. The message must name what was left behind and end
        // with the engine's error.
        QTest::newRow("stored data fails: the cookies still go, and the user is told")
            << "yes" << true << false
            << QStringList{u"clearAllCaches"_s, u"clearHttpCache"_s, u"deleteAllCookies"_s}
            << "Faqat kesh va cookie'lar tozalandi; saqlangan sayt ma'lumotlari tozalanmadi: "
               "disk full"
            << status::red;
        QTest::newRow("cookies fail")
            << "yes" << false << true << both << "Xatolik: store locked" << status::red;
    }

    void cacheClearing()
    {
        QFETCH(QString, answer);
        QFETCH(bool, clearFails);
        QFETCH(bool, cookiesFail);
        QFETCH(QStringList, engine);
        QFETCH(QString, message);
        QFETCH(QColor, colour);
        test::SettingsFixture f;
        QVERIFY(f.loaded());
        // The failures are set after the load and before the click, so they affect only the
        // clearing under test.
        f.data.clearFails = clearFails;
        f.data.cookiesFail = cookiesFail;
        Messages shown(f.messages);
        f.find<QPushButton>(u"clearCacheButton"_s)->click();
        auto* dialog = f.find<ConfirmDialog>(u"clearCacheDialog"_s);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"Keshni tozalash"_s);
        QCOMPARE(dialog->noButton()->text(), u"Bekor qilish"_s);
        QCOMPARE(dialog->yesButton()->text(), u"Tozalash"_s);
        if (answer == QLatin1String("yes"))
            dialog->yesButton()->click();
        else if (answer == QLatin1String("no"))
            dialog->noButton()->click();
        else
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!f.find(u"clearCacheDialog"_s));
        QCOMPARE(f.log, engine);
        // A null text in the table stands for "no message at all", and an invalid colour does the
        // same on the next line.
        QCOMPARE(shown.texts, message.isNull() ? QStringList() : QStringList{message});
        QCOMPARE(shown.colours, colour.isValid() ? QList<QColor>{colour} : QList<QColor>());
        QCOMPARE(f.result, u"open"_s);
    }

    // A notification's click may close the page while the engine clears.
    void aClearingOutlivesItsPage()
    {
        test::SettingsFixture f;
        QVERIFY(f.loaded());
        f.data.holdAnswers = true;
        Messages shown(f.messages);
        f.find<QPushButton>(u"clearCacheButton"_s)->click();
        auto* dialog = f.find<ConfirmDialog>(u"clearCacheDialog"_s);
        QVERIFY(dialog);
        dialog->yesButton()->click();
        QTRY_VERIFY(!f.find(u"clearCacheDialog"_s));
        delete f.page;
        while (f.data.releaseOne()) {
        }
        QCOMPARE(shown.texts, QStringList{u"Kesh muvaffaqiyatli tozalandi"_s});
    }
};

ZV_TEST_MAIN(TestSettingsActions, QApplication)
#include "tst_settings_actions.moc"
