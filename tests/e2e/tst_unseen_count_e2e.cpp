// The real program, a notification service of the test's own and the test's own
// listener for the count on the app's icon ("com.canonical.Unity.LauncherEntry",
// as docks read it), all on the private session bus: notifications that come
// while their tab is out of sight are counted, and the count goes down as the
// user shows the tab, clicks a notification or closes the tab. Each page shows
// as many notifications as the test tells it.
#include "engine_environment.h"
#include "fake_notification_service.h"
#include "platform_requests.h"
#include "program_launch.h"

#include "models/browser_settings.h"
#include "models/theme_model.h"
#include "services/permission_store.h"
#include "services/session_file.h"
#include "services/settings_service.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>

#include <atomic>
#include <csignal>
#include <optional>

using namespace zv;
using namespace zv::test;
using namespace Qt::StringLiterals;

namespace {

const QString savdo = u"savdo.zarvona.test"_s;
const QString chizmakor = u"chizmakor.zarvona.test"_s;
const QString hamkor = u"hamkor.zarvona.test"_s;

// Asks its server how many notifications it should have shown by now, and
// shows the rest, each with its host as the text.
const QByteArray page = R"(<!doctype html><title>Bildirishnomalar</title><script>
const shown = [];
Notification.requestPermission().then(answer => {
  navigator.sendBeacon('/answer?p=' + answer);
  if (answer !== 'granted') return;
  const poll = () => fetch('/soni', {cache: 'no-store'})
    .then(reply => reply.text())
    .then(text => {
      while (shown.length < Number(text)) {
        const n = new Notification('Buyurtma ' + (shown.length + 1), {body: location.host});
        n.onclick = () => navigator.sendBeacon('/clicked');
        shown.push(n);
      }
    })
    .catch(() => {})
    .finally(() => setTimeout(poll, 200));
  poll();
});
</script>)";

struct Update {
    QString app;
    qint64 count = -1;
    bool visible = false;
};

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(u"xdotool"_s, arguments) == 0;
}

// Keys to the app's window, brought to the front first.
bool pressInApp(const QString& keys)
{
    return xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^Zarvona Uz$"_s,
                    u"windowactivate"_s, u"--sync"_s, u"key"_s, keys});
}

// Where the tab strip shows a dot for unseen notifications: in the header, the
// pixels of the dot's colour (the default accent's hue, as dark as a label).
std::optional<QPoint> unseenDot()
{
    const QColor accent(ThemeModel::defaultColorHex);
    const QRgb dot = QColor::fromHsl(accent.hslHue(), accent.hslSaturation(), 100).rgb() & 0xFFFFFF;
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
    QRect found;
    for (int y = 0; y < 45; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == dot)
                found |= QRect(x, y, 1, 1);
        }
    }
    if (found.isEmpty() || found.width() > 8 || found.height() > 8)
        return std::nullopt;
    return found.center();
}

} // namespace

// Hears the count as a dock does.
class LauncherListener : public QObject {
    Q_OBJECT
public:
    QList<Update> updates;
    QList<qint64> counts() const
    {
        QList<qint64> result;
        for (const Update& update : updates)
            result << update.count;
        return result;
    }

public slots:
    void update(const QString& app, const QVariantMap& properties)
    {
        updates << Update{app, properties.value(u"count"_s).toLongLong(),
                          properties.value(u"count-visible"_s).toBool()};
    }
};

class TestUnseenCountE2e : public QObject {
    Q_OBJECT

private:
    std::atomic<int> m_wanted[2] = {0, 0}; // savdo's, chizmakor's

    HttpsPlatform& server() { return EngineEnvironment::current().platform(); }

    bool requested(const QString& host, const QString& pathWithQuery)
    {
        return waitForRequest(server(), host, pathWithQuery, 30000);
    }

    // The tab in front as the running app last wrote it down.
    static std::optional<QString> frontTab()
    {
        const SessionState state = SessionFile::read(SessionFile::defaultFolder()).state;
        if (state.showingHomePage || state.currentIndex < 0
            || state.currentIndex >= state.tabs.size())
            return std::nullopt;
        return state.tabs.at(state.currentIndex).address.host();
    }

