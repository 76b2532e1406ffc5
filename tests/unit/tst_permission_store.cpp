#include "log_capture.h"
#include "test_environment.h"

#include "models/preference_keys.h"
#include "services/permission_store.h"

#include <QSettings>

using namespace zv;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<RememberedAnswer>)

namespace {

const QString host = QStringLiteral("savdo.zarvona.test");

bool logged(const test::LogCapture& log, const QString& text)
{
    const QStringList lines = log.lines();
    return std::any_of(lines.cbegin(), lines.cend(),
                       [&](const QString& line) { return line.contains(text); });
}

std::unique_ptr<PermissionStore> storeWith(const QVariantMap& entries)
{
    return std::make_unique<PermissionStore>([entries] { return entries; },
                                             [](const QString&, const std::optional<QString>&) {});
}

} // namespace

// The answers pages were given, as kept in the preference store and read back.
class TestPermissionStore : public QObject {
    Q_OBJECT

private slots:
    void init() { test::clearPreferences(); }

    void readEntry_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<std::optional<RememberedAnswer>>("read");
        const auto answer = [](SiteFeature feature, bool granted) {
            return std::optional<RememberedAnswer>(RememberedAnswer{host, feature, granted});
        };
        const std::optional<RememberedAnswer> none;
        const QString h = host + u'/';
        QTest::newRow("notifications granted") << h + u"notifications"_s << QVariant(u"granted"_s)
                                               << answer(SiteFeature::Notifications, true);
        QTest::newRow("camera denied")
            << h + u"camera"_s << QVariant(u"denied"_s) << answer(SiteFeature::Camera, false);
        QTest::newRow("microphone") << h + u"microphone"_s << QVariant(u"granted"_s)
                                    << answer(SiteFeature::Microphone, true);
        QTest::newRow("location") << h + u"location"_s << QVariant(u"denied"_s)
                                  << answer(SiteFeature::Location, false);
        // Asked at every request, never kept: an older version's answer goes.
        QTest::newRow("screen") << h + u"screen"_s << QVariant(u"granted"_s) << none;
        QTest::newRow("the platform domain itself")
            << u"zarvona.test/camera"_s << QVariant(u"granted"_s)
            << std::optional<RememberedAnswer>(
                   RememberedAnswer{u"zarvona.test"_s, SiteFeature::Camera, true});
        QTest::newRow("foreign host")
            << u"foreign.example/camera"_s << QVariant(u"granted"_s) << none;
        QTest::newRow("look-alike host")
            << u"zarvona.test.foreign.example/camera"_s << QVariant(u"granted"_s) << none;
        QTest::newRow("too many labels")
            << u"a.b.c.zarvona.test/camera"_s << QVariant(u"granted"_s) << none;
        QTest::newRow("host in capitals")
            << u"SAVDO.zarvona.test/camera"_s << QVariant(u"granted"_s) << none;
        QTest::newRow("host with a port")
            << u"savdo.zarvona.test:8443/camera"_s << QVariant(u"granted"_s) << none;
        QTest::newRow("host with a user")
            << u"me@savdo.zarvona.test/camera"_s << QVariant(u"granted"_s) << none;
        QTest::newRow("no host") << u"/camera"_s << QVariant(u"granted"_s) << none;
        QTest::newRow("no feature") << host << QVariant(u"granted"_s) << none;
        QTest::newRow("unknown feature") << h + u"clipboard"_s << QVariant(u"granted"_s) << none;
        QTest::newRow("mouse lock") << h + u"mouselock"_s << QVariant(u"granted"_s) << none;
        QTest::newRow("deeper key") << h + u"camera/extra"_s << QVariant(u"granted"_s) << none;
        QTest::newRow("feature in capitals") << h + u"Camera"_s << QVariant(u"granted"_s) << none;
        QTest::newRow("other word") << h + u"camera"_s << QVariant(u"yes"_s) << none;
        QTest::newRow("flag") << h + u"camera"_s << QVariant(true) << none;
        QTest::newRow("number") << h + u"camera"_s << QVariant(1) << none;
        QTest::newRow("list") << h + u"camera"_s << QVariant(QStringList{u"granted"_s}) << none;
        QTest::newRow("empty") << h + u"camera"_s << QVariant(QString()) << none;
        QTest::newRow("nothing") << h + u"camera"_s << QVariant() << none;
    }

    void readEntry()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(std::optional<RememberedAnswer>, read);
        QCOMPARE(PermissionStore::readEntry(key, value), read);
    }

    // A damaged or foreign entry is left out; the rest still count.
    void damagedEntriesAreLeftOutAtStart()
    {
        QSettings raw;
        raw.setValue(prefkey::sitePermissions + u"/savdo.zarvona.test/camera"_s, u"granted"_s);
        raw.setValue(prefkey::sitePermissions + u"/foreign.example/camera"_s, u"granted"_s);
        raw.setValue(prefkey::sitePermissions + u"/savdo.zarvona.test/notifications"_s, 42);
        raw.setValue(prefkey::sitePermissions + u"/savdo.zarvona.test/x/y"_s, u"granted"_s);
        raw.setValue(prefkey::sitePermissions + u"/chizma.zarvona.test/location"_s, u"denied"_s);
        raw.setValue(prefkey::sitePermissions + u"/chizma.zarvona.test/screen"_s, u"granted"_s);
        raw.setValue(prefkey::sitePermissions, u"granted"_s);
        raw.sync();
        test::LogCapture log;
        const PermissionStore store;
        const QList<RememberedAnswer> expected{
            {u"chizma.zarvona.test"_s, SiteFeature::Location, false},
            {host, SiteFeature::Camera, true}};
        QCOMPARE(store.answers(), expected);
        QVERIFY(logged(log, u"PermissionStore: 4 stored entries ignored"_s));
    }

    // What is remembered is there after a restart; what is forgotten is not.
    void rememberedAcrossRestarts()
    {
        {
            PermissionStore store;
            store.remember(host, SiteFeature::Notifications, true);
            store.remember(host, SiteFeature::Camera, false);
            store.remember(u"chizma.zarvona.test"_s, SiteFeature::Location, true);
            store.remember(host, SiteFeature::Camera, true);
            store.forget(u"chizma.zarvona.test"_s, SiteFeature::Location);
        }
        const PermissionStore store;
        const QList<RememberedAnswer> expected{{host, SiteFeature::Notifications, true},
                                               {host, SiteFeature::Camera, true}};
        QCOMPARE(store.answers(), expected);
        QCOMPARE(QSettings().value(prefkey::sitePermissions + u"/savdo.zarvona.test/camera"_s),
                 QVariant(u"granted"_s));
        QVERIFY(
            !QSettings().contains(prefkey::sitePermissions + u"/chizma.zarvona.test/location"_s));
    }

    void writesLeaveTheUiThread()
    {
        QThread* writer = nullptr;
        PermissionStore store({}, [&](const QString&, const std::optional<QString>&) {
            writer = QThread::currentThread();
        });
        store.remember(host, SiteFeature::Camera, true);
        QVERIFY(store.waitForWrites(std::chrono::seconds(10)));
        QVERIFY(writer);
        QVERIFY(writer != QThread::currentThread());
    }

    // A store that cannot be written keeps the answer for this run and says why.
    void unwritableStoreIsLogged()
    {
        test::LogCapture log;
        PermissionStore store;
        {
            const test::UnwritablePreferences unwritable;
            store.remember(host, SiteFeature::Camera, true);
            QVERIFY(store.waitForWrites(std::chrono::seconds(10)));
        }
        QCOMPARE(store.answer(host, SiteFeature::Camera), std::optional<bool>(true));
        QVERIFY(logged(log, u"PermissionStore: site_permissions/savdo.zarvona.test/camera "
                            "not written"_s));
    }

    void changesAreSignalled()
    {
        auto store = storeWith({});
        QSignalSpy changed(store.get(), &PermissionStore::changed);
        QSignalSpy forgotten(store.get(), &PermissionStore::forgotten);
        store->remember(host, SiteFeature::Camera, true);
        store->remember(host, SiteFeature::Camera, true); // the same answer again
        store->forget(host, SiteFeature::Microphone);     // never given
        store->forget(host, SiteFeature::Camera);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(forgotten.size(), 1);
        QCOMPARE(forgotten.at(0).at(0).toString(), host);
    }

    // A request's answer from what is kept; the camera and microphone asked
    // together need both.
    void answerToARequest_data()
    {
        QTest::addColumn<QVariantMap>("entries");
        QTest::addColumn<int>("ask");
        QTest::addColumn<std::optional<bool>>("answer");
        const QString h = host + u'/';
        const int both = int(PermissionAsk::CameraAndMicrophone);
        const std::optional<bool> none;
        QTest::newRow("nothing kept") << QVariantMap{} << both << none;
        QTest::newRow("both granted")
            << QVariantMap{{h + u"camera"_s, u"granted"_s}, {h + u"microphone"_s, u"granted"_s}}
            << both << std::optional<bool>(true);
        QTest::newRow("camera only granted")
            << QVariantMap{{h + u"camera"_s, u"granted"_s}} << both << none;
        QTest::newRow("microphone denied")
            << QVariantMap{{h + u"camera"_s, u"granted"_s}, {h + u"microphone"_s, u"denied"_s}}
            << both << std::optional<bool>(false);
        QTest::newRow("camera denied, microphone not kept")
            << QVariantMap{{h + u"camera"_s, u"denied"_s}} << both << std::optional<bool>(false);
        QTest::newRow("camera alone") << QVariantMap{{h + u"camera"_s, u"granted"_s}}
                                      << int(PermissionAsk::Camera) << std::optional<bool>(true);
        QTest::newRow("another host's answer")
            << QVariantMap{{u"chizma.zarvona.test/camera"_s, u"granted"_s}}
            << int(PermissionAsk::Camera) << none;
        QTest::newRow("notifications")
            << QVariantMap{{h + u"notifications"_s, u"denied"_s}}
            << int(PermissionAsk::Notifications) << std::optional<bool>(false);
        QTest::newRow("screen, with an older version's answer")
            << QVariantMap{{h + u"screen"_s, u"granted"_s}} << int(PermissionAsk::ScreenShare)
            << none;
    }

    void answerToARequest()
    {
        QFETCH(QVariantMap, entries);
        QFETCH(int, ask);
        QFETCH(std::optional<bool>, answer);
        QCOMPARE(storeWith(entries)->answer(host, PermissionAsk(ask)), answer);
    }
};

ZV_TEST_MAIN(TestPermissionStore, QCoreApplication)
#include "tst_permission_store.moc"
