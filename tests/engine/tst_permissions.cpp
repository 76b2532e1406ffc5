#include "engine_environment.h"
#include "tab_harness.h"

#include "platform/application_naming.h"
#include "platform/web_profile.h"
#include "services/permission_store.h"
#include "views/web/permission_bar.h"
#include "views/web/screen_picker.h"
#include "views/web/site_permissions.h"

#include <QListWidget>
#include <QMutex>
#include <QPushButton>
#include <QtTest>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

#include <memory>

using namespace zv;
using namespace zv::test;

namespace {

// What a page runs to ask: the outcome as one word the test compares.
const QByteArray askScript = R"(
<script>
window.outcome = 'none';
async function run(kind) {
  try {
    if (kind === 'notifications')
      return 'result:' + await Notification.requestPermission();
    if (kind === 'location')
      return await new Promise(done => navigator.geolocation.getCurrentPosition(
        () => done('position'), e => done(e.code === 1 ? 'error:denied' : 'position')));
    const media = {camera: {video: true}, microphone: {audio: true},
                   both: {video: true, audio: true}}[kind];
    const stream = media ? await navigator.mediaDevices.getUserMedia(media)
                         : await navigator.mediaDevices.getDisplayMedia({video: true});
    return 'tracks:' + stream.getTracks().length;
  } catch (e) {
    return 'error:' + e.name;
  }
}
const kind = new URLSearchParams(location.search).get('kind');
function ask() { window.outcome = 'asked'; run(kind).then(r => {
  window.outcome = r; if (parent !== window) parent.postMessage(r, '*'); }); }
// A frame asks when its page tells it to; the page keeps what its frame got.
window.addEventListener('message', e => {
  if (e.data === 'ask') ask(); else window.fromFrame = e.data; });
</script>
<button style='position:fixed;left:0;top:0;width:100%;height:100%' onclick='ask()'>so'rash</button>
)";

// A file in memory standing in for the preference store, written from the
// store's worker.
struct MemoryStore {
    QMutex mutex;
    QVariantMap entries;

    PermissionStore::Write writer()
    {
        return [this](const QString& key, const std::optional<QString>& value) {
            const QMutexLocker lock(&mutex);
            const QString inGroup = key.section(u'/', 1);
            if (value)
                entries.insert(inGroup, *value);
            else
                entries.remove(inGroup);
        };
    }
    PermissionStore::Read reader()
    {
        return [this] {
            const QMutexLocker lock(&mutex);
            return entries;
        };
    }
    std::unique_ptr<PermissionStore> open()
    {
        return std::make_unique<PermissionStore>(reader(), writer());
    }
};

// The user's answers as the app holds them: the store, on `disk`, and their
// side in the engine's profile the tests share.
struct Answers {
    MemoryStore disk;
    std::unique_ptr<PermissionStore> store;
    std::unique_ptr<SitePermissions> site;

    explicit Answers(const QVariantMap& entries = {})
    {
        disk.entries = entries;
        store = disk.open();
        site = std::make_unique<SitePermissions>(*store, EngineEnvironment::current().profile());
    }
    TabPageCollaborators forTabs() const { return {.permissions = site.get()}; }
};

PermissionAsk askOf(const QString& kind)
{
    if (kind == QLatin1String("notifications"))
        return PermissionAsk::Notifications;
    if (kind == QLatin1String("camera"))
        return PermissionAsk::Camera;
    if (kind == QLatin1String("microphone"))
        return PermissionAsk::Microphone;
    if (kind == QLatin1String("both"))
        return PermissionAsk::CameraAndMicrophone;
    if (kind == QLatin1String("location"))
        return PermissionAsk::Location;
    return PermissionAsk::ScreenShare;
}

QString outcomeOf(TabHarness& harness)
{
    return harness.runScript(QStringLiteral("window.outcome")).toString();
}

// Clicks a frame of another host that fills the page until the page hears
// from it: a frame's first clicks may reach the page before the frame.
bool clickFrameUntilHeard(TabHarness& harness)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        harness.click();
        if (QTest::qWaitFor([&] { return outcomeOf(harness) != QLatin1String("none"); }, 2000))
            return true;
    }
    return false;
}

bool barShows(const TabHarness& harness)
{
    return harness.tab->permissionBar() && harness.tab->permissionBar()->isVisible();
}

void press(TabHarness& harness, const QString& name)
{
    auto* button = harness.tab->permissionBar()->findChild<QPushButton*>(name);
    QVERIFY(button);
    QTRY_VERIFY(button->isEnabled());
    button->click();
}

// Qt 6.8 lets the user choose the screen: its picker asks instead of the bar.
constexpr bool pickerAsks = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);

