#include "manual_clock.h"
#include "test_environment.h"

#include "config/deployment.h"
#include "platform/preference_store.h"
#include "services/settings_service.h"
#include "utils/stored_time.h"

#include <QFile>
#include <QSettings>

using namespace std::chrono_literals;
using namespace zv;

class TestSettingsService : public QObject {
    Q_OBJECT

private:
    // Not reset between tests, so its reading carries over from one to the next. Expected times
    // are therefore worked out from sinceEpoch() inside the test, and the one test that needs a
    // fixed moment sets it.
    test::ManualClock m_clock;

    // Reads past the service to show what is really stored. A missing key gives an invalid
    // QVariant, whose toString() is empty.
    static QVariant raw(const QString& key) { return QSettings().value(key); }

private slots:
    void init()
    {
        test::clearPreferences();
        SettingsService::setClock(m_clock);
    }

    // Runs after a failed test too, so the service does not go on using a clock that belongs to
    // this object.
    void cleanup() { SettingsService::setClock(Clock::system()); }

    void defaultsOnAnEmptyStore()
    {
        // Filled by position: of the two neighbouring bools the first is clear-history-on-exit and
        // the second do-not-track, so swapping them would still compile.
        const BrowserSettings expected{QStringLiteral("https://") + deployment().platformDomain,
                                       QStringLiteral("google"),
                                       false,
                                       true,
                                       QStringLiteral("light"),
                                       QStringLiteral("normal"),
                                       QStringLiteral("savdo"),
                                       QStringLiteral("#F5E6A3")};
        QCOMPARE(SettingsService::load(), expected);
        QVERIFY(!SettingsService::isTestMode());
        QVERIFY(!SettingsService::isAdminUnlocked());
        // Reading must not write: load and the flag getters supply defaults without storing them.
        QVERIFY(QSettings().allKeys().isEmpty());
    }

    void saveThenLoadGivesAnEqualRecordWithItsTypes()
    {
        // From the second field on, each value differs from its default, so a field that save or
        // load left out would come back as the default and fail the comparison.
        const BrowserSettings saved{QStringLiteral("https://hamkor.zarvona.test/"),
                                    QStringLiteral("duck"),
                                    true,
                                    false,
                                    QStringLiteral("Dark"),
                                    QStringLiteral("kiosk"),
                                    QStringLiteral("home"),
                                    QStringLiteral("#102030")};
        SettingsService::save(saved);
        QCOMPARE(SettingsService::load(), saved);
        // Eight fields, eight keys: a save adds no counter, flag or password hash of its own.
        QCOMPARE(QSettings().allKeys().size(), 8);

        // A new store reads flags back as flags and counts as integers.
        PreferenceStore store;
        QCOMPARE(store.flag(QStringLiteral("clear_history_on_exit")), std::optional<bool>(true));
        // The expected value is an optional that holds false, so a result without a value fails
        // here and cannot pass as false.
        QCOMPARE(store.flag(QStringLiteral("do_not_track")), std::optional<bool>(false));
        SettingsService::recordFailedAttempt();
        SettingsService::recordFailedAttempt();
        QCOMPARE(PreferenceStore().integer(QStringLiteral("admin_failed_attempts")),
                 std::optional<int>(2));
    }

    void flags()
    {
        SettingsService::setTestMode(true);
        SettingsService::setAdminUnlocked(true);
        QVERIFY(SettingsService::isTestMode());
        QVERIFY(SettingsService::isAdminUnlocked());
        SettingsService::setTestMode(false);
        SettingsService::setAdminUnlocked(false);
        QVERIFY(!SettingsService::isTestMode());
        QVERIFY(!SettingsService::isAdminUnlocked());
        // Switching off stores a false under the key and does not remove it; a removed key would
        // give an empty string here.
        QCOMPARE(raw(QStringLiteral("is_test_mode")).toString(), QStringLiteral("false"));
    }

    void valuesOfTheWrongTypeTakeTheirDefaults()
    {
        // This local hides the helper raw() for the rest of the function.
        QSettings raw;
        raw.setValue(QStringLiteral("is_test_mode"), QStringLiteral("banana"));
        raw.setValue(QStringLiteral("do_not_track"), QStringList{QStringLiteral("a")});
        raw.setValue(QStringLiteral("admin_failed_attempts"), QStringLiteral("many"));
        raw.setValue(QStringLiteral("homepage"),
                     QStringList{QStringLiteral("x"), QStringLiteral("y")});
        raw.sync();
        QVERIFY(!SettingsService::isTestMode());
        // Text that is no number counts as 0. Numbers out of range are treated differently, see
        // tamperedCountsLockAndNeverWrap.
        QCOMPARE(SettingsService::failedAttempts(), 0);
        const BrowserSettings loaded = SettingsService::load();
        // The default here is true, so this tells a fallback to the default from an unreadable
        // value simply taken as false.
        QVERIFY(loaded.doNotTrack);
        QCOMPARE(loaded.homepage, SettingsService::defaults().homepage);
    }

