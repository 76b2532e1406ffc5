/*
 * Pins the names the application gives itself, because QSettings builds the path of the preference
 * file from them: a changed organisation or application name would leave a user's settings behind.
 * One test checks the names, the other writes settings under literal names and reads them back
 * through the service.
 */
#include "test_environment.h"

#include "config/app_identity.h"
#include "platform/application_naming.h"
#include "services/settings_service.h"

#include <QGuiApplication>
#include <QSettings>

using namespace zv;
using namespace Qt::StringLiterals;

class TestApplicationNaming : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, so no setting from one test reaches the next.
    void init() { test::clearPreferences(); }

    void theAppNamesItselfByItsOneId()
    {
        nameApplication();
        const AppIdentity& identity = appIdentity();
        QCOMPARE(identity.id, u"uz.zarvona.ZarvonaUz"_s);
        QCOMPARE(QCoreApplication::organizationName(), u"Zarvona"_s);
        QCOMPARE(QCoreApplication::organizationDomain(), u"zarvona.uz"_s);
        QCOMPARE(QCoreApplication::applicationName(), u"Zarvona Uz"_s);
        QCOMPARE(QCoreApplication::applicationVersion(), identity.version);
        QCOMPARE(QGuiApplication::desktopFileName(), identity.id);
    }

    // Settings a user has from before the app took its id from one place stay
    // where they were, and are read as they were.
    void settingsWrittenBeforeAreReadAfter()
    {
        {
            // Where earlier versions kept them: by organisation and name.
            QSettings earlier(QSettings::NativeFormat, QSettings::UserScope, u"Zarvona"_s,
                              u"Zarvona Uz"_s);
            earlier.setValue(u"start_page"_s, u"hamkor"_s);
            earlier.setValue(u"is_test_mode"_s, true);
            // Writes to disk now, so that status() reports whether the file could be written.
            earlier.sync();
            QCOMPARE(earlier.status(), QSettings::NoError);
        }
        nameApplication();
#ifdef Q_OS_LINUX
        // Just the end of the path is compared, as the home before it is a temporary folder with a
        // new name on each run.
        QVERIFY(QSettings().fileName().endsWith(u"/.config/Zarvona/Zarvona Uz.conf"_s));
#endif
        QCOMPARE(SettingsService::load().startPage, u"hamkor"_s);
        QVERIFY(SettingsService::isTestMode());
    }
};

ZV_TEST_MAIN(TestApplicationNaming, QGuiApplication)
#include "tst_application_naming.moc"
