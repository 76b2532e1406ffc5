#include "platform/app_badge.h"

#if defined(Q_OS_LINUX)
#include "config/app_identity.h"
#include "platform/launcher_entry.h"

#include <QDBusConnection>
#elif defined(Q_OS_MACOS)
#include "platform/mac_dock_badge.h"
#endif

namespace zv {

namespace {

#if !defined(Q_OS_LINUX) && !defined(Q_OS_MACOS)
class NoBadge final : public AppBadge {
public:
    using AppBadge::AppBadge;
    void showCount(int) override {}
};
#endif

} // namespace

AppBadge* AppBadge::createForPlatform(QObject* parent)
{
#if defined(Q_OS_LINUX)
    return new LauncherEntry(QDBusConnection::sessionBus(),
                             appIdentity().id + QStringLiteral(".desktop"), parent);
#elif defined(Q_OS_MACOS)
    return new MacDockBadge(parent);
#else
    return new NoBadge(parent);
#endif
}

} // namespace zv