    static std::optional<uint> notificationFrom(const FakeNotificationService& service,
                                                const QString& host)
    {
        for (const NotifyCall& call : service.notifies()) {
            if (call.body == host)
                return call.id;
        }
        return std::nullopt;
    }

private slots:
    void initTestCase()
    {
        for (int i = 0; i < 2; ++i) {
            const QString host = i == 0 ? savdo : chizmakor;
            server().route(host, u"/xabarlar"_s,
                           [](const PlatformRequest&) { return PlatformResponse::html(page); });
            server().route(host, u"/soni"_s, [this, i](const PlatformRequest&) {
                PlatformResponse response =
                    PlatformResponse::html(QByteArray::number(m_wanted[i].load()));
                response.contentType = "text/plain";
                return response;
            });
        }
        server().setFallback(
            [](const PlatformRequest&) { return PlatformResponse::html("<title>Boshqa</title>"); });
        BrowserSettings settings = SettingsService::defaults();
        settings.startPage = u"home"_s;
        SettingsService::save(settings);
        // Allowed before: no bar asks.
        PermissionStore answers;
        answers.remember(savdo, SiteFeature::Notifications, true);
        answers.remember(chizmakor, SiteFeature::Notifications, true);
        QVERIFY(answers.waitForWrites(std::chrono::seconds(10)));
    }

    void theIconCountsWhatCameWhileNobodyLooked()
    {
        FakeNotificationService service;
        QVERIFY(service.isRegistered());
        LauncherListener listener;
        QVERIFY(QDBusConnection::sessionBus().connect(
            QString(), QString(), u"com.canonical.Unity.LauncherEntry"_s, u"Update"_s, &listener,
            SLOT(update(QString, QVariantMap))));

        Launch app({u"https://savdo.zarvona.test/xabarlar"_s});
        QVERIFY(requested(savdo, u"/answer?p=granted"_s));
        for (const QString& link :
             {u"https://chizmakor.zarvona.test/xabarlar"_s, u"https://hamkor.zarvona.test/"_s}) {
            Launch other({link});
            QCOMPARE(other.waitForExit(), 0);
        }
        QVERIFY(requested(chizmakor, u"/answer?p=granted"_s));
        QTRY_COMPARE_WITH_TIMEOUT(frontTab(), hamkor, 20000);
        QVERIFY(listener.updates.isEmpty());

        // Savdo's page notifies while another tab is in front.
        m_wanted[0] = 1;
        QTRY_COMPARE_WITH_TIMEOUT(listener.counts(), (QList<qint64>{1}), 20000);
        QCOMPARE(listener.updates.first().app, u"application://uz.zarvona.ZarvonaUz.desktop"_s);
        QVERIFY(listener.updates.first().visible);
        m_wanted[0] = 2;
        QTRY_COMPARE_WITH_TIMEOUT(listener.counts(), (QList<qint64>{1, 2}), 20000);
        QVERIFY(listener.updates.last().visible);

        // Its tab shown (the next after the last one): nothing left unseen.
        QVERIFY(pressInApp(u"ctrl+Tab"_s));
        QTRY_COMPARE_WITH_TIMEOUT(listener.counts(), (QList<qint64>{1, 2, 0}), 20000);
        QVERIFY(!listener.updates.last().visible);
        QTRY_COMPARE_WITH_TIMEOUT(frontTab(), savdo, 20000);

        // Both pages notify behind the hamkor tab; a click on chizmakor's shows
        // its tab, and savdo's one stays counted.
        QVERIFY(pressInApp(u"ctrl+shift+Tab"_s));
        QTRY_COMPARE_WITH_TIMEOUT(frontTab(), hamkor, 20000);
        m_wanted[0] = 3;
        QTRY_COMPARE_WITH_TIMEOUT(listener.counts().size(), 4, 20000);
        m_wanted[1] = 1;
        QTRY_COMPARE_WITH_TIMEOUT(listener.counts(), (QList<qint64>{1, 2, 0, 1, 2}), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(notificationFrom(service, chizmakor), 20000);
        service.invoke(*notificationFrom(service, chizmakor));
        QVERIFY(requested(chizmakor, u"/clicked"_s));
        QTRY_COMPARE_WITH_TIMEOUT(frontTab(), chizmakor, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(listener.counts(), (QList<qint64>{1, 2, 0, 1, 2, 1}), 20000);

        // Savdo's tab, in the background, shows its dot; closed by the button
        // beside it, its unseen notification goes too.
        std::optional<QPoint> dot;
        QTRY_VERIFY_WITH_TIMEOUT((dot = unseenDot()).has_value(), 20000);
        const QPoint close = *dot + QPoint(20, 0);
        QVERIFY(xdotool({u"mousemove"_s, QString::number(close.x()), QString::number(close.y()),
                         u"click"_s, u"1"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(listener.counts(), (QList<qint64>{1, 2, 0, 1, 2, 1, 0}), 20000);
        QVERIFY(!listener.updates.last().visible);
        QTRY_VERIFY_WITH_TIMEOUT(!unseenDot(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(SessionFile::read(SessionFile::defaultFolder()).state.tabs.size(),
                                  2, 20000);

        app.signal(SIGTERM);
        QCOMPARE(app.waitForExit(), 0);
    }
};

ZV_ENGINE_TEST_MAIN(TestUnseenCountE2e)
#include "tst_unseen_count_e2e.moc"
