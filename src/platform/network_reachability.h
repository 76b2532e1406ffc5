#pragma once

#include <QNetworkInformation>
#include <QObject>

#include <memory>

namespace zv {

// Tells when the network is back, as the system's network information says
// (Qt's QNetworkInformation, where the system has a backend for it). This plain
// one tells only what it is told: where no backend answers, tabs that wait for
// a page keep to their own countdown.
class NetworkReachability : public QObject {
    Q_OBJECT
public:
    using Reachability = QNetworkInformation::Reachability;

    explicit NetworkReachability(Reachability start = Reachability::Unknown,
                                 QObject* parent = nullptr);

    // Watches the system's backend: its own default where that loads, else any
    // that tells reachability.
    static std::unique_ptr<NetworkReachability> watchSystem();

    // Whether a change from `before` to `now` brought the network back.
    static bool cameBack(Reachability before, Reachability now);

    // What the system said last.
    Reachability last() const { return m_last; }
    // The system's latest word; tells `returned` when it brings the network back.
    void follow(Reachability now);

signals:
    void returned();

private:
    Reachability m_last;
};

} // namespace zv
