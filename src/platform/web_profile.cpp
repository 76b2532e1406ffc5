#include "platform/web_profile.h"

#include "utils/navigation.h"
#include "utils/user_agent.h"

#include <QDir>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

namespace zv {

// The access token is for the platform only: requests to any other host (a font
// or script a platform page pulls from elsewhere) carry the user agent without it.
// Runs on the engine's IO thread; it reads only constant data.
class TokenGuard final : public QWebEngineUrlRequestInterceptor {
public:
    explicit TokenGuard(QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , m_withoutToken(cachedUserAgentWithoutToken().toUtf8())
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (!isAllowedDomain(info.requestUrl().toString(QUrl::FullyEncoded)))
            info.setHttpHeader(QByteArrayLiteral("User-Agent"), m_withoutToken);
    }

private:
    const QByteArray m_withoutToken;
};

WebProfile::WebProfile(QString storageFolder, QObject* parent)
    : QObject(parent)
    , m_storageFolder(std::move(storageFolder))
{
}

WebProfile::~WebProfile() = default;

QWebEngineProfile* WebProfile::profile()
{
    if (m_profile)
        return m_profile;
    const QString folder = m_storageFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                     + QStringLiteral("/webengine")
                               : m_storageFolder;
    auto* profile = new QWebEngineProfile(name, this);
    profile->setPersistentStoragePath(folder);
    profile->setCachePath(folder + QStringLiteral("/cache"));
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    // Session cookies too, so users stay logged in across restarts.
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    profile->setHttpUserAgent(cachedUserAgent());
    profile->setSpellCheckEnabled(false);
    profile->setUrlRequestInterceptor(new TokenGuard(profile));
    connect(profile, &QWebEngineProfile::downloadRequested, this, &WebProfile::refuseDownload);
    m_profile = profile;
    return profile;
}

void WebProfile::refuseDownload(QWebEngineDownloadRequest* download)
{
    // The app saves no files.
    download->cancel();
}

void WebProfile::clearAllCaches()
{
    profile()->clearHttpCache();
}

} // namespace zv