ScreenPicker* pickerOf(const TabHarness& harness)
{
    // Over the window, as every overlay dialog.
    auto* picker = harness.tab->view()->window()->findChild<ScreenPicker*>();
    return picker && picker->isVisible() ? picker : nullptr;
}

// Chooses the first screen and shares it, or cancels.
void pick(TabHarness& harness, bool share)
{
    ScreenPicker* picker = pickerOf(harness);
    QVERIFY(picker);
    QCOMPARE(picker->windowTitle(), QStringLiteral("Ekranni ko'rsatish"));
    if (!share) {
        QCOMPARE(picker->cancelButton()->text(), QStringLiteral("Bekor qilish"));
        picker->cancelButton()->click();
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(picker->list()->count() > 0, 20000);
    picker->list()->setCurrentRow(0);
    QCOMPARE(picker->shareButton()->text(), QStringLiteral("Ko'rsatish"));
    QTRY_VERIFY(picker->shareButton()->isEnabled());
    picker->shareButton()->click();
}

// What the engine's profile holds for a host, as the store writes it (6.8:
// the profile lists its answers).
QStringList engineHolds([[maybe_unused]] QWebEngineProfile* profile,
                        [[maybe_unused]] const QString& host)
{
    QStringList held;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    for (const QWebEnginePermission& each : profile->listAllPermissions()) {
        if (each.origin().host() != host)
            continue;
        const QString name =
            each.permissionType() == QWebEnginePermission::PermissionType::Notifications
                ? QStringLiteral("notifications")
            : each.permissionType() == QWebEnginePermission::PermissionType::Geolocation
                ? QStringLiteral("location")
                : QStringLiteral("other");
        const QString state =
            each.state() == QWebEnginePermission::State::Granted  ? QStringLiteral("granted")
            : each.state() == QWebEnginePermission::State::Denied ? QStringLiteral("denied")
                                                                  : QStringLiteral("ask");
        if (state != QLatin1String("ask"))
            held << name + u'=' + state;
    }
#endif
    held.sort();
    return held;
}

// What the page's origin reads in navigator.permissions.
QString queriedState(TabHarness& harness, const QString& name)
{
    harness.runScript(QStringLiteral("window.state = 'none'; navigator.permissions.query({name: "
                                     "'%1'}).then(s => { window.state = s.state; }); true")
                          .arg(name));
    QString state;
    const bool read = QTest::qWaitFor(
        [&] {
            state = harness.runScript(QStringLiteral("window.state")).toString();
            return state != QLatin1String("none");
        },
        10000);
    return read ? state : QStringLiteral("(not read)");
}

} // namespace

