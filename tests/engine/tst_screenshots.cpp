// Pictures of the app as users see it, for the README: the home page in both
// modes at a narrow and a wide window, and the browser with three tabs of the
// demo platform. They are written to the build folder's "screenshots".
#include "app_harness.h"

#include "demo_pages.h"
#include "engine_environment.h"
#include "models/service_flags.h"

#include "models/service_catalog.h"
#include "services/permission_store.h"
#include "services/settings_service.h"
#include "views/web/permission_bar.h"

#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QScrollArea>

using namespace zv;
using namespace zv::test;

class TestScreenshots : public QObject {
    Q_OBJECT

private:
    QDir m_folder{QStringLiteral(ZV_SCREENSHOT_DIR)};

    // What the display shows of the window, engine views included.
    void save(QWidget& window, const QString& name)
    {
        // No hover effects in the picture; the last frame reaches the display.
        QCursor::setPos(window.screen()->geometry().bottomRight());
        QTest::qWait(300);
        // Not a blank: the header's accent colour and the page's own colours. A
        // loaded page reaches the display a while after its load ends, on a busy
        // machine seconds later: the display is read until it shows both.
        const auto painted = [](const QImage& image) {
            return image.pixelColor(10, 10) != image.pixelColor(image.width() / 2, 300);
        };
        QPixmap shot;
        // Checked on the saved picture below.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                shot = window.screen()->grabWindow(window.winId());
                return painted(shot.toImage());
            },
            20000));
        const QString file = m_folder.filePath(name + QStringLiteral(".png"));
        QVERIFY(shot.save(file));
        const QImage image(file);
        QCOMPARE(image.size(), window.size() * window.devicePixelRatio());
        QVERIFY(painted(image));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.mkpath(QStringLiteral(".")));
        demo::addDemoPages(EngineEnvironment::current().platform());
    }

    // Each picture starts from the stored flags' defaults.
    void init() { clearPreferences(); }

    void homePage_data()
    {
        QTest::addColumn<bool>("testMode");
        QTest::addColumn<QSize>("size");
        QTest::newRow("home-production-wide") << false << QSize(1440, 900);
        QTest::newRow("home-production-narrow") << false << QSize(820, 720);
        QTest::newRow("home-test-wide") << true << QSize(1440, 900);
        QTest::newRow("home-test-narrow") << true << QSize(820, 720);
    }

    void homePage()
    {
        QFETCH(bool, testMode);
        QFETCH(QSize, size);
        AppHarness app(size);
        app.root->serviceFlags().setTestMode(testMode);
        app.root->serviceFlags().setAdminUnlocked(testMode);
        QVERIFY(QTest::qWaitForWindowExposed(&app.window));
        save(app.window, QString::fromLatin1(QTest::currentDataTag()));
    }

    void settingsPage()
    {
        SettingsService::setTestMode(true);
        SettingsService::setAdminUnlocked(true);
        AppHarness app({1000, 960});
        QVERIFY(QTest::qWaitForWindowExposed(&app.window));
        app.screen().openSettings();
        QTRY_VERIFY(app.window.findChild<QWidget*>(QStringLiteral("versionRow")));
        QTest::qWait(100);
        save(app.window, QStringLiteral("settings"));
    }

    void exitQuestion()
    {
        AppHarness app({1000, 700});
        QVERIFY(QTest::qWaitForWindowExposed(&app.window));
        app.screen().showExitDialog([](std::optional<bool>) {});
        QTRY_VERIFY(app.window.findChild<QDialog*>(QStringLiteral("exitDialog")));
        QWidget* dialog = app.window.findChild<QDialog*>(QStringLiteral("exitDialog"));
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        save(*dialog, QStringLiteral("exit-dialog"));
    }

    void browserWithThreeTabs()
    {
        AppHarness app({1440, 900});
        QVERIFY(QTest::qWaitForWindowExposed(&app.window));
        for (const ServiceEntry& service : productionServices())
            app.screen().openService(service.url, service.name);
        app.model().switchTab(0);
        QVERIFY(app.waitForPage(productionServices().at(0).url));
        save(app.window, QStringLiteral("browser-three-tabs"));
    }

    // Two background tabs with notifications the user has not seen: the tab
    // strip alone, with their dots.
    void tabsWithUnseenNotifications()
    {
        AppHarness app({1440, 900});
        QVERIFY(QTest::qWaitForWindowExposed(&app.window));
        for (const ServiceEntry& service : productionServices())
            app.screen().openService(service.url, service.name);
        app.model().switchTab(0);
        QVERIFY(app.waitForPage(productionServices().at(0).url));
        app.model().tabs().at(1)->addUnseenNotification(QStringLiteral("1"));
        app.model().tabs().at(1)->addUnseenNotification(QStringLiteral("2"));
        app.model().tabs().at(2)->addUnseenNotification(QStringLiteral("3"));
        QCursor::setPos(app.window.screen()->geometry().bottomRight());
        QTest::qWait(300);
        const QWidget* strip = app.window.findChild<QWidget*>(QStringLiteral("tabStrip"));
        QVERIFY(strip);
        // The strip's own width would cut nothing: the tabs end early.
        const QRect box(strip->mapTo(&app.window, QPoint(0, 0)), QSize(560, strip->height()));
        const QPixmap shot = app.window.screen()->grabWindow(app.window.winId(), box.x(), box.y(),
                                                             box.width(), box.height() + 3);
        QVERIFY(shot.save(m_folder.filePath(QStringLiteral("tab-strip-unseen.png"))));
    }

    // A page asks to send notifications: the bar under the header.
    void permissionBar()
    {
        AppHarness app({1440, 900});
        QVERIFY(QTest::qWaitForWindowExposed(&app.window));
        const ServiceEntry& service = productionServices().at(0);
        app.screen().openService(service.url, service.name);
        QVERIFY(app.waitForPage(service.url));
        app.runScript(QStringLiteral("Notification.requestPermission(); true"));
        QTRY_VERIFY(app.window.findChild<PermissionBar*>()
                    && app.window.findChild<PermissionBar*>()->isVisible());
        save(app.window, QStringLiteral("permission-bar"));
    }

    // The answers the user gave, in settings.
    void permissionsInSettings()
    {
        AppHarness app({1000, 960});
        QVERIFY(QTest::qWaitForWindowExposed(&app.window));
        PermissionStore& store = *app.root->permissionStore();
        const QString savdo = QUrl(productionServices().at(0).url).host();
        const QString chizma = QUrl(productionServices().at(1).url).host();
        store.remember(savdo, SiteFeature::Notifications, true);
        store.remember(savdo, SiteFeature::Camera, true);
        store.remember(savdo, SiteFeature::Microphone, false);
        store.remember(chizma, SiteFeature::Location, false);
        app.screen().openSettings();
        QTRY_VERIFY(app.window.findChild<QWidget*>(QStringLiteral("permissionsSection")));
        auto* list = app.window.findChild<QScrollArea*>(QStringLiteral("settingsList"));
        QVERIFY(list);
        QWidget* section = app.window.findChild<QWidget*>(QStringLiteral("permissionsSection"));
        QTest::qWait(100);
        list->ensureWidgetVisible(section, 0, 0);
        QTest::qWait(100);
        save(app.window, QStringLiteral("settings-permissions"));
        for (const RememberedAnswer& answer : store.answers())
            store.forget(answer.host, answer.feature);
        QVERIFY(store.waitForWrites(std::chrono::seconds(10)));
    }
};

ZV_ENGINE_TEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
