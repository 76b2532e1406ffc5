#include "platform/network_reachability.h"

#include "utils/log.h"

namespace zv {

namespace {

bool reaches(QNetworkInformation::Reachability reachability)
{
    // A site's network may be all the platform needs (a company's own route).
    return reachability == QNetworkInformation::Reachability::Online
           || reachability == QNetworkInformation::Reachability::Site;
}

// The backend that tells reachability, loaded if need be; none where the
// system has none.
QNetworkInformation* systemInformation()
{
    // Debian's default backend is NetworkManager's; without its service,
    // GLib's monitor still tells reachability from the kernel's routes.
    if (!QNetworkInformation::loadDefaultBackend()
        && !QNetworkInformation::loadBackendByFeatures(
            QNetworkInformation::Feature::Reachability)) {
        qCInfo(lcApp) << "NetworkReachability: no backend, pages retry on their countdown";
        return nullptr;
    }
    QNetworkInformation* information = QNetworkInformation::instance();
    if (!information || !information->supports(QNetworkInformation::Feature::Reachability))
        return nullptr;
    qCDebug(lcApp).noquote()
        << QStringLiteral("NetworkReachability: %1 backend").arg(information->backendName());
    return information;
}

} // namespace

NetworkReachability::NetworkReachability(Reachability start, QObject* parent)
    : QObject(parent)
    , m_last(start)
{
}

std::unique_ptr<NetworkReachability> NetworkReachability::watchSystem()
{
    QNetworkInformation* information = systemInformation();
    if (!information)
        return std::make_unique<NetworkReachability>();
    auto watcher = std::make_unique<NetworkReachability>(information->reachability());
    connect(information, &QNetworkInformation::reachabilityChanged, watcher.get(),
            &NetworkReachability::follow);
    return watcher;
}

bool NetworkReachability::cameBack(Reachability before, Reachability now)
{
    return reaches(now) && !reaches(before);
}

void NetworkReachability::follow(Reachability now)
{
    if (cameBack(std::exchange(m_last, now), now))
        emit returned();
}

} // namespace zv
