#pragma once

#include "utils/clock.h"

#include <QString>

namespace zv {

// Appends visits to the history table.
class HistoryService {
public:
    // Queues one row and returns at once. Never throws: failures are logged and
    // the visit is dropped.
    static void add(const QString& url, const QString& title, const Clock& clock = Clock::system());
};

} // namespace zv
