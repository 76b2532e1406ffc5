#pragma once

#include <QObject>

namespace zv {

// SIGTERM and SIGINT (a session logout, kill, Ctrl+C) end the event loop with
// status 0, so the app ends the way a confirmed exit does: queued disk work and
// the engine's cookies reach the disk. Does nothing where there are no such signals.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    void onSignal();
};

} // namespace zv
