#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

class QWebEngineScript;

namespace zv {

// Keeps the access token on the platform. The profile's own user agent has no
// token; only page loads of the platform (main frame or frame) get the whole
// text. The engine asks the page about a page load's redirect before following
// it, and the navigation policy refuses every foreign one, so the token cannot
// ride on to another host. A subresource's redirect is followed before the app
// hears of it, with the first request's headers, so subresources never carry it.
class TokenGuard final : public QWebEngineUrlRequestInterceptor {
public:
    TokenGuard(const QString& userAgent, QObject* parent);

    static bool carriesToken(QWebEngineUrlRequestInfo::ResourceType type, const QUrl& url);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    const QByteArray m_userAgent;
};

// Runs first in every document: on a platform page, navigator.userAgent (and
// appVersion, which the engine derives from it) give the whole text, as they did
// before the token left the profile's own agent.
QWebEngineScript platformUserAgentScript(const QString& userAgent, const QString& platformDomain);

} // namespace zv
