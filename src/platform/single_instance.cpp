#include "platform/single_instance.h"

#include "utils/log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zv {

namespace {
// What the lock file says once its holder has begun to quit.
const QByteArray closingMark = QByteArrayLiteral("closing");
// Room for the deadline before a message's text.
constexpr qsizetype maxDeadline = 32;
constexpr qsizetype maxLine = SingleInstance::maxMessage + maxDeadline;
} // namespace

#ifdef Q_OS_UNIX
// A lock the kernel holds for the process: it goes when the process does, however
// it ends, so nothing a crash leaves in the file can keep the next launch out.
class InstanceLock {
public:
    ~InstanceLock()
    {
        if (m_fd >= 0 && !m_keptUntilExit)
            ::close(m_fd);
    }

    // The descriptor stays open, and the kernel's lock with it, until the process ends.
    void keepUntilExit() { m_keptUntilExit = true; }

    // Written over the process number, which it starts with, so a reader sees one
    // text or the other, never an empty file.
    void markClosing()
    {
        const QByteArray text = QByteArray::number(qint64(::getpid())) + ' ' + closingMark + '\n';
        if (::pwrite(m_fd, text.constData(), size_t(text.size()), 0) < 0) {
            // A later launch then waits only as long as for a stuck app.
        }
    }

    enum class Result { Locked, Held, Failed };

    Result tryLock(const QString& path, QString* why)
    {
        const QByteArray name = QFile::encodeName(path);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            *why = QString::fromLocal8Bit(std::strerror(errno));
            return Result::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return Result::Held;
            *why = QString::fromLocal8Bit(std::strerror(error));
            return Result::Failed;
        }
        m_fd = fd;
        // For people looking at the folder; the kernel's lock is what counts.
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(fd, 0) == 0 && ::write(fd, pid.constData(), size_t(pid.size())) < 0) {
            // Nothing depends on the text.
        }
        return Result::Locked;
    }

private:
    int m_fd = -1;
    bool m_keptUntilExit = false;
};
#else
class InstanceLock {
public:
    enum class Result { Locked, Held, Failed };

    void keepUntilExit() { m_lock.release(); } // never unlocked before the process ends
    void markClosing() {}

    Result tryLock(const QString& path, QString* why)
    {
        m_lock = std::make_unique<QLockFile>(path);
        m_lock->setStaleLockTime(0);
        if (m_lock->tryLock(0))
            return Result::Locked;
        if (m_lock->error() == QLockFile::LockFailedError)
            return Result::Held;
        *why = QStringLiteral("cannot create the lock file");
        return Result::Failed;
    }

private:
    std::unique_ptr<QLockFile> m_lock;
};
#endif

std::optional<QString> SingleInstance::privateRuntimeFolder(QString* why)
{
#ifdef Q_OS_LINUX
    // Qt would fall back to a folder in /tmp; only the session's own will do.
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty()) {
        *why = QStringLiteral("XDG_RUNTIME_DIR is not set");
        return std::nullopt;
    }
#else
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
#endif
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isAbsolute() || !info.isDir()) {
        *why = QStringLiteral("no runtime folder at \"%1\"").arg(folder);
        return std::nullopt;
    }
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || status.st_uid != ::geteuid()
        || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        *why = QStringLiteral("the runtime folder \"%1\" is not private to the user").arg(folder);
        return std::nullopt;
    }
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
        *why = QStringLiteral("the runtime folder \"%1\" is not writable").arg(folder);
        return std::nullopt;
    }
#endif
    return folder;
}

SingleInstance::SingleInstance(std::optional<QString> folder, const TimerSource& timers,
                               QObject* parent)
    : QObject(parent)
    , m_timers(timers)
{
    if (folder)
        m_folder = *folder;
    else if (std::optional<QString> runtime = privateRuntimeFolder(&m_unusable))
        m_folder = *runtime;
}

SingleInstance::~SingleInstance()
{
    stopListening();
}

void SingleInstance::setClock(const Clock& clock)
{
    m_clock = &clock;
}

void SingleInstance::holdLockUntilExit()
{
    if (m_lock)
        m_lock->keepUntilExit();
}

bool SingleInstance::holderIsClosing() const
{
    if (m_folder.isEmpty())
        return false;
    QFile lock(lockPath());
    if (!lock.open(QIODevice::ReadOnly))
        return false;
    return lock.read(64).contains(' ' + closingMark + '\n');
}

SingleInstance::Claim SingleInstance::claimOnceClosed(std::chrono::milliseconds wait)
{
    const QDeadlineTimer deadline(wait);
    for (;;) {
        const Claim claimed = claim();
        if (claimed != Claim::Taken || !holderIsClosing() || deadline.hasExpired())
            return claimed;
        QThread::msleep(20);
    }
}

SingleInstance::Claim SingleInstance::claim()
{
    const auto unguarded = [](const QString& why) {
        qCWarning(lcApp).noquote() << QStringLiteral("SingleInstance.claim xatolik: ") + why
                                          + QStringLiteral("; running without the "
                                                           "single-instance guard");
        return Claim::Unguarded;
    };
    if (m_folder.isEmpty())
        return unguarded(m_unusable);
    if (m_lock)
        return Claim::Ours;

    auto lock = std::make_unique<InstanceLock>();
    QString why;
    switch (lock->tryLock(lockPath(), &why)) {
    case InstanceLock::Result::Held:
        return Claim::Taken;
    case InstanceLock::Result::Failed:
        return unguarded(QStringLiteral("cannot lock \"%1\": %2").arg(lockPath(), why));
    case InstanceLock::Result::Locked:
        break;
    }
    m_lock = std::move(lock);

    // The lock is ours, so a socket file still there was left by a process that died.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(maxConnections);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    if (!m_server->listen(socketPath()))
        qCWarning(lcApp).noquote()
            << QStringLiteral("SingleInstance.claim xatolik: ") + m_server->errorString();
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SingleInstance::stopListening);
    return Claim::Ours;
}

