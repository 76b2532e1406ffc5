#pragma once

#include <QHash>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace zv {

// One running app per user. The first launch holds a lock file and listens on a
// local socket in the user's private runtime folder; a later launch finds the
// lock taken and hands its message (one line of text) to the running app. A lock
// or socket left behind by a process that died is taken over.
//
// What arrives on the socket is outside input: a message is one line of at most
// maxMessage bytes that must arrive within messageTimeout; anything else, and
// connections beyond maxConnections at a time, are dropped.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maxMessage = 8 * 1024;
    static constexpr int maxConnections = 8;
    static constexpr std::chrono::milliseconds messageTimeout{2000};

    // folder: where the lock and the socket live; empty means the user's runtime folder.
    explicit SingleInstance(const QString& folder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the running app and listens for messages.
    bool claim();
    // From a later launch: hands one line to the running app; true once delivered.
    bool send(const QString& message, std::chrono::milliseconds timeout) const;

    QString socketPath() const { return m_folder + QStringLiteral("/zarvona-uz.socket"); }

signals:
    void messageReceived(const QString& message);

private:
    void accept();
    void read(QLocalSocket* socket);
    void drop(QLocalSocket* socket);

    QString m_folder;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
    // Bytes received so far from each open connection.
    QHash<QLocalSocket*, QByteArray> m_pending;
};

} // namespace zv
