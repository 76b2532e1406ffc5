#include "services/session_recovery.h"

#include "services/session_keeper.h"
#include "utils/log.h"

#include <QStringList>

namespace zv {

namespace {

QString endedEarly()
{
    return QStringLiteral("the run restored from it ended within its first %1 s; "
                          "restoring it again would end the same way")
        .arg(std::chrono::duration_cast<std::chrono::seconds>(SessionKeeper::freshLength).count());
}

} // namespace

SessionRecovery::Decision SessionRecovery::decide(const StoredSession& stored, bool marked,
                                                  bool testServers)
{
    const bool found = stored.kind == StoredSession::Kind::Found;
    // What the restored run wrote goes aside with the file it started from,
    // whichever servers it was for. A broken file was set aside and logged when
    // read.
    if (marked)
        return {std::nullopt, endedEarly(), found, true};
    if (!found)
        return {};
    const SessionState& state = stored.state;
    if (state.testServers != testServers)
        return {std::nullopt, QStringLiteral("its tabs belong to the servers no longer selected"),
                false, false};
    // Written in the first seconds of a restored run whose mark went, or by a
    // version that marked the file itself.
    if (state.freshFromRestore)
        return {std::nullopt, endedEarly(), true, true};
    if (state.tabs.isEmpty())
        return {};
    return {state, {}, false, false};
}

SessionRecovery::Outcome SessionRecovery::recover(const QString& folder, bool testServers)
{
    const bool marked = SessionFile::exists(folder, SessionFile::restoredSuffix);
    Decision decision = decide(SessionFile::read(folder), marked, testServers);

    // The file the restored run started from first, so the numbers follow the
    // order the copies were made in.
    QStringList kept;
    QStringList notKept;
    const auto keep = [&](const QString& fromSuffix) {
        QString why;
        if (const auto name =
                SessionFile::setAsideNumbered(folder, fromSuffix, crashedSuffix, keptCopies, &why))
            kept << *name;
        else
            notKept << SessionFile::fileName + fromSuffix + QStringLiteral(": ") + why;
    };
    if (marked)
        keep(SessionFile::restoredSuffix);
    if (decision.setAside)
        keep({});
    if (!kept.isEmpty())
        decision.reason += QStringLiteral("; kept as ") + kept.join(QStringLiteral(", "));
    if (!notKept.isEmpty())
        decision.reason += QStringLiteral("; not set aside: ") + notKept.join(QStringLiteral(", "));

    const QString notRestored = QStringLiteral("SessionRecovery: not restored: ") + decision.reason;
    if (decision.withheld)
        qCWarning(lcStorage).noquote() << notRestored;
    else if (!decision.reason.isEmpty())
        qCInfo(lcStorage).noquote() << notRestored;
    if (!decision.restore)
        return {std::nullopt, decision.withheld};

    QString why;
    if (!SessionFile::markRestored(folder, &why)) {
        qCWarning(lcStorage).noquote()
            << QStringLiteral("SessionRecovery.recover xatolik: the start cannot be marked as "
                              "restored, so its tabs are not reopened; the file stays: ")
                   + why;
        return {};
    }
    return {std::move(decision.restore), false};
}

} // namespace zv
