#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

class QWebEngineScript;

namespace zv {

// Gives every request to a platform address the whole user agent, token
// included, whatever its kind (page, frame, subresource, worker); the profile's
// own agent, which every other request carries, has no token. A page load's
// redirect is put to the navigation policy before the engine follows it, so it
// never takes the token off the platform. A subresource's redirect is followed
// before the interceptor hears of it, with the first request's headers: a
// platform subresource the platform redirects to a foreign host carries the
// token there. A WebSocket handshake is asked about too, but Qt WebEngine 6.4
// drops the agent set for it: it goes with the profile's.
class TokenGuard final : public QWebEngineUrlRequestInterceptor {
public:
    TokenGuard(const QString& userAgent, QObject* parent);

    static bool carriesToken(const QUrl& url);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    const QByteArray m_userAgent;
};

// Runs first in every document: on a platform page, navigator.userAgent (and
// appVersion, which the engine derives from it) give the whole text, as they did
// before the token left the profile's own agent.
QWebEngineScript platformUserAgentScript(const QString& userAgent, const QString& platformDomain);

} // namespace zv
