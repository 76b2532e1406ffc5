#pragma once

#include <QWebEnginePage>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

namespace zv::test {

// A bare page, with none of the app's own answers, that lets its pages notify
// and refuses them everything else: through the engine's permission API of
// each Qt generation.
inline void allowOnlyNotifications(QWebEnginePage& page)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QObject::connect(
        &page, &QWebEnginePage::permissionRequested, &page, [](QWebEnginePermission permission) {
            if (permission.permissionType() == QWebEnginePermission::PermissionType::Notifications)
                permission.grant();
            else
                permission.deny();
        });
#else
    QObject::connect(&page, &QWebEnginePage::featurePermissionRequested, &page,
                     [raw = &page](const QUrl& from, QWebEnginePage::Feature feature) {
                         raw->setFeaturePermission(from, feature,
                                                   feature == QWebEnginePage::Notifications
                                                       ? QWebEnginePage::PermissionGrantedByUser
                                                       : QWebEnginePage::PermissionDeniedByUser);
                     });
#endif
}

} // namespace zv::test
