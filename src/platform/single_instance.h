#pragma once

#include "utils/clock.h"
#include "utils/timer.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace zv {

class InstanceLock;

// One running app per user. The first launch holds a lock in the user's private
// runtime folder and listens on a local socket there; a later launch finds the
// lock held and hands its message (one line of text) to the running app, which
// answers with one byte once it has taken it. A lock that no live process holds
// is taken over, whatever it contains.
//
// A message carries its sender's deadline on the machine's monotonic clock
// ("zv-until <ms> <text>"), a little before the sender stops waiting: the app
// drops one it reads too late (it was stopped, say), so a launch that said its
// link was not delivered is never proved wrong. A line without a deadline is
// what the previous version sends, and all it reads: it is taken as before and
// answered with plainAcknowledgement, which tells a sender that the running app
// is of that version and needs the plain line.
//
// What arrives on the socket is outside input: a message is one line of at most
// maxMessage bytes (and its deadline) that must arrive within messageTimeout;
// anything else, and connections beyond maxConnections at a time, are dropped
// unanswered.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maxMessage = 8 * 1024;
    static constexpr int maxConnections = 8;
    static constexpr std::chrono::milliseconds messageTimeout{2000};
    // What the running app sends back once it has taken a message in time.
    static constexpr char acknowledgement = '\x16';
    // Its answer to a line without a deadline (the previous version's to any line).
    static constexpr char plainAcknowledgement = '\x06';
    static inline const QByteArray deadlineTag = QByteArrayLiteral("zv-until ");
    // How much sooner than the sender gives up its message's deadline falls, so
    // the app's answer reaches a sender that still waits.
    static constexpr std::chrono::milliseconds deadlineMargin{200};

    enum class Claim {
        Ours,      // this process is the running app and listens for messages
        Taken,     // another live process is the running app
        Unguarded, // no private folder or lock to be had: run, but unguarded
    };
    enum class HandOver {
        Delivered, // the running app took the message
        TooLong,   // the message was over maxMessage; the fallback was delivered instead
        NoAnswer,  // nobody took it in time
    };

    // folder: where the lock and the socket live; none means the user's private
    // runtime folder, if there is a usable one. timers: time the slow senders.
    explicit SingleInstance(std::optional<QString> folder = std::nullopt,
                            const TimerSource& timers = TimerSource::system(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Dates the messages; the system's clock by default.
    void setClock(const Clock& clock);

    Claim claim();
    // Keeps the lock, once claimed, until the process ends, whatever becomes of
    // this object: the engine and the history still write to the user's files
    // after the app's objects are gone, and no later launch may start on them.
    void holdLockUntilExit();
    // Whether the app that holds the lock has begun to quit.
    bool holderIsClosing() const;
    // Claims, waiting up to `wait` while the app that holds the lock is closing.
    // A holder that is not closing (starting, stopped, stuck) is not waited for.
    Claim claimOnceClosed(std::chrono::milliseconds wait);

    // From a later launch: hands one line to the running app and waits for its
    // answer. A message too long to take is replaced by `fallback`.
    HandOver send(const QString& message, const QString& fallback,
                  std::chrono::milliseconds timeout) const;

    // The line a launch sends: its message and the deadline it waits until.
    static QByteArray datedLine(const QByteArray& message, std::chrono::milliseconds until);
    // What a connection's bytes so far come to, read at `now` on the monotonic
    // clock: the bytes are outside input.
    struct Reading {
        enum class Result {
            Incomplete, // no whole line yet: wait for more
            Refused,    // too long, or a deadline that is not a number: drop unanswered
            Late,       // its deadline has passed: drop unanswered
            Taken,      // `message`, to be answered with `answer`
        };
        Result result = Result::Incomplete;
        QString message;
        char answer = 0;
    };
    static Reading readMessage(const QByteArray& received, std::chrono::milliseconds now);

    QString socketPath() const { return m_folder + QStringLiteral("/zarvona-uz.socket"); }
    QString lockPath() const { return m_folder + QStringLiteral("/zarvona-uz.lock"); }

    // The user's runtime folder when only the user can put files in it; otherwise
    // none, and why.
    static std::optional<QString> privateRuntimeFolder(QString* why);

signals:
    void messageReceived(const QString& message);

private:
    // Once the event loop has ended nobody would answer: later launches must
    // find no one listening rather than a socket that swallows their link.
    void stopListening();
    void accept();
    void read(QLocalSocket* socket);
    void drop(QLocalSocket* socket);
    HandOver deliver(const QByteArray& message, std::chrono::milliseconds timeout) const;

    QString m_folder;
    QString m_unusable; // why there is no folder, when there is none
    std::unique_ptr<InstanceLock> m_lock;
    QLocalServer* m_server = nullptr;
    struct Pending {
        QByteArray received;
        std::shared_ptr<OneShotTimer> deadline; // slow senders lose their place
    };
    // What each open connection has sent so far.
    QHash<QLocalSocket*, Pending> m_pending;
    const TimerSource& m_timers;
    const Clock* m_clock = &Clock::system();
};

} // namespace zv
