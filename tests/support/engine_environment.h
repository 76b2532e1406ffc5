#pragma once

#include "closing_server.h"
#include "https_platform.h"
#include "test_certificates.h"
#include "test_environment.h"

#include "platform/desktop_notifications.h"

#include <QApplication>

#include <memory>

namespace zv {
class WebProfile;
}

namespace zv::test {

// What a test on the real engine needs: a temporary HOME in which the test CA is
// trusted (and nowhere else), the HTTPS platform on loopback, the engine told to
// reach every host there, and the app's web profile.
class EngineEnvironment {
public:
    static inline const QStringList hostNames{
        QStringLiteral("zarvona.test"), QStringLiteral("*.zarvona.test"),
        QStringLiteral("foreign.example"), QStringLiteral("*.foreign.example")};

    // Before the application object.
    EngineEnvironment();
    ~EngineEnvironment();

    // After the application object, before the first page. notifications: where
    // the profile's pages' notifications go; none: nowhere.
    void start(std::unique_ptr<DesktopNotifications> notifications = nullptr);

    static EngineEnvironment& current();

    // A platform host whose server shows a certificate from a CA nobody trusts.
    static inline const QString untrustedHost = QStringLiteral("untrusted.zarvona.test");
    // A platform host whose port refuses connections until startRefusedHost().
    static inline const QString refusedHost = QStringLiteral("refused.zarvona.test");
    // A platform host whose server closes every TLS handshake.
    static inline const QString closingHost = QStringLiteral("closing.zarvona.test");
    // A platform host with a server of its own, which a test may silence.
    static inline const QString silentHost = QStringLiteral("silent.zarvona.test");

    QString home() const { return m_home.path(); }
    HttpsPlatform& platform() { return *m_platform; }
    HttpsPlatform& untrustedPlatform() { return *m_untrusted; }
    HttpsPlatform& silentPlatform() { return *m_silent; }
    // Starts a server (with the trusted certificate) for the refused host.
    HttpsPlatform& startRefusedHost();
    WebProfile& profile() { return *m_profile; }
    const ClosingServer& closingServer() const { return *m_closing; }

private:
    TemporaryHome m_home;
    std::unique_ptr<TestCertificates> m_certificates;
    std::unique_ptr<TestCertificates> m_untrustedCertificates;
    std::unique_ptr<HttpsPlatform> m_platform;
    std::unique_ptr<HttpsPlatform> m_untrusted;
    std::unique_ptr<HttpsPlatform> m_refused;
    std::unique_ptr<HttpsPlatform> m_silent;
    std::unique_ptr<ClosingServer> m_closing;
    quint16 m_refusedPort = 0;
    std::unique_ptr<WebProfile> m_profile;
};

} // namespace zv::test

#define ZV_ENGINE_TEST_MAIN(TestObject)                                                            \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        zv::test::EngineEnvironment environment;                                                   \
        QApplication app(argc, argv);                                                              \
        zv::nameApplication();                                                                     \
        environment.start();                                                                       \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