SingleInstance::HandOver SingleInstance::send(const QString& message, const QString& fallback,
                                              std::chrono::milliseconds timeout) const
{
    const QByteArray text = message.toUtf8();
    if (text.size() <= maxMessage)
        return deliver(text, timeout);
    if (deliver(fallback.toUtf8(), timeout) == HandOver::Delivered)
        return HandOver::TooLong;
    return HandOver::NoAnswer;
}

SingleInstance::HandOver SingleInstance::deliver(const QByteArray& message,
                                                 std::chrono::milliseconds timeout) const
{
    if (m_folder.isEmpty())
        return HandOver::NoAnswer;
    const QDeadlineTimer deadline(timeout);
    const auto until = m_clock->monotonic() + timeout - deadlineMargin;
    const QByteArray dated = datedLine(message, until);
    const QByteArray plain = message + '\n';
    // A dated line longer than the previous version takes would go unanswered
    // by it: such a long link goes plain, as before.
    QByteArray line = dated.size() - 1 <= maxMessage ? dated : plain;
    // The running app may still be starting, or busy with a flood of others: try
    // until the time is up. Only its answer counts as delivery.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
            socket.write(line);
            while (socket.bytesAvailable() == 0 && socket.state() == QLocalSocket::ConnectedState
                   && !deadline.hasExpired())
                socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
            const QByteArray answer = socket.read(1);
            if (answer == QByteArray(1, acknowledgement))
                return HandOver::Delivered;
            if (answer == QByteArray(1, plainAcknowledgement)) {
                // The previous version took the dated line for a message it could
                // not open, and dropped it: it opens only the plain one.
                if (line == plain)
                    return HandOver::Delivered;
                line = plain;
                continue;
            }
            socket.abort();
        } else if (holderIsClosing()) {
            return HandOver::NoAnswer; // nobody will listen again
        }
        QThread::msleep(20);
    }
    return HandOver::NoAnswer;
}

void SingleInstance::stopListening()
{
    if (!m_server)
        return;
    // Later launches wait for this process to end rather than give up on it.
    if (m_lock)
        m_lock->markClosing();
    // Connections go first: their sockets refer to the hash below.
    const QList<QLocalSocket*> open = m_pending.keys();
    for (QLocalSocket* socket : open)
        drop(socket);
    m_server->close();
    delete m_server;
    m_server = nullptr;
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (m_pending.size() >= maxConnections) {
            // A flood: drop the newcomers rather than let them queue up.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The timer is dropped with the connection, so the drop waits for the
        // timer's own call to have ended.
        const auto late = [this, socket] {
            QMetaObject::invokeMethod(
                this, [this, socket] { drop(socket); }, Qt::QueuedConnection);
        };
        m_pending.insert(socket, {{}, m_timers.start(messageTimeout, late)});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
        read(socket);
    }
}

QByteArray SingleInstance::datedLine(const QByteArray& message, std::chrono::milliseconds until)
{
    return deadlineTag + QByteArray::number(qint64(until.count())) + ' ' + message + '\n';
}

SingleInstance::Reading SingleInstance::readMessage(const QByteArray& received,
                                                    std::chrono::milliseconds now)
{
    using Result = Reading::Result;
    const qsizetype end = received.indexOf('\n');
    if (end < 0)
        return {received.size() > maxLine ? Result::Refused : Result::Incomplete, {}, 0};
    QByteArray line = received.left(end);
    char answer = plainAcknowledgement;
    if (line.startsWith(deadlineTag)) {
        const qsizetype space = line.indexOf(' ', deadlineTag.size());
        bool valid = false;
        const qint64 until =
            space < 0 ? 0
                      : line.mid(deadlineTag.size(), space - deadlineTag.size()).toLongLong(&valid);
        if (!valid)
            return {Result::Refused, {}, 0};
        // Its sender has told its user that the message was not delivered.
        if (now.count() > until)
            return {Result::Late, {}, 0};
        line.remove(0, space + 1);
        answer = acknowledgement;
    }
    if (line.size() > maxMessage)
        return {Result::Refused, {}, 0};
    return {Result::Taken, QString::fromUtf8(line), answer};
}

void SingleInstance::read(QLocalSocket* socket)
{
    auto pending = m_pending.find(socket);
    if (pending == m_pending.end())
        return;
    QByteArray& received = pending->received;
    received.append(socket->read(maxLine + 1 - received.size()));
    const Reading reading = readMessage(received, m_clock->monotonic());
    switch (reading.result) {
    case Reading::Result::Incomplete:
        return;
    case Reading::Result::Late:
        qCWarning(lcApp).noquote() << QStringLiteral(
            "SingleInstance: a message arrived after its sender stopped waiting; dropped");
        drop(socket);
        return;
    case Reading::Result::Refused:
        drop(socket);
        return;
    case Reading::Result::Taken:
        break;
    }
    m_pending.remove(socket);
    socket->disconnect(this);
    // Taken: the sender may go. It is told so before the message is acted on
    // (opening a tab may outlast its wait), so its answer is judged by the
    // deadline alone and never contradicts what the app does.
    socket->write(QByteArray(1, reading.answer));
    socket->flush();
    socket->disconnectFromServer();
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->state() == QLocalSocket::UnconnectedState)
        socket->deleteLater();
    emit messageReceived(reading.message);
}

void SingleInstance::drop(QLocalSocket* socket)
{
    if (!m_pending.remove(socket))
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

} // namespace zv
