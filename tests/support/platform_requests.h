#pragma once

#include "https_platform.h"

#include <QtTest>

namespace zv::test {

// Waits until the platform has been asked for `pathWithQuery` on `host`.
inline bool waitForRequest(const HttpsPlatform& platform, const QString& host,
                           const QString& pathWithQuery, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            for (const PlatformRequest& request : platform.requests()) {
                if (request.host == host && request.path == pathWithQuery)
                    return true;
            }
            return false;
        },
        timeoutMs);
}

} // namespace zv::test
