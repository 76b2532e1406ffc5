#pragma once

#include <QThread>

#include <atomic>

class QTcpServer;

namespace zv::test {

// A server on loopback that closes every connection as soon as the client has
// spoken (the first bytes of its TLS handshake): a handshake the server ends.
// It serves from a thread of its own, like the test platform.
class ClosingServer {
public:
    ClosingServer();
    ~ClosingServer();
    ClosingServer(const ClosingServer&) = delete;
    ClosingServer& operator=(const ClosingServer&) = delete;

    quint16 port() const { return m_port; }
    int connections() const { return m_connections; }

private:
    QThread m_thread;
    QTcpServer* m_server; // lives on m_thread
    quint16 m_port = 0;
    std::atomic<int> m_connections{0};
};

} // namespace zv::test
