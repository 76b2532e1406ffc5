/*
 * Accepts connections on a loopback port, counts them, and aborts each once its first bytes
 * arrive. Listening, the handlers and the server's deletion run on m_thread, so the constructor
 * and destructor hand that work over with blocking calls.
 */
#include "closing_server.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace zv::test {

ClosingServer::ClosingServer()
    : m_server(new QTcpServer)
{
    QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            ++m_connections;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->abort();
                socket->deleteLater();
            });
        }
    });
    m_server->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        m_server,
        [this] {
            if (m_server->listen(QHostAddress::LocalHost))
                m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    if (m_port == 0)
        qFatal("the closing server cannot listen");
}

ClosingServer::~ClosingServer()
{
    // Comes before quit(), because the blocking call returns only if the thread's event loop still
    // runs it.
    QMetaObject::invokeMethod(
        m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

} // namespace zv::test
