#include "platform/web_profile.h"

#include "config/deployment.h"
#include "platform/token_guard.h"
#include "platform/user_agent.h"
#include "platform/web_storage_folders.h"
#include "utils/log.h"

#include <QStandardPaths>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineNotification>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>

namespace zv {

namespace {

// A cookie as a new store takes it: host-only cookies stay host-only.
std::pair<QNetworkCookie, QUrl> portable(QNetworkCookie cookie)
{
    QString host = cookie.domain();
    if (host.startsWith(u'.'))
        host.remove(0, 1);
    else
        cookie.setDomain(QString());
    QUrl origin;
    origin.setScheme(QStringLiteral("https"));
    origin.setHost(host);
    origin.setPath(cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path());
    return {cookie, origin};
}

} // namespace

// One holder's claim on a profile, released when the holder goes.
class ProfileHold final : public QObject {
public:
    ProfileHold(WebProfile& owner, QWebEngineProfile* profile, QObject* holder)
        : QObject(holder)
        , m_owner(&owner)
        , m_profile(profile)
    {
        ++owner.m_holders[profile];
    }
    ~ProfileHold() override
    {
        if (m_owner)
            m_owner->release(m_profile);
    }

private:
    QPointer<WebProfile> m_owner;
    QWebEngineProfile* m_profile;
};

WebProfile::WebProfile(QString userAgent, QString storageRoot,
                       std::unique_ptr<DesktopNotifications> notifications, QObject* parent)
    : QObject(parent)
    , m_userAgent(std::move(userAgent))
    , m_notifications(std::move(notifications))
    , m_folders(storageRoot.isEmpty()
                    ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                          + QStringLiteral("/webengine")
                    : std::move(storageRoot))
{
}

WebProfile::~WebProfile() = default;

QString WebProfile::storageFolder() const
{
    return m_folder;
}

QWebEngineProfile* WebProfile::profile()
{
    if (m_profile)
        return m_profile;
    m_folder = m_folders.active();
    m_profile = createProfile(m_folder);
    m_folders.removeRetired(); // left behind by a clearing the app did not outlive
    return m_profile;
}

QWebEngineProfile* WebProfile::createProfile(const QString& folder)
{
    const QString storageName =
        m_generation++ == 0 ? name : name + u'-' + QString::number(m_generation);
    auto* profile = new QWebEngineProfile(storageName, this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The user's answers live in the app's own store, the one "Ruxsatlar"
    // lists: the engine keeps none on disk and answers no request by itself,
    // and holds in memory only what it is told. Set before anything makes the
    // profile's permission manager.
    profile->setPersistentPermissionsPolicy(
        QWebEngineProfile::PersistentPermissionsPolicy::AskEveryTime);
#endif
    profile->setPersistentStoragePath(folder);
    profile->setCachePath(folder + QStringLiteral("/cache"));
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    // The engine's default cookie policy: cookies the server gives an expiry are
    // kept on disk, session cookies end with the app, as the server meant them to.
    // The profile's own agent, which every request starts with, has no token:
    // TokenGuard adds it where it cannot leave the platform.
    profile->setHttpUserAgent(userAgentWithoutToken(m_userAgent));
    profile->setUrlRequestInterceptor(new TokenGuard(m_userAgent, profile));
    profile->scripts()->insert(platformUserAgentScript(m_userAgent, deployment().platformDomain));
    profile->setSpellCheckEnabled(false);
    connect(profile, &QWebEngineProfile::downloadRequested, this, &WebProfile::refuseDownload);
    if (m_notifications) {
        profile->setNotificationPresenter(
            [notifications = QPointer<DesktopNotifications>(m_notifications.get())](
                std::unique_ptr<QWebEngineNotification> notification) {
                if (notifications)
                    notifications->show(std::move(notification));
            });
    }

    QWebEngineCookieStore* cookies = profile->cookieStore();
    connect(cookies, &QWebEngineCookieStore::cookieAdded, this,
            [this, profile](const QNetworkCookie& cookie) {
                if (profile != m_profile)
                    return;
                m_cookies.removeIf(
                    [&](const auto& known) { return known.hasSameIdentifier(cookie); });
                m_cookies.append(cookie);
            });
    connect(cookies, &QWebEngineCookieStore::cookieRemoved, this,
            [this, profile](const QNetworkCookie& cookie) {
                if (profile == m_profile)
                    m_cookies.removeIf(
                        [&](const auto& known) { return known.hasSameIdentifier(cookie); });
            });
    cookies->loadAllCookies();
    return profile;
}

void WebProfile::warmUp()
{
    // Creating the first profile brings up the engine itself. A blank page to
    // start a renderer as well measured slower: the first real page, of another
    // site, needs a renderer of its own anyway.
    profile();
}

void WebProfile::refuseDownload(QWebEngineDownloadRequest* download)
{
    // The app saves no files.
    download->cancel();
}

void WebProfile::clearAllCaches(Done done)
{
    m_pendingClears.append(std::move(done));
    if (m_pendingClears.size() > 1)
        return; // the switch under way serves this request too

    // A profile that never ran has its cookies only on disk, where nothing else
    // touches them; a live one hands them over from memory.
    const QString previous = m_profile ? m_folder : m_folders.active();
    const QString carryFrom = m_profile ? QString() : previous;
    m_folders.startFresh(
        carryFrom, previous, [this, previous](const QString& folder, const QString& error) {
            if (folder.isEmpty())
                qCWarning(lcWeb).noquote()
                    << QStringLiteral("WebProfile.clearAllCaches xatolik: ") + error;
            else
                switchTo(folder, previous);
            const QList<Done> waiting = std::exchange(m_pendingClears, {});
            for (const Done& callback : waiting)
                callback(!folder.isEmpty(), error);
        });
}

void WebProfile::switchTo(const QString& folder, const QString& previous)
{
    QWebEngineProfile* old = m_profile;
    m_folder = folder;
    const QList<QNetworkCookie> cookies = std::exchange(m_cookies, {});
    m_profile = createProfile(folder);
    for (const QNetworkCookie& cookie : cookies) {
        const auto [portableCookie, origin] = portable(cookie);
        m_profile->cookieStore()->setCookie(portableCookie, origin);
    }
    if (old) {
        emit profileReplaced(m_profile);
        // The pages that showed them have gone, and the old profile goes next.
        if (m_notifications)
            m_notifications->withdrawAll();
    }
    retire(old, previous);
}

void WebProfile::retire(QWebEngineProfile* old, const QString& folder)
{
    // Its pages have moved on; the profile must not outlive the event that
    // dropped them, and its folder goes once the engine has let go of it. A
    // page of it that is kept (printing, or waiting for a frame) keeps both.
    if (old && m_holders.value(old) > 0) {
        m_waitingFolders.insert(old, folder);
        return;
    }
    if (old)
        old->deleteLater();
    m_folders.retire(folder);
}

void WebProfile::keepProfileWhile(QWebEngineProfile* profile, QObject* holder)
{
    if (profile && holder)
        new ProfileHold(*this, profile, holder);
}

void WebProfile::release(QWebEngineProfile* profile)
{
    if (--m_holders[profile] > 0)
        return;
    m_holders.remove(profile);
    // Replaced meanwhile: it and its folder go now.
    if (m_waitingFolders.contains(profile)) {
        m_folders.retire(m_waitingFolders.take(profile));
        profile->deleteLater();
    }
}

void WebProfile::clearHttpCache(Done done)
{
    // The engine keeps one HTTP cache per profile, and tells nothing of its end.
    profile()->clearHttpCache();
    done(true, {});
}

void WebProfile::deleteAllCookies(Done done)
{
    profile()->cookieStore()->deleteAllCookies();
    m_cookies.clear();
    done(true, {});
}

} // namespace zv
