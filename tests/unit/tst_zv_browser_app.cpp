#include "test_environment.h"

#include "app/zv_browser_app.h"
#include "models/browser_model.h"
#include "models/theme_model.h"
#include "platform/system_appearance.h"
#include "screens/browser_screen.h"
#include "utils/theme.h"

#include <QApplication>
#include <QSettings>

using namespace zv;

namespace {

class FakeAppearance final : public SystemAppearance {
public:
    bool isDark() const override { return dark; }
    void switchTo(bool isDarkNow)
    {
        dark = isDarkNow;
        emit changed();
    }
    bool dark = false;
};

QColor appliedWindowColor()
{
    return QApplication::palette().color(QPalette::Window);
}

const QColor lightWindow = AppTheme::lightTheme().surface;
const QColor darkWindow = AppTheme::darkTheme().surface;

} // namespace

class TestZVBrowserApp : public QObject {
    Q_OBJECT

private slots:
    void init() { zv::test::clearPreferences(); }

    void storedModeSelectsTheTheme_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<bool>("dark");
        QTest::newRow("nothing stored") << QString() << true << false;
        QTest::newRow("light") << QStringLiteral("light") << true << false;
        QTest::newRow("dark") << QStringLiteral("dark") << false << true;
        QTest::newRow("system, dark") << QStringLiteral("system") << true << true;
        QTest::newRow("system, light") << QStringLiteral("system") << false << false;
        QTest::newRow("Dark is light") << QStringLiteral("Dark") << true << false;
    }

    void storedModeSelectsTheTheme()
    {
        QFETCH(QString, stored);
        QFETCH(bool, systemDark);
        QFETCH(bool, dark);
        if (!stored.isNull())
            QSettings().setValue(QStringLiteral("theme"), stored);
        ThemeModel theme;
        theme.load();
        FakeAppearance appearance;
        appearance.dark = systemDark;
        ZVBrowserApp root(theme, appearance);
        QCOMPARE(root.isDarkThemeApplied(), dark);
        QCOMPARE(appliedWindowColor(), dark ? darkWindow : lightWindow);
    }

    void systemModeFollowsTheAppearanceLive()
    {
        ThemeModel theme;
        theme.setTheme(QStringLiteral("system"));
        FakeAppearance appearance;
        ZVBrowserApp root(theme, appearance);
        QVERIFY(!root.isDarkThemeApplied());
        appearance.switchTo(true);
        QVERIFY(root.isDarkThemeApplied());
        QCOMPARE(appliedWindowColor(), darkWindow);

        // A fixed mode ignores the appearance.
        theme.setTheme(QStringLiteral("light"));
        QVERIFY(!root.isDarkThemeApplied());
        appearance.switchTo(true);
        QVERIFY(!root.isDarkThemeApplied());
    }

    void rootProvidesOneModelToTheScreen()
    {
        ThemeModel theme;
        FakeAppearance appearance;
        ZVBrowserApp root(theme, appearance);
        QCOMPARE(root.windowTitle(), QStringLiteral("Zarvona Uz"));
        QCOMPARE(&root.themeModel(), &theme);
        root.browserScreen()._openService(QStringLiteral("https://zarvona.test/"),
                                          QStringLiteral("Savdo"));
        QCOMPARE(root.browserModel().tabs().size(), 1);
    }
};

ZV_TEST_MAIN(TestZVBrowserApp, QApplication)
#include "tst_zv_browser_app.moc"
