// Deep links: an argument the app is started with, which a later launch hands
// over as text to the running app, where the screen decides whether it opens.
#include "fuzz_check.h"

#include "config/deployment.h"
#include "platform/deep_link_source.h"
#include "utils/deep_links.h"
#include "utils/navigation.h"

#include <QUrl>

using namespace zv;
using zv::fuzz::require;

namespace {

// What BrowserScreen::handleDeepLink does with a link before a tab opens on it.
void open(const QUrl& link)
{
    const QString text = link.toString(QUrl::FullyEncoded);
    if (!isAllowedDomain(text))
        return;
    // The tab reads the text again, strictly.
    const QUrl tab(text, QUrl::StrictMode);
    const QString domain = deployment().platformDomain;
    require(tab.isValid() && tab.scheme() == QLatin1String("https"),
            "a link opens only as an https address");
    require(tab.host() == domain || tab.host().endsWith(u'.' + domain),
            "a link opens only on the platform");
    // QUrl's == tells "#" from "%23" in a fragment; the engine loads the text.
    require(tab.toString(QUrl::FullyEncoded) == text, "the tab gets the link that was allowed");
    require(!deepLinkServiceName(link.host()).isEmpty(), "a link's tab is named");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::silenceLog();
    const QString argument = QString::fromUtf8(fuzz::bytesOf(data, size));

    // The first launch opens the link itself; a later one hands it over.
    const std::optional<QUrl> link = DeepLinkSource(QStringList{argument}).initialLink();
    const QString message = DeepLinkSource::messageFor({argument});
    if (!link) {
        require(message == DeepLinkSource::raiseMessage, "no link: the app is only raised");
    } else {
        open(*link);
        require(!message.contains(u'\n'), "the message is one line");
        const std::optional<QUrl> received = DeepLinkSource::asAddress(message);
        require(received.has_value(), "a link handed over is a link where it arrives");
        require(received->toString(QUrl::FullyEncoded) == link->toString(QUrl::FullyEncoded),
                "a link handed over arrives as it left");
    }

    // The same text as another launch's message.
    DeepLinkSource links{QStringList{}};
    int arrived = 0;
    QObject::connect(&links, &DeepLinkSource::linkArrived, [&](const QUrl& url) {
        ++arrived;
        open(url);
    });
    links.takeMessage(argument);
    require(arrived <= 1, "one message brings at most one link");
    return 0;
}
