#include "engine_environment.h"
#include "fake_notification_service.h"
#include "log_capture.h"
#include "page_permissions.h"

#include "platform/application_naming.h"
#include "platform/freedesktop_notifications.h"
#include "platform/web_profile.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineNotification>
#include <QWebEnginePage>
#include <QtTest>

using namespace zv;
using namespace zv::test;

namespace {

const QString pageAddress = QStringLiteral("https://chizmakor.zarvona.test/bildirishnoma");
const QUrl origin(QStringLiteral("https://chizmakor.zarvona.test/"));
constexpr int wait = 20000;

// The page reports what its notifications heard in its title.
const QByteArray page = R"(<!doctype html><title>tayyor</title><script>
const seen = [];
function tell(what) { seen.push(what); document.title = seen.join('|'); }
function notify(title, body, tag, icon) {
  Notification.requestPermission().then(answer => {
    const n = new Notification(title, {body: body, tag: tag, icon: icon});
    n.onshow = () => tell('show:' + title);
    n.onclick = () => tell('click:' + title);
    n.onclose = () => tell('close:' + title);
    window.last = n;
  });
}
</script>)";

QByteArray iconPng()
{
    QImage icon(24, 16, QImage::Format_ARGB32);
    icon.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "PNG");
    return png;
}

// Hands each notification to the presenter a test chose: one on the session
// bus, or one with no bus at all.
class ChosenNotifications final : public DesktopNotifications {
public:
    ChosenNotifications()
        : onBus(new FreedesktopNotifications(QDBusConnection::sessionBus(), this))
        , noBus(new FreedesktopNotifications(QDBusConnection(QStringLiteral("none")), this))
        , chosen(onBus)
    {
        connect(onBus, &DesktopNotifications::activated, this, &DesktopNotifications::activated);
        connect(onBus, &DesktopNotifications::delivered, this, &DesktopNotifications::delivered);
        connect(onBus, &DesktopNotifications::settled, this, &DesktopNotifications::settled);
    }
    void show(std::unique_ptr<QWebEngineNotification> notification) override
    {
        chosen->show(std::move(notification));
    }
    void withdrawAll() override
    {
        onBus->withdrawAll();
        noBus->withdrawAll();
    }

    DesktopNotifications* onBus;
    DesktopNotifications* noBus;
    DesktopNotifications* chosen;
};

ChosenNotifications* notifications = nullptr;

} // namespace

class TestDesktopNotifications : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FakeNotificationService> m_service;

    static WebProfile& profile() { return EngineEnvironment::current().profile(); }

    // A platform page that may show notifications, loaded.
    static std::unique_ptr<QWebEnginePage> openPage()
    {
        auto page = std::make_unique<QWebEnginePage>(profile().profile());
        QWebEnginePage* raw = page.get();
        allowOnlyNotifications(*raw);
        QSignalSpy loaded(raw, &QWebEnginePage::loadFinished);
        raw->load(QUrl(pageAddress));
        if (!loaded.wait(wait) || !loaded.first().first().toBool())
            return nullptr;
        return page;
    }

    static void notify(QWebEnginePage& page, const QString& title, const QString& body,
                       const QString& tag = {}, const QString& icon = {})
    {
        page.runJavaScript(QStringLiteral("notify(%1, %2, %3, %4)")
                               .arg(quoted(title), quoted(body), quoted(tag), quoted(icon)));
    }

    static QString quoted(const QString& text)
    {
        QString escaped = text;
        escaped.replace(u'\\', QStringLiteral("\\\\"))
            .replace(u'\'', QStringLiteral("\\'"))
            .replace(u'\n', QStringLiteral("\\n"));
        return u'\'' + escaped + u'\'';
    }

    NotifyCall lastNotify() const
    {
        return m_service->notifies().value(m_service->notifies().size() - 1);
    }

