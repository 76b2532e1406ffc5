#include "https_platform.h"

#include "test_certificates.h"

#include <QFile>
#include <QPointer>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <functional>
#include <stdexcept>

namespace zv::test {

namespace {

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Throws when the file cannot be opened, so a missing certificate stops the setup with its path
// instead of showing up later as failed handshakes.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// A TLS server that can take connections and say nothing on them.
class SilenceableServer final : public QSslServer {
public:
    explicit SilenceableServer(std::function<void()> held)
        : m_held(std::move(held))
    {
    }

    std::atomic<bool> silent{false};

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (!silent) {
            QSslServer::incomingConnection(descriptor);
            return;
        }
        // Kept until the client gives up, or the server goes.
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        m_held();
    }

private:
    std::function<void()> m_held;
};

} // namespace

PlatformResponse PlatformResponse::html(const QByteArray& body, int status)
{
    PlatformResponse response;
    response.status = status;
    response.body = body;
    return response;
}

PlatformResponse PlatformResponse::pixel()
{
    PlatformResponse response;
    response.contentType = "image/gif";
    response.body =
        QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
    return response;
}

HttpsPlatform::HttpsPlatform(const TestCertificates& certificates, QObject* parent)
    : QObject(parent)
    , m_server(new SilenceableServer([this] {
        const QMutexLocker lock(&m_mutex);
        ++m_connections;
    }))
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(readFile(certificates.certificateFile())));
    config.setPrivateKey(QSslKey(readFile(certificates.keyFile()), QSsl::Ec));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server->setSslConfiguration(config);
    // Longer than any test waits: a slow handshake is the machine's, not a fault
    // the engine should see.
    m_server->setHandshakeTimeout(10 * 60 * 1000);
    // The server's signals reach it on its own thread (this object lives on the caller's).
    connect(m_server, &QSslServer::startedEncryptionHandshake, m_server, [this] {
        const QMutexLocker lock(&m_mutex);
        ++m_connections;
    });
    connect(m_server, &QTcpServer::pendingConnectionAvailable, m_server, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection())
            serve(static_cast<QSslSocket*>(socket));
    });
    m_fallback = [](const PlatformRequest&) {
        return PlatformResponse::html("<title>Topilmadi</title><p>Sahifa topilmadi.</p>", 404);
    };
    m_thread.setObjectName(QStringLiteral("HttpsPlatform"));
    m_server->moveToThread(&m_thread);
    m_thread.start();
}

