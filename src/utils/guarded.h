#pragma once

#include "utils/log.h"

#include <QString>

#include <exception>

namespace zv {

// Runs one step that may meet a store failure: the failure ends that step alone,
// with the warning "<owner>.<step> xatolik: <error>", and the caller goes on.
// Gives whether the step ran to its end.
template <typename Step>
bool guarded(const char* owner, const char* step, Step run)
{
    try {
        run();
        return true;
    } catch (const std::exception& error) {
        qCWarning(lcApp).noquote()
            << QStringLiteral("%1.%2 xatolik: %3")
                   .arg(QLatin1String(owner), QLatin1String(step), QString::fromUtf8(error.what()));
        return false;
    }
}

} // namespace zv
