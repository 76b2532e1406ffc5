#pragma once

#include <QList>
#include <QString>

namespace zv {

// What a platform page may be allowed, one remembered answer each.
enum class SiteFeature { Notifications, Camera, Microphone, Location, ScreenShare };

// What a page asks for in one request: one feature, or the camera and the
// microphone together (one question, one answer for both).
enum class PermissionAsk {
    Notifications,
    Camera,
    Microphone,
    CameraAndMicrophone,
    Location,
    ScreenShare
};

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
    return {SiteFeature::ScreenShare};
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