HttpsPlatform::~HttpsPlatform()
{
    // The server and its sockets go on their own thread, before it ends.
    QMetaObject::invokeMethod(
        m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    // A QThread must not be destroyed while it runs, and m_thread is a member that goes right
    // after this body.
    m_thread.wait();
}

bool HttpsPlatform::listen(quint16 port)
{
    // The call blocks until the lambda has run, so its references stay valid and m_port is set on
    // return. Calling this from m_thread would deadlock. Port 0 lets the system choose, and
    // serverPort tells which one it took.
    bool listening = false;
    QMetaObject::invokeMethod(
        m_server,
        [&] {
            listening = m_server->listen(QHostAddress::LocalHost, port);
            m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    return listening;
}

quint16 HttpsPlatform::port() const
{
    return m_port;
}

void HttpsPlatform::route(const QString& host, const QString& path, PlatformHandler handler)
{
    const QMutexLocker lock(&m_mutex);
    // The key looks like "shop.test|/login"; adding the same pair again replaces the earlier
    // handler.
    m_routes.insert(host + u'|' + path, std::move(handler));
}

void HttpsPlatform::setFallback(PlatformHandler handler)
{
    const QMutexLocker lock(&m_mutex);
    m_fallback = std::move(handler);
}

// Tries the exact host, then "*", then the fallback. It returns a copy, so the handler runs with
// the mutex released and may itself call route or requests, which lock it again.
PlatformHandler HttpsPlatform::handlerFor(const QString& host, const QString& path) const
{
    const QMutexLocker lock(&m_mutex);
    PlatformHandler handler = m_routes.value(host + u'|' + path);
    if (!handler)
        handler = m_routes.value(QStringLiteral("*|") + path);
    return handler ? handler : m_fallback;
}

QList<PlatformRequest> HttpsPlatform::requests() const
{
    const QMutexLocker lock(&m_mutex);
    return m_requests;
}

QList<PlatformRequest> HttpsPlatform::requestsTo(const QString& host) const
{
    QList<PlatformRequest> matching;
    for (const PlatformRequest& request : requests()) {
        if (request.host == host)
            matching << request;
    }
    return matching;
}

int HttpsPlatform::countOf(const QString& host, const QString& path) const
{
    int count = 0;
    // The query is left out of the comparison: a request for /list?page=2 counts towards /list.
    for (const PlatformRequest& request : requests())
        count += (request.host == host && QUrl(request.path).path() == path) ? 1 : 0;
    return count;
}

void HttpsPlatform::clearRequests()
{
    const QMutexLocker lock(&m_mutex);
    m_requests.clear();
    // A connection that is already open is not counted again, though its request is still logged
    // if it arrives after this.
    m_connections = 0;
}

int HttpsPlatform::connectionCount() const
{
    const QMutexLocker lock(&m_mutex);
    return m_connections;
}

void HttpsPlatform::setSilent(bool silent)
{
    static_cast<SilenceableServer*>(m_server)->silent = silent;
}

QString HttpsPlatform::hostResolverRule() const
{
    return QStringLiteral("--host-resolver-rules=\"MAP * 127.0.0.1:%1\"").arg(port());
}

void HttpsPlatform::serve(QSslSocket* socket)
{
    // A request may arrive in pieces over several readyRead signals, so the bytes read so far live
    // as long as the socket.
    auto* buffer = new QByteArray;
    connect(socket, &QObject::destroyed, socket, [buffer] { delete buffer; });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    const auto readRequest = [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        // The headers are not complete yet; the next readyRead tries again.
        if (end < 0)
            return;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed removes.
        // value() gives an empty string for a missing part, so a malformed request line yields an
        // empty method or path.
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        PlatformRequest request;
        qsizetype length = 0;
        request.method = QString::fromLatin1(first.value(0));
        request.path = QString::fromLatin1(first.value(1));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "host")
                request.host = QString::fromLatin1(value.split(':').value(0));
            else if (name == "user-agent")
                request.userAgent = value;
            else if (name == "cookie")
                request.cookie = value;
            else if (name == "content-type")
                request.contentType = value;
            else if (name == "cache-control")
                request.cacheControl = value;
            else if (name == "content-length")
                length = value.toLongLong();
        }
        // The whole body first.
        if (buffer->size() < end + 4 + length)
            return;
        // Skips the 4 bytes that end the headers: with end at 120 and a length of 10, the body is
        // bytes 124 to 133, so 134 bytes must have arrived.
        request.body = buffer->mid(end + 4, length);
        // Emptied so that a later readyRead does not answer the same request twice.
        buffer->clear();
        {
            const QMutexLocker lock(&m_mutex);
            m_requests << request;
        }
        // The request is logged first, so a client that has its reply is already in the log. The
        // lock is released by now because handlerFor takes the same mutex.
        answer(socket, request);
    };
    connect(socket, &QSslSocket::readyRead, socket, readRequest);
    // The request may have come with the end of the handshake, before the socket
    // was handed over: its readyRead is then gone.
    if (socket->bytesAvailable() > 0)
        readRequest();
}

void HttpsPlatform::answer(QSslSocket* socket, const PlatformRequest& request)
{
    const PlatformResponse response = handlerFor(request.host, QUrl(request.path).path())(request);
    if (response.closesUnanswered) {
        socket->disconnectFromHost();
        return;
    }

    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                      + reason(response.status) + "\r\nContent-Type: " + response.contentType
                      + "\r\nContent-Length: " + QByteArray::number(response.body.size())
                      + "\r\nCache-Control: " + response.cacheControl + "\r\nConnection: close\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";

    const auto finish = [socket](const QByteArray& rest) {
        socket->write(rest);
        socket->disconnectFromHost();
    };
    if (response.holdMs > 0) {
        QTimer::singleShot(response.holdMs, socket,
                           [finish, all = head + response.body] { finish(all); });
        return;
    }
    if (response.delayMs <= 0) {
        socket->write(head);
        finish(response.body);
        return;
    }
    const qsizetype half = response.body.size() / 2;
    socket->write(head + response.body.left(half));
    QTimer::singleShot(response.delayMs, socket,
                       [finish, rest = response.body.mid(half)] { finish(rest); });
}

// Must run before the engine starts, since it reads the variable then. Flags are separated by a
// space: "--a" followed by "--b" gives "--a --b".
void appendEngineFlags(const QString& flags)
{
    QByteArray current = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!current.isEmpty())
        current += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", current + flags.toUtf8());
}

} // namespace zv::test
