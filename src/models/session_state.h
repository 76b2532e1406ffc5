#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

namespace zv {

// One open tab as the next start would reopen it.
struct SessionTab {
    QUrl address;
    QString serviceName;
    // The engine's back and forward list, streamed by the engine; carried as is.
    QByteArray history;

    friend bool operator==(const SessionTab&, const SessionTab&) = default;
};

// The open tabs of one run, kept so that a run that ends abnormally (power cut,
// killed) can be reopened at the next start.
struct SessionState {
    // The tabs belong to the test servers.
    bool testServers = false;
    QList<SessionTab> tabs;
    // -1: no current tab.
    int currentIndex = -1;
    bool showingHomePage = true;
    // This run started from a restored session and has not yet lived long enough
    // to count as a start that works.
    bool freshFromRestore = false;

    friend bool operator==(const SessionState&, const SessionState&) = default;
};

} // namespace zv
