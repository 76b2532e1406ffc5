/*
 * Checks how ThemeModel turns colour text into colours and back, and how it keeps the theme in
 * QSettings. The conversion tests are tables over static functions and need no model. The store
 * tests read or write the keys theme and theme_color beside the model, so they see what is really
 * kept and not just what the model reports. They share one preference store, so init clears it
 * before each test and each data row.
 */
#include "test_environment.h"

#include "models/theme_model.h"
#include "platform/preference_store.h"

#include <QSettings>
#include <QSignalSpy>

using zv::ThemeMode;
using zv::ThemeModel;

class TestThemeModel : public QObject {
    Q_OBJECT

private slots:
    void init() { zv::test::clearPreferences(); }

    void hexToColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("expected");
        // The value is read as alpha, red, green, blue. This colour is also what unreadable text
        // gives; the eight-digit rows, with other colours, show that the text is really read.
        const QColor accent = QColor::fromRgba(0xFFF5E6A3);
        QTest::newRow("written form") << QStringLiteral("#F5E6A3") << accent;
        QTest::newRow("lower case") << QStringLiteral("#f5e6a3") << accent;
        QTest::newRow("without #") << QStringLiteral("F5E6A3") << accent;
        // The # signs are dropped wherever they stand, which leaves F5E6A3.
        QTest::newRow("# anywhere") << QStringLiteral("F5#E6#A3#") << accent;
        // 80 is the alpha, then 11 red, 22 green and 33 blue.
        QTest::newRow("eight digits, alpha first")
            << QStringLiteral("#80112233") << QColor::fromRgba(0x80112233);
        QTest::newRow("eight digits, lower case, without #")
            << QStringLiteral("80aabbcc") << QColor::fromRgba(0x80AABBCC);
        QTest::newRow("not hexadecimal falls back") << QStringLiteral("#GG0000") << accent;
        QTest::newRow("empty falls back") << QStringLiteral("#") << accent;
        // Spaces are not trimmed: without the # this is still seven characters, one of them no
        // digit.
        QTest::newRow("spaces fall back") << QStringLiteral(" #F5E6A3") << accent;
        QTest::newRow("too long for 64 bits falls back")
            << QStringLiteral("#0123456789ABCDEF") << accent;
        // Lengths other than six and eight are refused, so the short form #123 is not expanded.
        // The row name leaves out the sign: "#12" has length 3 and gives "2 digits", while
        // "1234567890" has no # and stays 10.
        for (const char* length :
             {"#1", "#12", "#123", "#1234", "#12345", "#1234567", "#123456789", "1234567890"})
            QTest::addRow("%d digits fall back", int(qstrlen(length)) - (length[0] == '#'))
                << QString::fromLatin1(length) << accent;
    }

    void hexToColor()
    {
        QFETCH(QString, text);
        QFETCH(QColor, expected);
        // Compares the packed 8-bit channels, alpha included, because equality of QColor objects
        // also depends on how each one was specified.
        QCOMPARE(ThemeModel::colorFromHex(text).rgba(), expected.rgba());
    }

    void colorToHex_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("expected");
        QTest::newRow("accent") << QColor::fromRgba(0xFFF5E6A3) << QStringLiteral("#F5E6A3");
        QTest::newRow("alpha dropped") << QColor::fromRgba(0x400A0B0C) << QStringLiteral("#0A0B0C");
        // Half of 255 is 127.5, which is written as 128, or 80 in hexadecimal.
        QTest::newRow("half rounds up")
            << QColor::fromRgbF(0.5f, 0.0f, 1.0f) << QStringLiteral("#8000FF");
    }

    void colorToHex()
    {
        QFETCH(QColor, color);
        QFETCH(QString, expected);
        QCOMPARE(ThemeModel::hexFromColor(color), expected);
        // Reading it back gives an opaque colour that writes the same text.
        const QColor read = ThemeModel::colorFromHex(expected);
        // Six digits carry no alpha, so even the row that began with alpha 0x40 comes back opaque.
        QCOMPARE(read.alpha(), 255);
        QCOMPARE(ThemeModel::hexFromColor(read), expected);
    }

    void loadFromEmptyStoreWritesNothing()
    {
        ThemeModel model;
        QSignalSpy changed(&model, &ThemeModel::changed);
        model.load();
        QCOMPARE(model.themeMode(), ThemeMode::Light);
        QCOMPARE(model.themeString(), QStringLiteral("light"));
        QCOMPARE(model.themeColorHex(), QStringLiteral("#F5E6A3"));
        // load() notifies once even when it finds nothing and the defaults stand.
        QCOMPARE(changed.count(), 1);
        QVERIFY(QSettings().allKeys().isEmpty());
    }

    void loadReadsTheStoredMode_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << QStringLiteral("dark") << QStringLiteral("dark");
        QTest::newRow("system") << QStringLiteral("system") << QStringLiteral("system");
        QTest::newRow("light") << QStringLiteral("light") << QStringLiteral("light");
        // The comparison is case sensitive, and text that matches no mode means light.
        QTest::newRow("Dark is not dark") << QStringLiteral("Dark") << QStringLiteral("light");
        QTest::newRow("other text") << QStringLiteral("sepia") << QStringLiteral("light");
    }

    void loadReadsTheStoredMode()
    {
        QFETCH(QString, stored);
        QFETCH(QString, mode);
        // Written past the model, so that load() alone is under test.
        QSettings().setValue(QStringLiteral("theme"), stored);
        QSettings().setValue(QStringLiteral("theme_color"), QStringLiteral("abcdef"));
        ThemeModel model;
        model.load();
        QCOMPARE(model.themeString(), mode);
        // The colour text is kept as stored, unchecked.
        QCOMPARE(model.themeColorHex(), QStringLiteral("abcdef"));
    }

    void settersStoreBeforeNotifying()
    {
        ThemeModel model;
        QString storedWhenNotified;
        // The slot runs inside the setter, so it captures what the store holds at the moment of
        // the signal. Had the setter notified first, the text would still be empty.
        connect(&model, &ThemeModel::changed, this, [&] {
            storedWhenNotified = QSettings().value(QStringLiteral("theme")).toString();
        });
        model.setTheme(QStringLiteral("system"));
        QCOMPARE(storedWhenNotified, QStringLiteral("system"));

        // A restart reads it back.
        ThemeModel restarted;
        restarted.load();
        QCOMPARE(restarted.themeMode(), ThemeMode::System);

        model.setThemeColor(QStringLiteral("#112233"));
        QCOMPARE(QSettings().value(QStringLiteral("theme_color")).toString(),
                 QStringLiteral("#112233"));
        QCOMPARE(model.themeColor(), QColor::fromRgba(0xFF112233));
    }

    void unknownModeTextIsStoredAsGiven()
    {
        ThemeModel model;
        // The store gets the text as given while the mode falls back to Light. A later load()
        // reads "Dark" as light too, so both agree after a restart.
        model.setTheme(QStringLiteral("Dark"));
        QCOMPARE(model.themeMode(), ThemeMode::Light);
        QCOMPARE(QSettings().value(QStringLiteral("theme")).toString(), QStringLiteral("Dark"));
    }

    void failedWriteThrowsKeepsTheOldValueAndDoesNotNotify()
    {
        ThemeModel model;
        model.setTheme(QStringLiteral("dark"));
        // Blocks writing from here on; the dark theme above had to be stored first.
        const zv::test::UnwritablePreferences blocked;
        // Starts after the successful setTheme, whose signal must not be counted.
        QSignalSpy changed(&model, &ThemeModel::changed);
        QVERIFY_THROWS_EXCEPTION(zv::StoreError, model.setTheme(QStringLiteral("light")));
        QVERIFY_THROWS_EXCEPTION(zv::StoreError, model.setThemeColor(QStringLiteral("#000000")));
        // Both values are the ones from before the failed calls: the stored dark mode and the
        // default colour, which was never replaced.
        QCOMPARE(model.themeMode(), ThemeMode::Dark);
        QCOMPARE(model.themeColorHex(), QStringLiteral("#F5E6A3"));
        QCOMPARE(changed.count(), 0);
    }
};

ZV_TEST_MAIN(TestThemeModel, QCoreApplication)
#include "tst_theme_model.moc"
