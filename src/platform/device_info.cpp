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
    return DeviceInfo::modelFromSysctl([](char* buffer, size_t* length) {
        return sysctlbyname("hw.model", buffer, length, nullptr, 0) == 0;
    });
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

QString DeviceInfo::modelFromSysctl(const SysctlRead& read)
{
    char buffer[256] = {};
    // One byte kept back, so the text always ends within the buffer.
    size_t length = sizeof(buffer) - 1;
    if (read(buffer, &length) && length <= sizeof(buffer) - 1) {
        // The length counts the terminating zero, when the system writes one.
        const QString model =
            QString::fromUtf8(buffer, qsizetype(qstrnlen(buffer, length))).trimmed();
        if (!model.isEmpty())
            return model;
    }
    return QSysInfo::currentCpuArchitecture();
}

const DeviceInfo& DeviceInfo::system()
{
    static const SystemDeviceInfo info;
    return info;
}

} // namespace zv
