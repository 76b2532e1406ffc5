// The navigation policy's address decision: every address a page, a link or a
// stored list asks the app to load.
#include "fuzz_check.h"

#include "config/deployment.h"
#include "utils/navigation.h"

#include <QUrl>

using namespace zv;
using zv::fuzz::require;

namespace {

bool onPlatform(const QUrl& url)
{
    const QString domain = deployment().platformDomain;
    const QString host = url.host().toLower();
    return url.isValid() && url.scheme() == QLatin1String("https")
           && (url.port() == -1 || url.port() == 443)
           && (host == domain || host.endsWith(u'.' + domain));
}

bool isBlank(const QUrl& url)
{
    return url.toString() == QLatin1String("about:blank");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::silenceLog();
    const QString address = QString::fromUtf8(fuzz::bytesOf(data, size));

    // However the text is read again, an address let through stays on the platform.
    if (isAllowedDomain(address)) {
        const QUrl strict(address.trimmed(), QUrl::StrictMode);
        const QUrl tolerant(address.trimmed(), QUrl::TolerantMode);
        require(isBlank(strict) || onPlatform(strict), "an allowed address is on the platform");
        require(isBlank(tolerant) || onPlatform(tolerant),
                "an allowed address read tolerantly is on the platform");
        require(isAllowedDomain(strict.toString(QUrl::FullyEncoded)),
                "an allowed address, written out again, is allowed");
    }

    // What the web view asks about: a URL, judged by what it holds.
    const QUrl url(address, QUrl::TolerantMode);
    if (decideNavigation(url) == NavigationDecision::Allow)
        require(isBlank(url) || onPlatform(url), "a navigation let through is on the platform");
    return 0;
}
