#include "platform/single_instance.h"

#include "utils/log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace zv {

namespace {

QString runtimeFolder()
{
    // Private to the user (0700), per the XDG base directory rules.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent)
    , m_folder(folder.isEmpty() ? runtimeFolder() : folder)
    , m_lock(m_folder + QStringLiteral("/zarvona-uz.lock"))
{
    // A lock whose process is gone counts as stale at once; a live one never does.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    // Connections go first: their sockets refer to the hash below.
    for (QLocalSocket* socket : m_pending.keys())
        socket->disconnect(this);
    delete m_server;
}

bool SingleInstance::claim()
{
    QDir().mkpath(m_folder);
    if (!m_lock.tryLock(0))
        return false;
    // The lock is ours, so a socket file still there was left by a process that died.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(maxConnections);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    if (!m_server->listen(socketPath()))
        qCWarning(lcApp).noquote()
            << QStringLiteral("SingleInstance.claim xatolik: ") + m_server->errorString();
    return true;
}

bool SingleInstance::send(const QString& message, std::chrono::milliseconds timeout) const
{
    const QByteArray line = message.toUtf8() + '\n';
    if (line.size() > maxMessage)
        return false;
    // The running app may still be starting: try until the time is up.
    const QDeadlineTimer deadline(timeout);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
            socket.write(line);
            const bool written = socket.waitForBytesWritten(int(deadline.remainingTime()));
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(100);
            return written;
        }
        QThread::msleep(20);
    }
    return false;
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
        m_pending.insert(socket, {});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
        // Slow senders lose their place.
        QTimer::singleShot(messageTimeout, socket, [this, socket] { drop(socket); });
        read(socket);
    }
}

void SingleInstance::read(QLocalSocket* socket)
{
    auto pending = m_pending.find(socket);
    if (pending == m_pending.end())
        return;
    pending->append(socket->read(maxMessage + 1 - pending->size()));
    const qsizetype end = pending->indexOf('\n');
    if (end < 0) {
        if (pending->size() > maxMessage)
            drop(socket);
        return;
    }
    const QString message = QString::fromUtf8(pending->left(end));
    drop(socket);
    emit messageReceived(message);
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
