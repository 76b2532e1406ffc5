#include "bench_marks.h"

#include "platform/first_frame.h"

#include <QWidget>

#include <chrono>
#include <cstdio>

namespace zv::runner {

void markFirstFullScreenFrame(QWidget& window)
{
    if (!qEnvironmentVariableIsSet("ZV_BENCH_MARKS"))
        return;
    afterFirstFrame(window, true, [] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::fprintf(stderr, "zv-bench window %lld\n",
                     static_cast<long long>(
                         std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stderr);
    });
}

} // namespace zv::runner