    void garbagePreferenceFileGivesDefaultsAndIsKept()
    {
        const QString file = PreferenceStore().fileName();
        // Flushes what is still pending, such as the clearing done by init, so that it is not
        // written over the junk afterwards.
        QSettings().sync();
        QByteArray junk;
        // 7919 is odd, so each run of 256 steps gives every byte value once, in an order that is
        // the same on each run: 0, 239, 222 and so on. Zero bytes, line ends and invalid UTF-8 are
        // thus all in the file.
        for (int i = 0; i < 4096; ++i)
            junk.append(char((i * 7919) % 256));
        {
            // The inner scope closes the file, and so writes its buffer out, before load reads it.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(junk);
        }
        QCOMPARE(SettingsService::load().startPage, QStringLiteral("savdo"));
        QVERIFY(!SettingsService::isAdminUnlocked());
        QCOMPARE(SettingsService::lockedUntil(), std::nullopt);
    }

    void unwritableStoreReportsTheFailure()
    {
        // Has to be a named object: a temporary would be gone before the three calls below.
        const test::UnwritablePreferences blocked;
        // A write that fails comes out of the setter as StoreError, so code that calls save, the
        // flag setters or recordFailedAttempt has to expect an exception.
        QVERIFY_THROWS_EXCEPTION(StoreError, SettingsService::save(SettingsService::defaults()));
        QVERIFY_THROWS_EXCEPTION(StoreError, SettingsService::setTestMode(true));
        QVERIFY_THROWS_EXCEPTION(StoreError, SettingsService::recordFailedAttempt());
    }

    void passwordHash()
    {
        // The well-known SHA-256 value for abc, as 64 lower-case hex digits, checks the digest
        // against something other than this program. The second check uses ü because its encoding
        // matters: C3 BC in UTF-8, but the single byte FC in Latin-1, which would hash
        // differently.
        QCOMPARE(
            SettingsService::hashPassword(QStringLiteral("abc")),
            QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        // UTF-8 before hashing.
        QCOMPARE(SettingsService::hashPassword(QStringLiteral("ü")),
                 QString::fromLatin1(
                     QCryptographicHash::hash("\xc3\xbc", QCryptographicHash::Sha256).toHex()));
    }

    void firstVerificationStoresTheDefaultHash_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::newRow("wrong password") << QStringLiteral("00000");
        QTest::newRow("empty") << QString();
    }

    void firstVerificationStoresTheDefaultHash()
    {
        QFETCH(QString, entered);
        QVERIFY(!SettingsService::verifyAdminPassword(entered));
        // The store was empty, so the check itself put the deployment's hash there, and it does so
        // even when the password is refused.
        QCOMPARE(raw(QStringLiteral("admin_password_hash")).toString(),
                 deployment().adminPasswordSha256);
    }

    void demoPasswordOpensTheDemoBuild()
    {
        // The password belongs to one deployment; a build with another hash skips the test and
        // does not fail it.
        if (deployment().adminPasswordSha256
            != SettingsService::hashPassword(QStringLiteral("24680")))
            QSKIP("built with another deployment");
        QVERIFY(SettingsService::verifyAdminPassword(QStringLiteral("24680")));
    }

    void passwordsCompareExactly_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exact") << QStringLiteral("Parol1") << true;
        QTest::newRow("other case") << QStringLiteral("parol1") << false;
        QTest::newRow("trailing space") << QStringLiteral("Parol1 ") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void passwordsCompareExactly()
    {
        QFETCH(QString, entered);
        QFETCH(bool, accepted);
        // Stored before the check, so the entered text is compared with this hash and not with the
        // deployment's default.
        QSettings().setValue(QStringLiteral("admin_password_hash"),
                             SettingsService::hashPassword(QStringLiteral("Parol1")));
        QCOMPARE(SettingsService::verifyAdminPassword(entered), accepted);
        // The stored hash never changes.
        QCOMPARE(raw(QStringLiteral("admin_password_hash")).toString(),
                 SettingsService::hashPassword(QStringLiteral("Parol1")));
    }

