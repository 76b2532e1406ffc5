/*
 * Joins device details, app version and access token into one text, cached for the process. The
 * token goes last, so userAgentWithoutToken can cut it from the end.
 */
#include "platform/user_agent.h"

#include "config/app_identity.h"
#include "config/deployment.h"

#include <optional>

namespace zv {

namespace {

std::optional<QString>& cache()
{
    static std::optional<QString> text;
    return text;
}

} // namespace

QString buildUserAgent(const DeviceInfo& device)
{
    // Once filled, the cache wins whatever device is passed, until it is reset.
    if (cache())
        return *cache();
    cache() = device.modelIdentifier() + QStringLiteral("; macOS ") + device.osRelease()
              + QStringLiteral("; ZVBrowser/") + appIdentity().version + QStringLiteral(" Token/")
              + deployment().accessToken;
    return *cache();
}

QString cachedUserAgent()
{
    return cache().value_or(QString());
}

QString cachedUserAgentWithoutToken()
{
    return userAgentWithoutToken(cachedUserAgent());
}

QString userAgentWithoutToken(const QString& userAgent)
{
    QString text = userAgent;
    const QString token = QStringLiteral(" Token/") + deployment().accessToken;
    // Only an exact ending is cut; other text, even empty, comes back unchanged.
    if (text.endsWith(token))
        text.chop(token.size());
    return text;
}

namespace testing {
void resetUserAgentCache()
{
    cache().reset();
}
} // namespace testing

} // namespace zv
