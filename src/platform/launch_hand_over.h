#pragma once

#include "platform/single_instance.h"

#include <QString>

#include <chrono>

namespace zv {

// What a launch comes to: it becomes the app, or it hands its message to the
// app that runs, or it gives up on a running app that was closing and did not
// end in time.
struct LaunchHandOver {
    enum class Outcome {
        BecomeTheApp,     // the lock is this process's, or there is none to be had
        HandedOver,       // `result` says whether the running app took the message
        ClosingAppStayed, // the app was closing, but it had not ended in time
    };
    Outcome outcome = Outcome::BecomeTheApp;
    SingleInstance::HandOver result = SingleInstance::HandOver::NoAnswer;
};

// Claims the lock, or hands `message` (`fallback` when it is too long) to the app
// that holds it, waiting up to `handOverTime` for its answer. An app that is
// closing answers nobody: the launch waits up to `closingWait` for it to end and
// takes its place, or, when another launch took it first, hands its message to
// that one.
LaunchHandOver claimOrHandOver(SingleInstance& instance, const QString& message,
                               const QString& fallback, std::chrono::milliseconds handOverTime,
                               std::chrono::milliseconds closingWait);

} // namespace zv
