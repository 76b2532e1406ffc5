#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QThread>

#include <functional>

class QSslServer;
class QSslSocket;

namespace zv::test {

class TestCertificates;

struct PlatformRequest {
    QString host; // without the port
    QString method;
    QString path; // with the query
    QByteArray userAgent;
    QByteArray cookie;
    QByteArray contentType;
    QByteArray cacheControl;
    QByteArray body;
};

struct PlatformResponse {
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray cacheControl = "no-store";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Sends the first half of the body at once and the rest after this delay,
    // so the page stays loading for a while.
    int delayMs = 0;
    // Sends nothing at all for this long: a page the engine waits for.
    int holdMs = 0;
    // Closes the connection without a byte of answer: an empty response.
    bool closesUnanswered = false;

    static PlatformResponse html(const QByteArray& body, int status = 200);
    // A one-pixel GIF.
    static PlatformResponse pixel();
};

// Runs on the server's own thread.
using PlatformHandler = std::function<PlatformResponse(const PlatformRequest&)>;

// A small HTTPS server on loopback that plays every host of the platform (and any
// other host mapped to it). It logs each request it answers, so a test can tell
// what the engine fetched and what it never asked for.
//
// It serves from a thread of its own: the UI thread is also the engine's browser
// thread, and a server sharing it would be starved whenever the engine (or a busy
// machine) holds it, until handshakes time out and pages silently never load.
class HttpsPlatform : public QObject {
    Q_OBJECT
public:
    explicit HttpsPlatform(const TestCertificates& certificates, QObject* parent = nullptr);
    ~HttpsPlatform() override;

    bool listen(quint16 port = 0);
    quint16 port() const;

    // Exact host ("*" for any) and exact path without the query. Handlers run on
    // the server's thread.
    void route(const QString& host, const QString& path, PlatformHandler handler);
    void setFallback(PlatformHandler handler);

    QList<PlatformRequest> requests() const;
    QList<PlatformRequest> requestsTo(const QString& host) const;
    int countOf(const QString& host, const QString& path) const;
    void clearRequests();
    // TLS connections opened, handshake or not: a host that was never contacted
    // leaves no connection either.
    int connectionCount() const;
    // While silent, each new connection is taken and held with nothing said, not
    // even the server's part of the TLS handshake (the engine gives up on it with
    // "timed out"); connections already open go on.
    void setSilent(bool silent);

    // The engine flag that sends every host name to this server.
    QString hostResolverRule() const;

private:
    // On the server's thread.
    void serve(QSslSocket* socket);
    void answer(QSslSocket* socket, const PlatformRequest& request);
    PlatformHandler handlerFor(const QString& host, const QString& path) const;

    QThread m_thread;
    QSslServer* m_server; // lives on m_thread
    quint16 m_port = 0;
    mutable QMutex m_mutex; // guards everything below
    QHash<QString, PlatformHandler> m_routes;
    PlatformHandler m_fallback;
    QList<PlatformRequest> m_requests;
    int m_connections = 0;
};

// Adds flags to QTWEBENGINE_CHROMIUM_FLAGS, keeping what the environment set.
void appendEngineFlags(const QString& flags);

} // namespace zv::test
