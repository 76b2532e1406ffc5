#include "services/session_recovery.h"

#include "services/session_keeper.h"
#include "utils/log.h"

namespace zv {

SessionRecovery::Decision SessionRecovery::decide(const StoredSession& stored, bool testServers)
{
    // A broken file was set aside and logged when read.
    if (stored.kind != StoredSession::Kind::Found)
        return {};
    const SessionState& state = stored.state;
    if (state.testServers != testServers)
        return {std::nullopt, QStringLiteral("its tabs belong to the servers no longer selected"),
                false};
    if (state.freshFromRestore)
        return {
            std::nullopt,
            QStringLiteral("the run restored from it ended within its first %1 s; "
                           "restoring it again would end the same way")
                .arg(std::chrono::duration_cast<std::chrono::seconds>(SessionKeeper::freshLength)
                         .count()),
            true};
    if (state.tabs.isEmpty())
        return {};
    return {state, {}, false};
}

std::optional<SessionState> SessionRecovery::recover(const QString& folder, bool testServers)
{
    Decision decision = decide(SessionFile::read(folder), testServers);
    if (decision.setAside) {
        QString why;
        if (SessionFile::setAside(folder, crashedSuffix, &why))
            decision.reason += QStringLiteral("; kept as ") + SessionFile::fileName + crashedSuffix;
        else
            decision.reason += QStringLiteral("; not set aside: ") + why;
        qCWarning(lcStorage).noquote()
            << QStringLiteral("SessionRecovery: not restored: ") + decision.reason;
    } else if (!decision.reason.isEmpty()) {
        qCInfo(lcStorage).noquote()
            << QStringLiteral("SessionRecovery: not restored: ") + decision.reason;
    }
    if (!decision.restore)
        return std::nullopt;

    SessionState marked = *decision.restore;
    marked.freshFromRestore = true;
    QString why;
    if (!SessionFile::write(folder, marked, &why)) {
        qCWarning(lcStorage).noquote() << QStringLiteral("SessionRecovery.recover xatolik: ") + why;
        return std::nullopt;
    }
    return decision.restore;
}

} // namespace zv