    // Failures are recorded one second apart; then the clock moves on by `after`
    // microseconds past the last failure and lockedUntil is asked.
    void lockOut_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<qint64>("after");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("attemptsAfter");
        QTest::newRow("fresh") << 0 << qint64(0) << false << 0;
        QTest::newRow("four failures: counting") << 4 << qint64(0) << false << 4;
        QTest::newRow("fifth failure locks") << 5 << qint64(0) << true << 5;
        // The end is inclusive. At 60'000'000 microseconds the clock reads exactly the stored end
        // and the lock holds; one microsecond later it is over and the count is back at 0.
        QTest::newRow("still locked at the end itself") << 5 << qint64(60'000'000) << true << 5;
        QTest::newRow("expired just after the end") << 5 << qint64(60'000'001) << false << 0;
        // A further failure moves the end. With failures at 1 to 7 s, the fifth sets the end to 65
        // s and the seventh to 67 s; the question is asked at 7 + 59 = 66 s, when the fifth's own
        // end would have passed.
        QTest::newRow("further failure keeps counting") << 7 << qint64(59'000'000) << true << 7;
    }

    void lockOut()
    {
        QFETCH(int, failures);
        QFETCH(qint64, after);
        QFETCH(bool, locked);
        QFETCH(int, attemptsAfter);
        for (int i = 0; i < failures; ++i) {
            // Moving the clock before recording leaves it standing at the last failure when the
            // loop ends, which lastFailure relies on.
            m_clock.advance(1s);
            SettingsService::recordFailedAttempt();
        }
        const auto lastFailure = m_clock.sinceEpoch();
        m_clock.advance(std::chrono::microseconds(after));

        // Asked before the count and the key are read, so the expired row also shows that the
        // count falls to 0 and the stored end goes away.
        const auto until = SettingsService::lockedUntil();
        QCOMPARE(until.has_value(), locked);
        if (locked)
            QCOMPARE(*until, lastFailure + 60s);
        QCOMPARE(SettingsService::failedAttempts(), attemptsAfter);
        QCOMPARE(QSettings().contains(QStringLiteral("admin_lock_until")), locked);
    }

    // The clock went back (or the time zone changed) after a lock-out was stored.
    void lockOutNeverOutlastsItself_data()
    {
        QTest::addColumn<qint64>("ahead"); // how far the stored end lies ahead of now, s
        QTest::addColumn<qint64>("left");  // what the lock-out then has left, s
        QTest::newRow("as set") << qint64(60) << qint64(60);
        QTest::newRow("less") << qint64(10) << qint64(10);
        // A lock-out lasts 60 s at most, so an end further ahead can only come from a changed
        // clock or file and is cut to 60 s from now: 61 becomes 60, 10 stays 10.
        QTest::newRow("a second too far") << qint64(61) << qint64(60);
        QTest::newRow("a day too far") << qint64(86400) << qint64(60);
        QTest::newRow("years too far") << qint64(86400) * 365 * 30 << qint64(60);
    }

    void lockOutNeverOutlastsItself()
    {
        QFETCH(qint64, ahead);
        QFETCH(qint64, left);
        const std::chrono::microseconds now = m_clock.sinceEpoch();
        QSettings().setValue(QStringLiteral("admin_failed_attempts"), 5);
        QSettings().setValue(QStringLiteral("admin_lock_until"),
                             formatStoredTime(now + std::chrono::seconds(ahead)));
        QCOMPARE(SettingsService::lockedUntil(), now + std::chrono::seconds(left));
        // What is stored is the end that holds, so it stays put from now on.
        QCOMPARE(raw(QStringLiteral("admin_lock_until")).toString(),
                 formatStoredTime(now + std::chrono::seconds(left)));
        // The first moment past the inclusive end. If the cut end were not stored but worked out
        // again from the current time, the rows that lie too far ahead would still be locked here.
        m_clock.advance(std::chrono::seconds(left) + 1us);
        QCOMPARE(SettingsService::lockedUntil(), std::nullopt);
    }

    void tamperedCountsLockAndNeverWrap_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("negative") << QStringLiteral("-3");
        QTest::newRow("the lowest int") << QStringLiteral("-2147483648");
        QTest::newRow("the highest int") << QStringLiteral("2147483647");
        QTest::newRow("beyond an int") << QStringLiteral("99999999999");
        QTest::newRow("beyond 64 bits") << QStringLiteral("123456789012345678901234567890");
    }

    void tamperedCountsLockAndNeverWrap()
    {
        QFETCH(QString, stored);
        QSettings().setValue(QStringLiteral("admin_failed_attempts"), stored);
        // A count out of range reads as the maximum, so that tampering locks and does not unlock.
        // Genuine counts above the maximum are kept, such as the 7 in lockOut.
        QCOMPARE(SettingsService::failedAttempts(), SettingsService::maxFailedAttempts);
        SettingsService::recordFailedAttempt();
        // The new failure is added to the limited value; adding one to a stored 2147483647 would
        // overflow an int.
        QCOMPARE(SettingsService::failedAttempts(), SettingsService::maxFailedAttempts + 1);
        QCOMPARE(SettingsService::lockedUntil(), m_clock.sinceEpoch() + 60s);
    }

    void storedEndIsLocalTimeText_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("fraction");
        QTest::newRow("no microseconds") << qint64(0) << QStringLiteral(".123");
        QTest::newRow("microseconds") << qint64(456) << QStringLiteral(".123456");
    }

    void storedEndIsLocalTimeText()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, fraction);
        const QDateTime failure(QDate(2026, 3, 1), QTime(10, 0, 0, 123));
        m_clock.set(std::chrono::milliseconds(failure.toMSecsSinceEpoch())
                    + std::chrono::microseconds(micros));
        for (int i = 0; i < 5; ++i)
            SettingsService::recordFailedAttempt();
        QCOMPARE(raw(QStringLiteral("admin_lock_until")).toString(),
                 QStringLiteral("2026-03-01T10:01:00") + fraction);
    }

    void unreadableEndCountsAsNoLockOut()
    {
        for (int i = 0; i < 5; ++i)
            SettingsService::recordFailedAttempt();
        QSettings().setValue(QStringLiteral("admin_lock_until"), QStringLiteral("soon"));
        QCOMPARE(SettingsService::lockedUntil(), std::nullopt);
        // Unlike an expired end, an unreadable one clears neither the count nor the text. The
        // count therefore still stands at 5, and the single failure below is enough to lock again
        // with a proper end.
        QCOMPARE(SettingsService::failedAttempts(), 5);
        QCOMPARE(raw(QStringLiteral("admin_lock_until")).toString(), QStringLiteral("soon"));

        SettingsService::recordFailedAttempt();
        QCOMPARE(SettingsService::lockedUntil(), m_clock.sinceEpoch() + 60s);
    }

    void successAfterFailuresStartsTheCountAgain()
    {
        for (int i = 0; i < 3; ++i)
            SettingsService::recordFailedAttempt();
        SettingsService::resetFailedAttempts();
        QCOMPARE(SettingsService::failedAttempts(), 0);
        // Three failures before the reset and four after it make seven, over the limit of five; no
        // lock here shows that the first three no longer count.
        for (int i = 0; i < 4; ++i)
            SettingsService::recordFailedAttempt();
        QCOMPARE(SettingsService::lockedUntil(), std::nullopt);
        SettingsService::recordFailedAttempt();
        QVERIFY(SettingsService::lockedUntil());
        SettingsService::resetFailedAttempts();
        QCOMPARE(SettingsService::lockedUntil(), std::nullopt);
        // Resetting removes the keys and does not store zeros.
        QVERIFY(QSettings().allKeys().isEmpty());
    }

    void storedTimeReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::newRow("milliseconds") << QStringLiteral("2026-12-16T09:30:00.250") << true;
        QTest::newRow("microseconds") << QStringLiteral("2026-12-16T09:30:00.250001") << true;
        QTest::newRow("no fraction") << QStringLiteral("2026-12-16T09:30:00") << true;
        QTest::newRow("zone designator") << QStringLiteral("2026-12-16T09:30:00.250Z") << false;
        QTest::newRow("month 13") << QStringLiteral("2026-13-16T09:30:00.250") << false;
        QTest::newRow("hour 25") << QStringLiteral("2026-12-16T25:30:00.250") << false;
        QTest::newRow("line end after") << QStringLiteral("2026-12-16T09:30:00.250\n") << false;
        QTest::newRow("words") << QStringLiteral("tomorrow") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void storedTimeReading()
    {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        const auto parsed = parseStoredTime(text);
        QCOMPARE(parsed.has_value(), readable);
        // With milliseconds the text has 23 characters and with microseconds 26; the form without
        // a fraction has 19, and is read but not compared with what the formatter writes.
        if (readable && text.size() >= 23)
            QCOMPARE(formatStoredTime(*parsed), text);
    }
};

ZV_TEST_MAIN(TestSettingsService, QCoreApplication)
#include "tst_settings_service.moc"
