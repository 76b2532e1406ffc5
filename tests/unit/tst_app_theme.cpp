/*
 * Checks the colour schemes derived from the app's seed colour, from single tones up to the
 * finished QPalette. The checks are mostly bounds and orderings, not exact colours, so the
 * derivation can be tuned without rewriting them. Lightness here is QColor's HSL value, from 0 for
 * black to 255 for white.
 */
#include "test_environment.h"

#include "utils/theme.h"

using namespace zv;

class TestAppTheme : public QObject {
    Q_OBJECT

private slots:
    void themesAreMadeOnceAndShared()
    {
        // The addresses are compared, so a scheme built anew for each call would fail even with
        // equal colours.
        QCOMPARE(&AppTheme::lightTheme(), &AppTheme::lightTheme());
        QVERIFY(!AppTheme::lightTheme().isDark);
        QVERIFY(AppTheme::darkTheme().isDark);
        QCOMPARE(AppTheme::fromSeed(AppTheme::seed, true), AppTheme::darkTheme());
    }

    void tonesFollowTheSeedHue()
    {
        const int seedHue = AppTheme::seed.hslHue();
        for (const ColorScheme* scheme : {&AppTheme::lightTheme(), &AppTheme::darkTheme()}) {
            for (const QColor& color : {scheme->primary, scheme->primaryContainer}) {
                // Hue is an angle, so the shorter way round counts: 355 and 5 differ by 350, and
                // 360 - 350 gives a distance of 10.
                const int distance = std::abs(color.hslHue() - seedHue);
                QVERIFY2(std::min(distance, 360 - distance) < 20, qPrintable(color.name()));
            }
        }
    }

    void lightAndDarkDifferInBrightness()
    {
        const ColorScheme& light = AppTheme::lightTheme();
        const ColorScheme& dark = AppTheme::darkTheme();
        QVERIFY(light.surface.lightness() > 240);
        QVERIFY(dark.surface.lightness() < 30);
        QVERIFY(light.onSurface.lightness() < 40);
        QVERIFY(dark.onSurface.lightness() > 215);
        // Text stays readable on its background in both.
        QVERIFY(light.primary.lightness() < light.onPrimary.lightness());
        QVERIFY(dark.primary.lightness() > dark.onPrimary.lightness());
    }

    void tonesAreOrderedAndInGamut()
    {
        // Starts below the lowest lightness so that black passes as the first tone. Neighbouring
        // tones may be equally light after rounding, but never darker.
        int previous = -1;
        for (int tone : {0, 10, 20, 40, 60, 80, 90, 95, 99, 100}) {
            const QColor color = AppTheme::tone(AppTheme::seed, 1.0, tone);
            QVERIFY(color.isValid());
            QVERIFY2(color.lightness() >= previous, qPrintable(QString::number(tone)));
            previous = color.lightness();
        }
        // rgb() compares the 8-bit channels, leaving out how each QColor stores its colour.
        QCOMPARE(AppTheme::tone(AppTheme::seed, 1.0, 100).rgb(), QColor(Qt::white).rgb());
        QCOMPARE(AppTheme::tone(AppTheme::seed, 1.0, 0).rgb(), QColor(Qt::black).rgb());
    }

    void paletteUsesTheRoles()
    {
        const ColorScheme& dark = AppTheme::darkTheme();
        const QPalette palette = AppTheme::palette(dark);
        QCOMPARE(palette.color(QPalette::Window), dark.surface);
        QCOMPARE(palette.color(QPalette::WindowText), dark.onSurface);
        QCOMPARE(palette.color(QPalette::Highlight), dark.primary);
    }
};

ZV_TEST_MAIN(TestAppTheme, QCoreApplication)
#include "tst_app_theme.moc"
