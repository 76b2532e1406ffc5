#pragma once

#include "models/session_state.h"
#include "services/session_file.h"

#include <QString>

#include <optional>

namespace zv {

// Whether a start reopens the tabs of a run that ended abnormally.
class SessionRecovery {
public:
    static inline const QString crashedSuffix = QStringLiteral(".crashed");

    struct Decision {
        // The tabs to open; none: start as the app does without a file.
        std::optional<SessionState> restore;
        // Why not, for the log; empty when there is nothing to say.
        QString reason;
        // The file is kept aside under crashedSuffix for a look.
        bool setAside = false;
    };

    // Pure: what the file held, and whether the app now uses the test servers.
    static Decision decide(const StoredSession& stored, bool testServers);

    // At start-up: reads the file in `folder`, decides, and carries the decision
    // out, logging why a file is not used. A state to restore is first marked in
    // the file as fresh from a restore, so that a restored run that dies at once
    // is not restored again; if it cannot be marked, it is not restored. The
    // caller then tells its SessionKeeper startedFromRestore().
    static std::optional<SessionState> recover(const QString& folder, bool testServers);
};

} // namespace zv
