#pragma once

#include <QObject>

namespace zv {

// A count on the app's icon in the dock or task manager: the pages'
// notifications the user has not seen. Hidden at 0.
class AppBadge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void showCount(int count) = 0;

    // The desktop's launcher entry on Linux, the Dock's badge on macOS,
    // elsewhere nothing.
    static AppBadge* createForPlatform(QObject* parent = nullptr);
};

} // namespace zv
