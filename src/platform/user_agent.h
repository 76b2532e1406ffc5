#pragma once

#include "platform/device_info.h"

#include <QString>

namespace zv {

// Builds the user-agent text once per process and caches it; later calls give
// the cached text without asking the device again. It carries the access token,
// so it is never logged or shown.
QString buildUserAgent(const DeviceInfo& device = DeviceInfo::system());

// The cached text, empty before the first build.
QString cachedUserAgent();

// The text without its " Token/..." piece, for hosts outside the platform.
QString userAgentWithoutToken(const QString& userAgent);
QString cachedUserAgentWithoutToken();

namespace testing {
void resetUserAgentCache();
}

} // namespace zv
