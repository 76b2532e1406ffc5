#pragma once

#include <QString>

#include <cstddef>
#include <functional>

namespace zv {

// The computer's model identifier and operating-system release.
class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    virtual QString modelIdentifier() const = 0;
    virtual QString osRelease() const = 0;

    static const DeviceInfo& system();

    // The model identifier from what sysctl's "hw.model" answered (on macOS):
    // `read` fills the buffer, sets the length it wrote and gives whether it
    // succeeded. Anything unusable gives the processor architecture instead.
    using SysctlRead = std::function<bool(char* buffer, size_t* length)>;
    static QString modelFromSysctl(const SysctlRead& read);
};

} // namespace zv
