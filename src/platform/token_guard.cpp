/*
 * Decides which requests and pages see the user agent with the token. The interceptor checks each
 * request's address and overrides the header on a match, leaving other requests as they are. The
 * script covers what page code reads from navigator, and makes its own host check inside the page.
 */
#include "platform/token_guard.h"

#include "utils/navigation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineScript>

namespace zv {

TokenGuard::TokenGuard(const QString& userAgent, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , m_userAgent(userAgent.toUtf8())
{
}

bool TokenGuard::carriesToken(const QUrl& url)
{
    // A WebSocket handshake is an https request to its host.
    QUrl address = url;
    if (address.scheme() == QLatin1String("wss"))
        address.setScheme(QStringLiteral("https"));
    return isAllowedDomain(address.toString(QUrl::FullyEncoded));
}

void TokenGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    // Runs on the UI thread; it reads only constant data.
    if (carriesToken(info.requestUrl()))
        info.setHttpHeader(QByteArrayLiteral("User-Agent"), m_userAgent);
}

QWebEngineScript platformUserAgentScript(const QString& userAgent, const QString& platformDomain)
{
    // The values travel as JSON, so no text of theirs can break out of the script.
    const QByteArray values =
        QJsonDocument(QJsonArray{userAgent, platformDomain}).toJson(QJsonDocument::Compact);
    // The host must be the domain itself or end in a dot and the domain, with at most four labels:
    // for example.com, a.b.example.com passes and a.b.c.example.com does not. The version is
    // whatever follows the first slash.
    const QString source = QStringLiteral(R"JS((() => {
  const [agent, domain] = %1;
  const host = location.hostname;
  const onPlatform = location.protocol === 'https:' && (location.port === '' || location.port === '443')
      && (host === domain || host.endsWith('.' + domain)) && host.split('.').length <= 4;
  if (!onPlatform)
    return;
  const version = agent.substring(agent.indexOf('/') + 1);
  Object.defineProperty(Navigator.prototype, 'userAgent', {get: () => agent, configurable: true});
  Object.defineProperty(Navigator.prototype, 'appVersion', {get: () => version, configurable: true});
})();)JS")
                               .arg(QString::fromUtf8(values));
    QWebEngineScript script;
    script.setName(QStringLiteral("zarvona-user-agent"));
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // Page scripts run in this world; an override made in an isolated one would be invisible to
    // them.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

} // namespace zv
