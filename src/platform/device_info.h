#pragma once

#include <QString>

namespace zv {

// The computer's model identifier and operating-system release.
class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    virtual QString modelIdentifier() const = 0;
    virtual QString osRelease() const = 0;

    static const DeviceInfo& system();
};

} // namespace zv
