#include "platform/device_info.h"

#include <QFile>
#include <QSysInfo>

#ifdef Q_OS_MACOS
#include <sys/sysctl.h>
#include <sys/types.h>
#endif

namespace zv {

namespace {

QString hardwareModel()
{
#ifdef Q_OS_MACOS
    char model[256] = {};
    size_t size = sizeof(model) - 1;
    if (sysctlbyname("hw.model", model, &size, nullptr, 0) == 0)
        return QString::fromUtf8(model);
#else
    // Linux: the vendor's product name, where the firmware gives one.
    QFile product(QStringLiteral("/sys/class/dmi/id/product_name"));
    if (product.open(QIODevice::ReadOnly)) {
        const QString name = QString::fromUtf8(product.readAll()).trimmed();
        if (!name.isEmpty())
            return name;
    }
#endif
    return QSysInfo::currentCpuArchitecture();
}

class SystemDeviceInfo final : public DeviceInfo {
public:
    QString modelIdentifier() const override { return hardwareModel(); }
    QString osRelease() const override { return QSysInfo::productVersion(); }
};

} // namespace

const DeviceInfo& DeviceInfo::system()
{
    static const SystemDeviceInfo info;
    return info;
}

} // namespace zv
