#include "engine_environment.h"

#include "platform/desktop_notifications.h"
#include "platform/user_agent.h"
#include "platform/web_profile.h"

#include <QTcpServer>

namespace zv::test {

namespace {
EngineEnvironment* active = nullptr;
}

EngineEnvironment::EngineEnvironment()
{
    m_certificates =
        std::make_unique<TestCertificates>(home() + QStringLiteral("/certificates"), hostNames);
    m_certificates->trustIn(home());
    m_untrustedCertificates = std::make_unique<TestCertificates>(
        home() + QStringLiteral("/untrusted"), QStringList{untrustedHost},
        QStringLiteral("Untrusted Test CA"));
    // The engine refuses to start its sandbox as root.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    active = this;
}

EngineEnvironment::~EngineEnvironment()
{
    // The profile goes while current() still answers.
    m_profile.reset();
    active = nullptr;
}

void EngineEnvironment::start(std::unique_ptr<DesktopNotifications> notifications)
{
    m_platform = std::make_unique<HttpsPlatform>(*m_certificates);
    m_untrusted = std::make_unique<HttpsPlatform>(*m_untrustedCertificates);
    m_silent = std::make_unique<HttpsPlatform>(*m_certificates);
    if (!m_platform->listen() || !m_untrusted->listen() || !m_silent->listen())
        qFatal("the test platform cannot listen");
    // A port nobody listens on, for now.
    QTcpServer reserve;
    if (!reserve.listen(QHostAddress::LocalHost))
        qFatal("no free port");
    m_refusedPort = reserve.serverPort();
    reserve.close();
    m_closing = std::make_unique<ClosingServer>();
    // The first matching rule wins.
    appendEngineFlags(QStringLiteral("--host-resolver-rules=\"MAP %1 127.0.0.1:%2,"
                                     "MAP %3 127.0.0.1:%4,MAP %5 127.0.0.1:%6,"
                                     "MAP %7 127.0.0.1:%8,MAP * 127.0.0.1:%9\"")
                          .arg(untrustedHost)
                          .arg(m_untrusted->port())
                          .arg(refusedHost)
                          .arg(m_refusedPort)
                          .arg(closingHost)
                          .arg(m_closing->port())
                          .arg(silentHost)
                          .arg(m_silent->port())
                          .arg(m_platform->port()));
    buildUserAgent();
    m_profile =
        std::make_unique<WebProfile>(cachedUserAgent(), QString(), std::move(notifications));
}

HttpsPlatform& EngineEnvironment::startRefusedHost()
{
    // A second call gives the server already running, since its port can be taken only once.
    if (!m_refused) {
        m_refused = std::make_unique<HttpsPlatform>(*m_certificates);
        if (!m_refused->listen(m_refusedPort))
            qFatal("cannot take the refused host's port");
    }
    return *m_refused;
}

EngineEnvironment& EngineEnvironment::current()
{
    // Valid only while an EngineEnvironment lives: before and after that, active is null.
    return *active;
}

} // namespace zv::test
