#include "platform/launch_hand_over.h"

namespace zv {

LaunchHandOver claimOrHandOver(SingleInstance& instance, const QString& message,
                               const QString& fallback, std::chrono::milliseconds handOverTime,
                               std::chrono::milliseconds closingWait)
{
    using Claim = SingleInstance::Claim;
    using Outcome = LaunchHandOver::Outcome;
    if (instance.claim() != Claim::Taken)
        return {};
    const SingleInstance::HandOver result = instance.send(message, fallback, handOverTime);
    if (result != SingleInstance::HandOver::NoAnswer)
        return {Outcome::HandedOver, result};
    // Only a holder seen closing is waited for; one that is not (stopped, stuck)
    // has given its answer.
    const bool closing = instance.holderIsClosing();
    if (instance.claimOnceClosed(closingWait) != Claim::Taken)
        return {};
    if (instance.holderIsClosing())
        return {Outcome::ClosingAppStayed, result};
    if (!closing)
        return {Outcome::HandedOver, result};
    // The closing app has gone, and another launch became the app first: it
    // answers like any running app.
    return {Outcome::HandedOver, instance.send(message, fallback, handOverTime)};
}

} // namespace zv
