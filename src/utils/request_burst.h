#pragma once

#include "utils/clock.h"

#include <QList>

#include <chrono>
#include <optional>

namespace zv {

// Tells when a page asks for dialogs (or prints) too often for the user to get
// out of them: the third request of a burst. Requests belong to one burst when
// they arrive within `window` of each other, or each within `afterClose` of the
// previous dialog closing: a page that asks again the moment the user answers
// is paced by the user, however slow.
class RequestBurst {
public:
    static constexpr std::chrono::milliseconds window{5000};
    static constexpr std::chrono::milliseconds afterClose{1000};
    static constexpr qsizetype size = 3;

    explicit RequestBurst(const Clock& clock = Clock::system());

    // A request arrives: whether it completes a burst.
    bool arrive();
    // The dialog the last request led to has closed.
    void closed();
    // A fresh start (the page loaded again).
    void reset();

private:
    const Clock* m_clock;
    QList<std::chrono::milliseconds> m_arrivals;
    std::optional<std::chrono::milliseconds> m_lastClosed;
};

} // namespace zv