class TestPermissions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        HttpsPlatform& s = EngineEnvironment::current().platform();
        s.route(QStringLiteral("*"), QStringLiteral("/ask"),
                [](const PlatformRequest&) { return PlatformResponse::html(askScript); });
        // The page that asks, with a small frame of another platform host that
        // asks too when told.
        s.route(QStringLiteral("*"), QStringLiteral("/withFrame"), [](const PlatformRequest& r) {
            const QByteArray kind =
                QUrlQuery(QUrl(r.path).query()).queryItemValue(QStringLiteral("kind")).toUtf8();
            return PlatformResponse::html(
                askScript
                + "<iframe allow='camera; microphone' style='position:fixed;right:0;bottom:0;"
                  "width:40px;height:40px;border:0' src='https://boshqa.zarvona.test/ask?kind="
                + kind + "'></iframe>");
        });
        // Another platform host's page inside this one, allowed everything the
        // frame policy can allow.
        s.route(QStringLiteral("*"), QStringLiteral("/framed"), [](const PlatformRequest& r) {
            const QByteArray kind =
                QUrlQuery(QUrl(r.path).query()).queryItemValue(QStringLiteral("kind")).toUtf8();
            return PlatformResponse::html(
                "<script>window.outcome = 'none';"
                "window.addEventListener('message', e => { window.outcome = e.data; });</script>"
                "<iframe allow='camera; microphone; geolocation; display-capture' "
                "style='position:fixed;left:0;top:0;width:100%;height:100%;border:0' "
                "src='https://boshqa.zarvona.test/ask?kind="
                + kind + "'></iframe>");
        });
    }

    void answers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answer"); // allow, deny, close, iframe
        QTest::addColumn<QString>("seen");   // what the page's request ended with
        QTest::addColumn<QStringList>("stored");

        struct Feature {
            const char* kind;
            const char* granted;
            const char* denied;
            QList<const char*> stored;
        };
        const QList<Feature> features{
            {"notifications", "result:granted", "result:denied", {"notifications"}},
            {"camera", "tracks:1", "error:NotAllowedError", {"camera"}},
            {"microphone", "tracks:1", "error:NotAllowedError", {"microphone"}},
            {"both", "tracks:2", "error:NotAllowedError", {"camera", "microphone"}},
            {"location", "position", "error:denied", {"location"}},
            // Asked at every request: nothing kept.
            {"screen", "tracks:1", "error:NotAllowedError", {}},
        };
        for (const Feature& f : features) {
            const QString kind = QString::fromLatin1(f.kind);
            // The same rows, answered in the picker.
            const char* by =
                pickerAsks && kind == QLatin1String("screen") ? " (6.8: in the picker)" : "";
            QStringList granted, denied;
            for (const char* each : f.stored) {
                const QString name = QString::fromLatin1(each);
                granted << name + QStringLiteral("=granted");
                denied << name + QStringLiteral("=denied");
            }
            QTest::addRow("%s allowed%s", f.kind, by)
                << kind << QStringLiteral("allow") << QString::fromLatin1(f.granted) << granted;
            QTest::addRow("%s denied%s", f.kind, by)
                << kind << QStringLiteral("deny") << QString::fromLatin1(f.denied) << denied;
            QTest::addRow("%s unanswered, tab closed%s", f.kind, by)
                << kind << QStringLiteral("close") << QString() << QStringList();
            QTest::addRow("%s from a frame of another host", f.kind)
                << kind << QStringLiteral("iframe") << QString::fromLatin1(f.denied)
                << QStringList();
        }
    }

    // A page asks; the user answers (or not): what the page gets, what is kept.
    void answers()
    {
        QFETCH(QString, kind);
        QFETCH(QString, answer);
        QFETCH(QString, seen);
        QFETCH(QStringList, stored);

        // A host of its own per row: the engine keeps answers for the whole profile.
        const QString host = QStringLiteral("r%1.zarvona.test").arg(++m_row);
        const QString path =
            answer == QLatin1String("iframe") ? QStringLiteral("/framed") : QStringLiteral("/ask");
        Answers answers;
        auto harness = std::make_unique<TabHarness>(
            QStringLiteral("https://%1%2?kind=%3").arg(host, path, kind), QSize{800, 600},
            PageStart::Now, answers.forTabs());
        QVERIFY(harness->waitForLoadEnd());
        QTRY_VERIFY(harness->tab->hasJoinedView());
        QTRY_VERIFY(harness->tab->view()->focusProxy());
        if (answer == QLatin1String("iframe"))
            QVERIFY(clickFrameUntilHeard(*harness));
        else
            harness->click();

        if (answer == QLatin1String("iframe")) {
            QTRY_COMPARE_WITH_TIMEOUT(outcomeOf(*harness), seen, 20000);
            QVERIFY(!harness->tab->permissionBar());
            QVERIFY(!pickerOf(*harness));
        } else if (pickerAsks && kind == QLatin1String("screen")) {
            QTRY_VERIFY_WITH_TIMEOUT(pickerOf(*harness), 20000);
            QVERIFY(!barShows(*harness));
            QCOMPARE(outcomeOf(*harness), QStringLiteral("asked"));
            if (answer == QLatin1String("close")) {
                harness->tab->leave();
                harness.reset();
            } else {
                pick(*harness, answer == QLatin1String("allow"));
                QTRY_VERIFY(!pickerOf(*harness));
                QTRY_COMPARE_WITH_TIMEOUT(outcomeOf(*harness), seen, 20000);
            }
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(barShows(*harness), 20000);
            QCOMPARE(harness->tab->permissionBar()->text(),
                     PermissionBar::question(host, askOf(kind)));
            // The page stays usable while it waits.
            QCOMPARE(outcomeOf(*harness), QStringLiteral("asked"));
            if (answer == QLatin1String("close")) {
                harness->tab->leave();
                harness.reset();
            } else {
                press(*harness, answer == QLatin1String("allow")
                                    ? QStringLiteral("permissionAllowButton")
                                    : QStringLiteral("permissionDenyButton"));
                QTRY_VERIFY(!barShows(*harness));
                QTRY_COMPARE_WITH_TIMEOUT(outcomeOf(*harness), seen, 20000);
            }
        }

        QVERIFY(answers.store->waitForWrites(std::chrono::seconds(10)));
        QStringList kept;
        for (auto it = answers.disk.entries.cbegin(); it != answers.disk.entries.cend(); ++it) {
            QVERIFY2(it.key().startsWith(host + u'/'), qPrintable(it.key()));
            kept << it.key().section(u'/', 1) + u'=' + it.value().toString();
        }
        kept.sort();
        QCOMPARE(kept, stored);

        if (answer == QLatin1String("close") && (kind == QLatin1String("notifications"))) {
            // The refusal of a question nobody answered is no answer: the next
            // page of the origin may ask again.
            TabHarness again(QStringLiteral("https://%1/ask?kind=%2").arg(host, kind),
                             QSize{800, 600}, PageStart::Now, answers.forTabs());
            QVERIFY(again.waitForLoadEnd());
            QCOMPARE(again.runScript(QStringLiteral("Notification.permission")).toString(),
                     QStringLiteral("default"));
        }
    }

    // After a restart the store gives its answers at once: no bar, and the page
    // reads a remembered notification answer before it asks.
    void rememberedAcrossRestart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("before"); // read before the page asks; empty: not read
        QTest::addColumn<QString>("seen");
        QTest::newRow("notifications granted")
            << QStringLiteral("notifications") << QStringLiteral("notifications=granted")
            << QStringLiteral("granted") << QStringLiteral("result:granted");
        QTest::newRow("notifications denied")
            << QStringLiteral("notifications") << QStringLiteral("notifications=denied")
            << QStringLiteral("denied") << QStringLiteral("result:denied");
        QTest::newRow("camera granted")
            << QStringLiteral("camera") << QStringLiteral("camera=granted") << QString()
            << QStringLiteral("tracks:1");
        QTest::newRow("both granted, asked together")
            << QStringLiteral("both") << QStringLiteral("camera=granted,microphone=granted")
            << QString() << QStringLiteral("tracks:2");
        QTest::newRow("microphone denied, asked with the camera")
            << QStringLiteral("both") << QStringLiteral("camera=granted,microphone=denied")
            << QString() << QStringLiteral("error:NotAllowedError");
        QTest::newRow("location denied")
            << QStringLiteral("location") << QStringLiteral("location=denied") << QString()
            << QStringLiteral("error:denied");
    }

    void rememberedAcrossRestart()
    {
        QFETCH(QString, kind);
        QFETCH(QString, entry);
        QFETCH(QString, before);
        QFETCH(QString, seen);

        const QString host = QStringLiteral("r%1.zarvona.test").arg(++m_row);
        QVariantMap entries;
        for (const QString& item : entry.split(u',')) {
            const QStringList parts = item.split(u'=');
            entries.insert(host + u'/' + parts.at(0), parts.at(1));
        }
        const Answers answers(entries);
        TabHarness harness(QStringLiteral("https://%1/ask?kind=%2").arg(host, kind),
                           QSize{800, 600}, PageStart::Now, answers.forTabs());
        QVERIFY(harness.waitForLoadEnd());
        if (!before.isEmpty())
            QCOMPARE(harness.runScript(QStringLiteral("Notification.permission")).toString(),
                     before);
        QTRY_VERIFY(harness.tab->view()->focusProxy());
        harness.click();
        QTRY_COMPARE_WITH_TIMEOUT(outcomeOf(harness), seen, 20000);
        QVERIFY(!harness.tab->permissionBar());
    }

    // "Bekor qilish": the engine forgets too, in the whole profile, and the
    // next request asks again; also when no page of the site is open.
    void forgottenAsksAgain_data()
    {
        QTest::addColumn<bool>("pageOpen");
        QTest::newRow("a page of the site open") << true;
        QTest::newRow("no page of the site open") << false;
    }

    void forgottenAsksAgain()
    {
        QFETCH(bool, pageOpen);
        const QString host = QStringLiteral("r%1.zarvona.test").arg(++m_row);
        const QString address = QStringLiteral("https://%1/ask?kind=notifications").arg(host);
        Answers answers({{host + QStringLiteral("/notifications"), QStringLiteral("granted")}});
        auto harness = std::make_unique<TabHarness>(address, QSize{800, 600}, PageStart::Now,
                                                    answers.forTabs());
        QVERIFY(harness->waitForLoadEnd());
        QCOMPARE(harness->runScript(QStringLiteral("Notification.permission")).toString(),
                 QStringLiteral("granted"));
        if (!pageOpen) {
            harness->tab->leave();
            harness.reset();
        }
        answers.store->forget(host, SiteFeature::Notifications);
        if (!pageOpen) {
            harness = std::make_unique<TabHarness>(address, QSize{800, 600}, PageStart::Now,
                                                   answers.forTabs());
            QVERIFY(harness->waitForLoadEnd());
        }
        QCOMPARE(harness->runScript(QStringLiteral("Notification.permission")).toString(),
                 QStringLiteral("default"));
        QTRY_VERIFY(harness->tab->view()->focusProxy());
        harness->click();
        QTRY_VERIFY_WITH_TIMEOUT(barShows(*harness), 20000);
        press(*harness, QStringLiteral("permissionDenyButton"));
        QTRY_COMPARE(outcomeOf(*harness), QStringLiteral("result:denied"));
        QVERIFY(answers.store->waitForWrites(std::chrono::seconds(10)));
        QCOMPARE(answers.disk.entries.value(host + QStringLiteral("/notifications")).toString(),
                 QStringLiteral("denied"));
    }

    // Qt WebEngine 6.4 keeps a camera grant in the profile and takes no
    // capture answer back: the page's origin goes on reading "granted" after
    // "Bekor qilish" and after a later "Rad etish". The app's own answer still
    // rules getUserMedia: it asks again once forgotten, and refuses once denied.
    void forgottenCameraGrantStaysInTheEngine()
    {
        const QString host = QStringLiteral("r%1.zarvona.test").arg(++m_row);
        const QString address = QStringLiteral("https://%1/ask?kind=camera").arg(host);
        Answers answers({{host + QStringLiteral("/camera"), QStringLiteral("granted")}});
        const auto open = [&] {
            return std::make_unique<TabHarness>(address, QSize{800, 600}, PageStart::Now,
                                                answers.forTabs());
        };
        {
            auto granted = open();
            QVERIFY(granted->waitForLoadEnd());
            QTRY_VERIFY(granted->tab->view()->focusProxy());
            granted->click();
            QTRY_COMPARE_WITH_TIMEOUT(outcomeOf(*granted), QStringLiteral("tracks:1"), 20000);
            QCOMPARE(queriedState(*granted, QStringLiteral("camera")), QStringLiteral("granted"));
            granted->tab->leave();
        }
        answers.store->forget(host, SiteFeature::Camera);
        {
            auto forgotten = open();
            QVERIFY(forgotten->waitForLoadEnd());
            QTRY_VERIFY(forgotten->tab->view()->focusProxy());
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
            QEXPECT_FAIL("",
                         "Qt WebEngine 6.4 cannot take a camera grant back (6.8: "
                         "QWebEnginePermission::reset)",
                         Continue);
#endif
            QCOMPARE(queriedState(*forgotten, QStringLiteral("camera")), QStringLiteral("prompt"));
            forgotten->click();
            QTRY_VERIFY_WITH_TIMEOUT(barShows(*forgotten), 20000);
            press(*forgotten, QStringLiteral("permissionDenyButton"));
            QTRY_COMPARE_WITH_TIMEOUT(outcomeOf(*forgotten),
                                      QStringLiteral("error:NotAllowedError"), 20000);
            forgotten->tab->leave();
        }
        auto denied = open();
        QVERIFY(denied->waitForLoadEnd());
        QTRY_VERIFY(denied->tab->view()->focusProxy());
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        QEXPECT_FAIL("", "Qt WebEngine 6.4 keeps the camera grant after a later refusal", Continue);
#endif
        QCOMPARE(queriedState(*denied, QStringLiteral("camera")), QStringLiteral("denied"));
        denied->click();
        QTRY_COMPARE_WITH_TIMEOUT(outcomeOf(*denied), QStringLiteral("error:NotAllowedError"),
                                  20000);
        QVERIFY(!barShows(*denied));
    }

    // Sharing the screen is asked at every request: the second request of the
    // same page asks again, and nothing is kept. Qt 6.4 asks in the bar; 6.8
    // in the picker, where "Bekor qilish" refuses.
    void screenAskedEveryTime_data()
    {
        QTest::addColumn<bool>("inPicker");
        QTest::newRow("the bar asks (Qt 6.4)") << false;
        QTest::newRow("the picker asks (Qt 6.8)") << true;
    }

    void screenAskedEveryTime()
    {
        QFETCH(bool, inPicker);
        if (inPicker != pickerAsks)
            QSKIP(inPicker ? "Qt WebEngine 6.4 has no screen picker: the bar asks"
                           : "Qt WebEngine 6.8 asks in the screen picker, not the bar");
        const QString host = QStringLiteral("r%1.zarvona.test").arg(++m_row);
        Answers answers;
        TabHarness harness(QStringLiteral("https://%1/ask?kind=screen").arg(host), QSize{800, 600},
                           PageStart::Now, answers.forTabs());
        QVERIFY(harness.waitForLoadEnd());
        QTRY_VERIFY(harness.tab->view()->focusProxy());
        for (int request = 0; request < 2; ++request) {
            harness.click();
            if (inPicker) {
                QTRY_VERIFY_WITH_TIMEOUT(pickerOf(harness), 20000);
                QVERIFY(!barShows(harness));
                pick(harness, true);
                QTRY_VERIFY(!pickerOf(harness));
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(barShows(harness), 20000);
                QCOMPARE(harness.tab->permissionBar()->text(),
                         PermissionBar::question(host, PermissionAsk::ScreenShare));
                press(harness, QStringLiteral("permissionAllowButton"));
                QTRY_VERIFY(!barShows(harness));
            }
            QTRY_COMPARE_WITH_TIMEOUT(outcomeOf(harness), QStringLiteral("tracks:1"), 20000);
        }
        if (inPicker) {
            // A third request asks again, and "Bekor qilish" shares nothing.
            harness.click();
            QTRY_VERIFY_WITH_TIMEOUT(pickerOf(harness), 20000);
            pick(harness, false);
            QTRY_COMPARE_WITH_TIMEOUT(outcomeOf(harness), QStringLiteral("error:NotAllowedError"),
                                      20000);
            QVERIFY(!pickerOf(harness));
        }
        QVERIFY(answers.store->answers().isEmpty());
        QVERIFY(answers.store->waitForWrites(std::chrono::seconds(10)));
        QVERIFY(answers.disk.entries.isEmpty());
    }

    // Qt 6.8's profile lists the answers it holds: never one the app's list
    // lacks, after an answer, a refusal nobody gave, a foreign frame's
    // request, or "Bekor qilish" with a page of the site open or none.
    void engineHoldsOnlyListedAnswers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answer"); // allow, deny, close, iframe
        QTest::addColumn<bool>("pageOpen");  // when forgotten
        for (const char* kind : {"notifications", "location"}) {
            for (const char* answer : {"allow", "deny"}) {
                QTest::addRow("%s %s, forgotten with the page open", kind, answer)
                    << QString::fromLatin1(kind) << QString::fromLatin1(answer) << true;
                QTest::addRow("%s %s, forgotten with no page open", kind, answer)
                    << QString::fromLatin1(kind) << QString::fromLatin1(answer) << false;
            }
            QTest::addRow("%s unanswered, tab closed", kind)
                << QString::fromLatin1(kind) << QStringLiteral("close") << false;
            QTest::addRow("%s from a frame of another host", kind)
                << QString::fromLatin1(kind) << QStringLiteral("iframe") << false;
        }
    }

    void engineHoldsOnlyListedAnswers()
    {
        QFETCH(QString, kind);
        QFETCH(QString, answer);
        QFETCH(bool, pageOpen);
        if (!pickerAsks)
            QSKIP("Qt WebEngine 6.4 cannot list the answers its profile holds");
        const QString host = QStringLiteral("r%1.zarvona.test").arg(++m_row);
        const bool framed = answer == QLatin1String("iframe");
        Answers answers;
        auto harness = std::make_unique<TabHarness>(
            QStringLiteral("https://%1%2?kind=%3")
                .arg(host, framed ? QStringLiteral("/framed") : QStringLiteral("/ask"), kind),
            QSize{800, 600}, PageStart::Now, answers.forTabs());
        QVERIFY(harness->waitForLoadEnd());
        QTRY_VERIFY(harness->tab->hasJoinedView());
        QTRY_VERIFY(harness->tab->view()->focusProxy());
        QWebEngineProfile* profile = harness->page()->profile();
        if (framed)
            QVERIFY(clickFrameUntilHeard(*harness));
        else
            harness->click();
        const auto listed = [&] {
            QStringList names;
            for (const RememberedAnswer& each : answers.store->answers())
                if (each.host == host)
                    names << (each.feature == SiteFeature::Notifications
                                  ? QStringLiteral("notifications")
                                  : QStringLiteral("location"))
                                 + (each.granted ? QStringLiteral("=granted")
                                                 : QStringLiteral("=denied"));
            names.sort();
            return names;
        };
        if (framed) {
            QTRY_VERIFY_WITH_TIMEOUT(outcomeOf(*harness).startsWith(u'e')
                                         || outcomeOf(*harness).startsWith(u'r'),
                                     20000);
            QCOMPARE(engineHolds(profile, QStringLiteral("boshqa.zarvona.test")), QStringList());
            QCOMPARE(engineHolds(profile, host), QStringList());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(barShows(*harness), 20000);
        if (answer == QLatin1String("close")) {
            harness->tab->leave();
            harness.reset();
            QTRY_COMPARE(engineHolds(profile, host), QStringList());
            QCOMPARE(listed(), QStringList());
            return;
        }
        press(*harness, answer == QLatin1String("allow") ? QStringLiteral("permissionAllowButton")
                                                         : QStringLiteral("permissionDenyButton"));
        QTRY_VERIFY(!barShows(*harness));
        QCOMPARE(listed().size(), 1);
        // What the engine holds (it may list nothing while it asks every time)
        // is what the list shows.
        for (const QString& held : engineHolds(profile, host))
            QVERIFY2(listed().contains(held), qPrintable(held));
        if (!pageOpen) {
            harness->tab->leave();
            harness.reset();
        }
        answers.store->forget(host, kind == QLatin1String("notifications")
                                        ? SiteFeature::Notifications
                                        : SiteFeature::Location);
        QCOMPARE(listed(), QStringList());
        QTRY_COMPARE(engineHolds(profile, host), QStringList());
    }

    // Two tabs of one host ask the same: one going leaves the other's question
    // open (the engine would answer the origin's every request), and one
    // answered closes the other's with its answer.
    void sameQuestionInTwoTabs_data()
    {
        QTest::addColumn<QString>("other"); // what the second tab does: close, navigate, allow
        QTest::newRow("the other tab closes") << QStringLiteral("close");
        QTest::newRow("the other tab navigates") << QStringLiteral("navigate");
        QTest::newRow("the other tab answers") << QStringLiteral("allow");
    }

    void sameQuestionInTwoTabs()
    {
        QFETCH(QString, other);
        const QString host = QStringLiteral("r%1.zarvona.test").arg(++m_row);
        const QString address = QStringLiteral("https://%1/ask?kind=notifications").arg(host);
        Answers answers;
        TabHarness first(address, QSize{800, 600}, PageStart::Now, answers.forTabs());
        auto second = std::make_unique<TabHarness>(address, QSize{800, 600}, PageStart::Now,
                                                   answers.forTabs());
        QVERIFY(first.waitForLoadEnd());
        QVERIFY(second->waitForLoadEnd());
        for (TabHarness* each : {&first, second.get()}) {
            QVERIFY(each->runScript(QStringLiteral("ask(); true")).toBool());
            QTRY_VERIFY_WITH_TIMEOUT(barShows(*each), 20000);
        }
        if (other == QLatin1String("allow")) {
            press(*second, QStringLiteral("permissionAllowButton"));
            QTRY_COMPARE(outcomeOf(*second), QStringLiteral("result:granted"));
            QTRY_VERIFY(!barShows(first));
            QTRY_COMPARE(outcomeOf(first), QStringLiteral("result:granted"));
            QCOMPARE(answers.store->answers(),
                     QList<RememberedAnswer>({{host, SiteFeature::Notifications, true}}));
            return;
        }
        if (other == QLatin1String("close")) {
            second->tab->leave();
            second.reset();
        } else {
            second->page()->load(QUrl(QStringLiteral("https://%1/ask?kind=camera").arg(host)));
            QVERIFY(second->waitForLoadEnd());
            QVERIFY(!barShows(*second));
        }
        QVERIFY(barShows(first));
        QCOMPARE(outcomeOf(first), QStringLiteral("asked"));
        press(first, QStringLiteral("permissionAllowButton"));
        QTRY_COMPARE_WITH_TIMEOUT(outcomeOf(first), QStringLiteral("result:granted"), 20000);
        QCOMPARE(first.runScript(QStringLiteral("Notification.permission")).toString(),
                 QStringLiteral("granted"));
    }

    // The page asks for the camera, then a frame of another host does and is
    // refused: the refusal waits behind the page's question, which the engine
    // answers first.
    void foreignFrameWaitsBehindThePagesQuestion()
    {
        const QString host = QStringLiteral("r%1.zarvona.test").arg(++m_row);
        Answers answers;
        TabHarness harness(QStringLiteral("https://%1/withFrame?kind=camera").arg(host),
                           QSize{800, 600}, PageStart::Now, answers.forTabs());
        QVERIFY(harness.waitForLoadEnd());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QSignalSpy engineAsked(harness.page(), &QWebEnginePage::permissionRequested);
        const auto hostOf = [](const QVariant& asked) {
            return asked.value<QWebEnginePermission>().origin().host();
        };
#else
        QSignalSpy engineAsked(harness.page(), &QWebEnginePage::featurePermissionRequested);
        const auto hostOf = [](const QVariant& asked) { return asked.toUrl().host(); };
#endif
        QVERIFY(harness.runScript(QStringLiteral("ask(); true")).toBool());
        QTRY_VERIFY_WITH_TIMEOUT(barShows(harness), 20000);
        QVERIFY(
            harness.runScript(QStringLiteral("frames[0].postMessage('ask', '*'); true")).toBool());
        const auto frameAsked = [&] {
            return std::any_of(engineAsked.cbegin(), engineAsked.cend(), [&](const auto& args) {
                return hostOf(args.at(0)) == QLatin1String("boshqa.zarvona.test");
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(frameAsked(), 20000);
        press(harness, QStringLiteral("permissionAllowButton"));
        QTRY_COMPARE_WITH_TIMEOUT(outcomeOf(harness), QStringLiteral("tracks:1"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(harness.runScript(QStringLiteral("window.fromFrame")).toString(),
                                  QStringLiteral("error:NotAllowedError"), 20000);
        QTRY_VERIFY(!barShows(harness));
        QCOMPARE(answers.store->answers(),
                 QList<RememberedAnswer>({{host, SiteFeature::Camera, true}}));
    }

    // A bar left open when the page navigates away refuses, unremembered.
    void navigationRefusesOpenQuestion()
    {
        const QString host = QStringLiteral("r%1.zarvona.test").arg(++m_row);
        Answers answers;
        TabHarness harness(QStringLiteral("https://%1/ask?kind=notifications").arg(host),
                           QSize{800, 600}, PageStart::Now, answers.forTabs());
        QVERIFY(harness.waitForLoadEnd());
        QTRY_VERIFY(harness.tab->view()->focusProxy());
        harness.click();
        QTRY_VERIFY_WITH_TIMEOUT(barShows(harness), 20000);
        harness.page()->load(QUrl(QStringLiteral("https://%1/ask?kind=camera").arg(host)));
        QVERIFY(harness.waitForLoadEnd());
        QVERIFY(!barShows(harness));
        QCOMPARE(harness.runScript(QStringLiteral("Notification.permission")).toString(),
                 QStringLiteral("default"));
        QVERIFY(answers.store->answers().isEmpty());
    }

    // A tab not in front asks once shown; a second question waits behind the first.
    void hiddenTabWaitsAndQuestionsQueue()
    {
        const QString host = QStringLiteral("r%1.zarvona.test").arg(++m_row);
        Answers answers;
        TabHarness harness(QStringLiteral("https://%1/ask?kind=notifications").arg(host),
                           QSize{800, 600}, PageStart::Now, answers.forTabs());
        QVERIFY(harness.waitForLoadEnd());
        harness.tab->hide();
        QSignalSpy asked(harness.page(), &WebPage::permissionRequested);
        harness.runScript(QStringLiteral(
            "Notification.requestPermission().then(r => { window.outcome = 'n:' + r; });"
            "navigator.geolocation.getCurrentPosition(() => { window.where = 'position'; },"
            " e => { window.where = e.code === 1 ? 'denied' : 'position'; }); true"));
        // The notification question has reached the tab, which keeps it (the
        // engine holds a hidden page's location request until it is shown).
        QTRY_VERIFY(!asked.isEmpty());
        QCOMPARE(asked.at(0).at(0).value<PermissionRequest>().ask, PermissionAsk::Notifications);
        QVERIFY(!harness.tab->permissionBar());
        harness.tab->show();
        QTRY_VERIFY(barShows(harness));
        QCOMPARE(harness.tab->permissionBar()->text(),
                 PermissionBar::question(host, PermissionAsk::Notifications));
        press(harness, QStringLiteral("permissionAllowButton"));
        QTRY_COMPARE(outcomeOf(harness), QStringLiteral("n:granted"));
        QTRY_COMPARE(harness.tab->permissionBar()->text(),
                     PermissionBar::question(host, PermissionAsk::Location));
        QVERIFY(barShows(harness));
        press(harness, QStringLiteral("permissionDenyButton"));
        QTRY_COMPARE(harness.runScript(QStringLiteral("window.where")).toString(),
                     QStringLiteral("denied"));
        QTRY_VERIFY(!barShows(harness));
        const QList<RememberedAnswer> expected{{host, SiteFeature::Notifications, true},
                                               {host, SiteFeature::Location, false}};
        QCOMPARE(answers.store->answers(), expected);
    }

    // Clearing the stored data moves every page to a fresh profile: the
    // answers stay, and the fresh profile is told them. Last: it replaces the
    // profile the other cases use.
    void clearingKeepsTheAnswers()
    {
        const QString host = QStringLiteral("r%1.zarvona.test").arg(++m_row);
        Answers answers({{host + QStringLiteral("/notifications"), QStringLiteral("granted")}});
        TabHarness harness(QStringLiteral("https://%1/ask?kind=notifications").arg(host),
                           QSize{800, 600}, PageStart::Now, answers.forTabs());
        QVERIFY(harness.waitForLoadEnd());
        QWebEngineProfile* before = harness.page()->profile();
        bool cleared = false;
        EngineEnvironment::current().profile().clearAllCaches(
            [&](bool ok, const QString&) { cleared = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(cleared, 20000);
        QVERIFY(harness.waitForLoadEnd());
        QVERIFY(harness.page()->profile() != before);
        QCOMPARE(harness.runScript(QStringLiteral("Notification.permission")).toString(),
                 QStringLiteral("granted"));
        QCOMPARE(answers.store->answers().size(), 1);
        QTRY_VERIFY(harness.tab->view()->focusProxy());
        harness.click();
        QTRY_COMPARE_WITH_TIMEOUT(outcomeOf(harness), QStringLiteral("result:granted"), 20000);
        QVERIFY(!harness.tab->permissionBar());
    }

private:
    int m_row = 0;
};

int main(int argc, char* argv[])
{
    zv::test::EngineEnvironment environment;
    // A fake camera and microphone for getUserMedia, in this test only.
    appendEngineFlags(QStringLiteral("--use-fake-device-for-media-stream"));
    QApplication app(argc, argv);
    zv::nameApplication();
    environment.start();
    TestPermissions test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_permissions.moc"
