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

class SystemReachability final : public NetworkReachability {
public:
    SystemReachability()
    {
        // Debian's default backend is NetworkManager's; without its service,
        // GLib's monitor still tells reachability from the kernel's routes.
        if (!QNetworkInformation::loadDefaultBackend()
            && !QNetworkInformation::loadBackendByFeatures(
                QNetworkInformation::Feature::Reachability)) {
            qCInfo(lcApp) << "NetworkReachability: no backend, pages retry on their countdown";
            return;
        }
        QNetworkInformation* information = QNetworkInformation::instance();
        if (!information || !information->supports(QNetworkInformation::Feature::Reachability))
            return;
        m_last = information->reachability();
        qCDebug(lcApp).noquote()
            << QStringLiteral("NetworkReachability: %1 backend").arg(information->backendName());
        connect(information, &QNetworkInformation::reachabilityChanged, this,
                [this](Reachability now) {
                    if (cameBack(std::exchange(m_last, now), now))
                        emit returned();
                });
    }

private:
    Reachability m_last = Reachability::Unknown;
};

} // namespace

std::unique_ptr<NetworkReachability> NetworkReachability::watchSystem()
{
    return std::make_unique<SystemReachability>();
}

bool NetworkReachability::cameBack(Reachability before, Reachability now)
{
    return reaches(now) && !reaches(before);
}

} // namespace zv
