/*
 * Decides which addresses the web view may open. A navigation is first sorted by scheme, then its
 * fully encoded text goes through the domain check, which parses it strictly and tests scheme,
 * port and host in turn. Whatever passes no test is refused, so a new kind of address stays
 * blocked until a rule admits it.
 */
#include "utils/navigation.h"

#include "config/deployment.h"
#include "utils/log.h"

#include <array>

namespace zv {

namespace {

constexpr int maxHostLabels = 4;

const std::array<QLatin1String, 6> blockedPrefixes{
    QLatin1String("data:"), QLatin1String("javascript:"), QLatin1String("file:"),
    QLatin1String("tel:"),  QLatin1String("mailto:"),     QLatin1String("sms:")};

bool isOneOf(const QString& scheme, std::initializer_list<QLatin1String> schemes)
{
    return std::any_of(schemes.begin(), schemes.end(),
                       [&](QLatin1String s) { return scheme == s; });
}

} // namespace

bool isAllowedDomain(const QString& address)
{
    return isAllowedDomain(address, deployment().platformDomain);
}

bool isAllowedDomain(const QString& address, const QString& platformDomain)
{
    if (address.isEmpty())
        return false;
    const QString text = address.trimmed();
    // The one address accepted without a host; it must return before the https test, which would
    // refuse it.
    if (text == QLatin1String("about:blank"))
        return true;
    for (const QLatin1String& prefix : blockedPrefixes) {
        if (text.startsWith(prefix))
            return false;
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    if (url.scheme() != QLatin1String("https"))
        return false;
    // QUrl gives -1 when the address names no port.
    if (url.port() != -1 && url.port() != 443)
        return false;
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty())
        return false;
    // The host is lower-cased above, so platformDomain must be lower case too. The leading dot
    // keeps the match on a label boundary: for example.com, a.example.com passes and
    // notexample.com does not.
    if (host != platformDomain && !host.endsWith(u'.' + platformDomain))
        return false;
    // The platform domain's own labels count: under example.com, a.b.example.com has four and
    // passes, a.b.c.example.com has five and fails.
    return host.split(u'.').size() <= maxHostLabels;
}

NavigationDecision decideNavigation(const std::optional<QUrl>& url)
{
    if (!url || url->isEmpty())
        return NavigationDecision::Cancel;
    const QString text = url->toString(QUrl::FullyEncoded);
    const QString scheme = url->scheme().toLower();
    if (isOneOf(scheme, {QLatin1String("tel"), QLatin1String("mailto"), QLatin1String("sms")}))
        return NavigationDecision::Cancel;
    if (isOneOf(scheme,
                {QLatin1String("data"), QLatin1String("javascript"), QLatin1String("file")}))
        return NavigationDecision::Cancel;
    if (isAllowedDomain(text))
        return NavigationDecision::Allow;
    qCDebug(lcWeb).noquote() << QStringLiteral("Navigation blocked: ") + pageText(text);
    return NavigationDecision::Cancel;
}

} // namespace zv
