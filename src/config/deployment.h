#pragma once

#include <QString>

namespace zv {

// Values of one installation of the platform, fixed when the app is built.
struct Deployment {
    QString platformDomain;

    QString savdoUrl;
    QString chizmakorUrl;
    QString hamkorUrl;

    QString savdoTestUrl;
    QString fazoTestUrl;
    QString chizmakorTestUrl;
    QString hamkorTestUrl;
    QString adminTestUrl;

    QString savdoDesc;
    QString fazoDesc;
    QString chizmakorDesc;
    QString hamkorDesc;

    QString hamkorHostPrefix;
    QString hamkorTestHostPrefix;
    QString chizmakorHostPrefix;
    QString chizmakorTestHostPrefix;
    QString fazoHostPrefix;
    QString fazoTestHostPrefix;
    QString adminHostPrefix;
    QString adminTestHostPrefix;
    QString extraChizmakorHostLabel;

    // Secrets: never log or show these.
    QString accessToken;
    QString adminPasswordSha256;
};

const Deployment& deployment();

} // namespace zv
