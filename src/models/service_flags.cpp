/*
 * Swaps in a flag's new value before comparing, so slots of changed() already read the new state.
 */
#include "models/service_flags.h"

namespace zv {

void ServiceFlags::setTestMode(bool on)
{
    if (std::exchange(m_testMode, on) != on)
        emit changed();
}

void ServiceFlags::setAdminUnlocked(bool unlocked)
{
    if (std::exchange(m_adminUnlocked, unlocked) != unlocked)
        emit changed();
}

} // namespace zv
