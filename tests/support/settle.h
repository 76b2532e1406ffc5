#pragma once

#include <QTest>

#include <chrono>

namespace zv::test {

// Lets the engine run for a while before a test checks that something did NOT
// happen (no request, no window, no second load): there is no event to wait for.
inline void settle(std::chrono::milliseconds time = std::chrono::milliseconds(1000))
{
    QTest::qWait(int(time.count()));
}

} // namespace zv::test
