#pragma once

#include <QList>
#include <QString>

namespace zv {

// What a platform page may be allowed, one remembered answer each. Sharing the
// screen is none of them: it is asked at every request.
enum class SiteFeature { Notifications, Camera, Microphone, Location };

// What a page asks for in one request: one feature, the camera and the
// microphone together (one question, one answer for both), or the screen.
enum class PermissionAsk {
    Notifications,
    Camera,
    Microphone,
    CameraAndMicrophone,
    Location,
    ScreenShare
};

// What an answer to it is remembered as; none for the screen.
inline QList<SiteFeature> featuresOf(PermissionAsk ask)
{
    switch (ask) {
    case PermissionAsk::Notifications:
        return {SiteFeature::Notifications};
    case PermissionAsk::Camera:
        return {SiteFeature::Camera};
    case PermissionAsk::Microphone:
        return {SiteFeature::Microphone};
    case PermissionAsk::CameraAndMicrophone:
        return {SiteFeature::Camera, SiteFeature::Microphone};
    case PermissionAsk::Location:
        return {SiteFeature::Location};
    case PermissionAsk::ScreenShare:
        break;
    }
    return {};
}

// The user's answer for one feature of one platform origin (https, port 443:
// the host says it all).
struct RememberedAnswer {
    QString host;
    SiteFeature feature = SiteFeature::Notifications;
    bool granted = false;

    bool operator==(const RememberedAnswer&) const = default;
};

} // namespace zv