private slots:
    void initTestCase()
    {
        EngineEnvironment::current().platform().route(
            QStringLiteral("chizmakor.zarvona.test"), QStringLiteral("/bildirishnoma"),
            [](const PlatformRequest&) { return PlatformResponse::html(page); });
        EngineEnvironment::current().platform().route(QStringLiteral("chizmakor.zarvona.test"),
                                                      QStringLiteral("/belgi.png"),
                                                      [](const PlatformRequest&) {
                                                          PlatformResponse response;
                                                          response.contentType = "image/png";
                                                          response.body = iconPng();
                                                          return response;
                                                      });
    }

    // A service that reads markup, started again after a test that stopped it.
    void init()
    {
        notifications->chosen = notifications->onBus;
        if (!m_service)
            m_service = std::make_unique<FakeNotificationService>(QStringList{
                QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")});
        QVERIFY(m_service->isRegistered());
    }

    void aNotificationReachesTheDesktopAndItsClickThePage()
    {
        const std::unique_ptr<QWebEnginePage> page = openPage();
        QVERIFY(page);
        QSignalSpy activated(notifications, &DesktopNotifications::activated);
        QSignalSpy delivered(notifications, &DesktopNotifications::delivered);
        QStringList settledBeforeActivated;
        const auto settledConnection =
            connect(notifications, &DesktopNotifications::settled, this, [&](const QString& key) {
                if (activated.isEmpty())
                    settledBeforeActivated << key;
            });
        const int before = int(m_service->notifies().size());
        notify(*page, QStringLiteral("Yangi buyurtma"), QStringLiteral("<b>12</b> & 3 dona"),
               QString(), QStringLiteral("/belgi.png"));

        QTRY_COMPARE_WITH_TIMEOUT(m_service->notifies().size(), before + 1, wait);
        const NotifyCall call = lastNotify();
        QCOMPARE(call.appName, QStringLiteral("Zarvona Uz"));
        QCOMPARE(call.appIcon, QStringLiteral("zarvona-uz"));
        QCOMPARE(call.summary, QStringLiteral("Yangi buyurtma"));
        // The service reads markup: the page's is escaped.
        QCOMPARE(call.body, QStringLiteral("&lt;b&gt;12&lt;/b&gt; &amp; 3 dona"));
        QCOMPARE(call.replacesId, 0u);
        QCOMPARE(call.actions.value(0), QStringLiteral("default"));
        QCOMPARE(call.desktopEntry, QStringLiteral("uz.zarvona.ZarvonaUz"));
        QCOMPARE(call.image, QSize(24, 16));
        QTRY_VERIFY_WITH_TIMEOUT(page->title().contains(QStringLiteral("show:Yangi buyurtma")),
                                 wait);

        m_service->invoke(call.id, QStringLiteral("other"));
        m_service->invoke(call.id);
        QTRY_VERIFY_WITH_TIMEOUT(page->title().contains(QStringLiteral("click:Yangi buyurtma")),
                                 wait);
        QCOMPARE(activated.size(), 1);
        // The one clicked is told as done with, before the click's own word.
        QCOMPARE(delivered.size(), 1);
        QCOMPARE(settledBeforeActivated, (QStringList{delivered.first().first().toString()}));
        QCOMPARE(activated.first().first().toUrl(), origin);
        QCOMPARE(page->title().count(QStringLiteral("click:")), 1);
        disconnect(settledConnection);
    }

    void aTaggedNotificationReplacesTheShownOne()
    {
        const std::unique_ptr<QWebEnginePage> page = openPage();
        QVERIFY(page);
        QSignalSpy delivered(notifications, &DesktopNotifications::delivered);
        const int before = int(m_service->notifies().size());
        notify(*page, QStringLiteral("Buyurtma 1"), QStringLiteral("bir"),
               QStringLiteral("buyurtmalar"));
        QTRY_COMPARE_WITH_TIMEOUT(m_service->notifies().size(), before + 1, wait);
        const uint first = lastNotify().id;
        QTRY_VERIFY_WITH_TIMEOUT(page->title().contains(QStringLiteral("show:Buyurtma 1")), wait);

        notify(*page, QStringLiteral("Buyurtma 2"), QStringLiteral("ikki"),
               QStringLiteral("buyurtmalar"));
        QTRY_COMPARE_WITH_TIMEOUT(m_service->notifies().size(), before + 2, wait);
        QCOMPARE(lastNotify().replacesId, first);
        QCOMPARE(lastNotify().summary, QStringLiteral("Buyurtma 2"));
        // One notification on the desktop, under one key.
        QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 2, wait);
        QCOMPARE(delivered.at(1).first(), delivered.at(0).first());

        // Untagged ones never replace each other.
        notify(*page, QStringLiteral("Xabar"), QStringLiteral("uch"));
        QTRY_COMPARE_WITH_TIMEOUT(m_service->notifies().size(), before + 3, wait);
        QCOMPARE(lastNotify().replacesId, 0u);
        notify(*page, QStringLiteral("Xabar"), QStringLiteral("to'rt"));
        QTRY_COMPARE_WITH_TIMEOUT(m_service->notifies().size(), before + 4, wait);
        QCOMPARE(lastNotify().replacesId, 0u);

        // The click reaches the replacement.
        m_service->invoke(first);
        QTRY_VERIFY_WITH_TIMEOUT(page->title().contains(QStringLiteral("click:Buyurtma 2")), wait);
    }

    void closingEitherSideTellsTheOther_data()
    {
        QTest::addColumn<bool>("byPage");
        QTest::newRow("the page closes it") << true;
        QTest::newRow("the user dismisses it") << false;
    }

    void closingEitherSideTellsTheOther()
    {
        QFETCH(bool, byPage);
        const std::unique_ptr<QWebEnginePage> page = openPage();
        QVERIFY(page);
        QSignalSpy delivered(notifications, &DesktopNotifications::delivered);
        QSignalSpy settled(notifications, &DesktopNotifications::settled);
        const int before = int(m_service->notifies().size());
        notify(*page, QStringLiteral("Yopiladi"), QStringLiteral("matn"));
        QTRY_COMPARE_WITH_TIMEOUT(m_service->notifies().size(), before + 1, wait);
        const uint id = lastNotify().id;
        QTRY_VERIFY_WITH_TIMEOUT(page->title().contains(QStringLiteral("show:Yopiladi")), wait);
        QCOMPARE(delivered.size(), 1);
        QCOMPARE(delivered.first().at(1).toUrl(), origin);
        const QString key = delivered.first().first().toString();

        if (byPage) {
            page->runJavaScript(QStringLiteral("last.close()"));
            QTRY_VERIFY_WITH_TIMEOUT(m_service->closes().contains(id), wait);
            // Done with: no longer waiting for the user's eye.
            QCOMPARE(settled.size(), 1);
            QCOMPARE(settled.first().first().toString(), key);
        } else {
            m_service->dismiss(id);
            QTRY_VERIFY_WITH_TIMEOUT(page->title().contains(QStringLiteral("close:Yopiladi")),
                                     wait);
            QVERIFY(!m_service->closes().contains(id));
            // Gone from the desktop by itself, which is not seeing it.
            QCOMPARE(settled.size(), 0);
        }
        // Gone on both sides: a click on it reaches nobody.
        QSignalSpy activated(notifications, &DesktopNotifications::activated);
        m_service->invoke(id);
        page->runJavaScript(QStringLiteral("tell('after')"));
        QTRY_VERIFY_WITH_TIMEOUT(page->title().contains(QStringLiteral("after")), wait);
        QVERIFY(!page->title().contains(QStringLiteral("click:")));
        QCOMPARE(activated.size(), 0);
    }

    void aClosedTabsNotificationStaysAndItsClickStillComesThrough()
    {
        std::unique_ptr<QWebEnginePage> page = openPage();
        QVERIFY(page);
        const int before = int(m_service->notifies().size());
        notify(*page, QStringLiteral("Qoladi"), QStringLiteral("matn"));
        QTRY_COMPARE_WITH_TIMEOUT(m_service->notifies().size(), before + 1, wait);
        const uint id = lastNotify().id;
        QTRY_VERIFY_WITH_TIMEOUT(page->title().contains(QStringLiteral("show:Qoladi")), wait);

        page.reset();
        // The app would show the origin's tab, or open it anew.
        QSignalSpy activated(notifications, &DesktopNotifications::activated);
        m_service->invoke(id);
        QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, wait);
        QCOMPARE(activated.first().first().toUrl(), origin);
        QVERIFY(!m_service->closes().contains(id));
    }

    void withoutAServiceTheNotificationIsLoggedAndDropped_data()
    {
        QTest::addColumn<bool>("bus");
        QTest::addColumn<QString>("why");
        QTest::newRow("no session bus") << false << QStringLiteral("no session bus");
        QTest::newRow("no service on the bus")
            << true << QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown");
    }

    void withoutAServiceTheNotificationIsLoggedAndDropped()
    {
        QFETCH(bool, bus);
        QFETCH(QString, why);
        notifications->chosen = bus ? notifications->onBus : notifications->noBus;
        m_service.reset();
        const std::unique_ptr<QWebEnginePage> page = openPage();
        QVERIFY(page);
        LogCapture log;
        notify(*page, QStringLiteral("Hech kimga\n[zarvona] soxta"), QStringLiteral("matn"));
        const QString line = QStringLiteral("Notification dropped (%1): "
                                            "https://chizmakor.zarvona.test/ - Hech kimga\\n"
                                            "[zarvona] soxta")
                                 .arg(why);
        QTRY_VERIFY2_WITH_TIMEOUT(log.lines().contains(line), qPrintable(log.lines().join(u'\n')),
                                  wait);
        // The page goes on as before.
        page->runJavaScript(QStringLiteral("tell('alive')"));
        QTRY_VERIFY_WITH_TIMEOUT(page->title().contains(QStringLiteral("alive")), wait);
        QVERIFY(!page->title().contains(QStringLiteral("show:")));
    }

    // Last: it moves the app to a fresh profile.
    void aClearingWithdrawsThemAndTheFreshProfileShowsToo()
    {
        std::unique_ptr<QWebEnginePage> page = openPage();
        QVERIFY(page);
        const int before = int(m_service->notifies().size());
        notify(*page, QStringLiteral("Eski"), QStringLiteral("matn"));
        QTRY_COMPARE_WITH_TIMEOUT(m_service->notifies().size(), before + 1, wait);
        const uint old = lastNotify().id;
        QTRY_VERIFY_WITH_TIMEOUT(page->title().contains(QStringLiteral("show:Eski")), wait);

        const auto connection = connect(&profile(), &WebProfile::profileReplaced, this,
                                        [&page](QWebEngineProfile*) { page.reset(); });
        bool cleared = false;
        profile().clearAllCaches([&cleared](bool ok, const QString&) { cleared = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(cleared, wait);
        disconnect(connection);
        QVERIFY(!page);
        QTRY_VERIFY_WITH_TIMEOUT(m_service->closes().contains(old), wait);

        page = openPage();
        QVERIFY(page);
        notify(*page, QStringLiteral("Yangi"), QStringLiteral("matn"));
        QTRY_COMPARE_WITH_TIMEOUT(m_service->notifies().size(), before + 2, wait);
        QCOMPARE(lastNotify().summary, QStringLiteral("Yangi"));
        QCOMPARE(lastNotify().replacesId, 0u);
    }
};

int main(int argc, char* argv[])
{
    EngineEnvironment environment;
    QApplication app(argc, argv);
    nameApplication();
    auto chosen = std::make_unique<ChosenNotifications>();
    notifications = chosen.get();
    environment.start(std::move(chosen));
    TestDesktopNotifications test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop_notifications.moc"
