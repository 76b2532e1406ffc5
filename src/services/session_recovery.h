#pragma once

#include "models/session_state.h"
#include "services/session_file.h"

#include <QString>

#include <optional>

namespace zv {

// Whether a start reopens the tabs of a run that ended abnormally.
//
// A page that brings the app down would do it again each time its tab is
// reopened, so a start that reopens tabs first marks itself by renaming the file
// to SessionFile::restoredSuffix (a rename needs no disk space, so a full disk
// cannot stop it). The run then writes the file afresh, said to be fresh from a
// restore, and its SessionKeeper removes the mark once the run has lived
// SessionKeeper::freshLength, or at a clean end. A mark found at start means the
// restored run ended before that: its tabs are not reopened again, and what it
// left is kept aside, numbered.
class SessionRecovery {
public:
    static inline const QString crashedSuffix = QStringLiteral(".crashed");
    // The copies kept under crashedSuffix, the newest; older ones go.
    static constexpr int keptCopies = 3;

    struct Decision {
        // The tabs to open; none: start as the app does without a file.
        std::optional<SessionState> restore;
        // Why not, for the log; empty when there is nothing to say.
        QString reason;
        // The file is kept aside under crashedSuffix, numbered, for a look.
        bool setAside = false;
        // Not reopened because the run that last reopened them ended early; the
        // user is told.
        bool withheld = false;
    };

    // Pure: what the file held, whether the mark of a restored start is still
    // there, and whether the app now uses the test servers.
    static Decision decide(const StoredSession& stored, bool marked, bool testServers);

    struct Outcome {
        // The tabs to open.
        std::optional<SessionState> restore;
        // As Decision::withheld.
        bool withheld = false;
    };

    // At start-up: reads the file in `folder`, decides, and carries the decision
    // out, logging why a file is not used. A state to restore is first marked; if
    // it cannot be marked it is not restored (a restore without a mark could
    // loop) and the file is left where it is. The caller then tells its
    // SessionKeeper startedFromRestore().
    static Outcome recover(const QString& folder, bool testServers);
};

} // namespace zv
