/*
 * Checks which cookies outlive the app by running its web side twice in real, separate processes.
 * The test binary starts itself again as the child: main chooses the role by an environment
 * variable, and the child opens one address in a tab and tells the outcome through its exit code.
 * The parent meanwhile serves the pages and records the requests. The first child is given its
 * cookies by /login, the second asks for /account, so the second one's cookie header shows what
 * was kept on disk between them.
 */
#include "engine_environment.h"

#include "models/browser_model.h"
#include "platform/user_agent.h"
#include "platform/web_profile.h"
#include "views/web/web_page.h"
#include "views/web/web_view_tab.h"

#include <QProcess>

using namespace zv;
using namespace zv::test;

namespace {

// Set only in the child's environment, by runApp. Its presence turns main into runChild; its value
// is the address to open.
const char* childUrlVariable = "ZV_PERSISTENCE_CHILD_URL";

// One run of the app's web side: open the address in a tab, wait for the page,
// and end as the app does when its window closes.
int runChild(int argc, char* argv[])
{
    pointHomeAt(qEnvironmentVariable("HOME"));
    QApplication app(argc, argv);
    nameApplication();
    buildUserAgent();
    // Stays 1 when no load end arrives in time, which keeps a hang (1) apart from a load that
    // ended unanswered (2).
    int status = 1;
    {
        // The inner scope ends the tab, then the model, then the profile, all while the
        // application object still exists.
        WebProfile profile(cachedUserAgent());
        BrowserModel browser;
        WebViewModel* model = browser.addTab(qEnvironmentVariable(childUrlVariable));
        WebViewTab tab(*model, profile);
        tab.show();
        QObject::connect(tab.page(), &WebPage::loadEnded, &app, [&](const QUrl&, bool answered) {
            status = answered ? 0 : 2;
            // Give the engine a moment to hand the cookie to its store.
            QTimer::singleShot(500, &app, &QCoreApplication::quit);
        });
        // Well below the 60 s the parent waits, so a stuck load ends here with status 1.
        QTimer::singleShot(20000, &app, &QCoreApplication::quit);
        QApplication::exec();
    }
    return status;
}

} // namespace

class TestWebPersistence : public QObject {
    Q_OBJECT

private:
    HttpsPlatform& server() { return EngineEnvironment::current().platform(); }

    int runApp(const QString& url)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The rest of the environment is inherited, HOME included, which runChild reads.
        env.insert(QString::fromLatin1(childUrlVariable), url);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        // The parent's event loop serves the platform meanwhile.
        if (!QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 60000))
            return -1;
        // A crashed child has no usable exit code, so it becomes -1, like one that runs past the
        // time limit.
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    }

private slots:
    void initTestCase()
    {
        server().route(QStringLiteral("*"), QStringLiteral("/login"), [](const PlatformRequest&) {
            PlatformResponse response = PlatformResponse::html("<title>Kirish</title>");
            // A session cookie (no expiry) ends with the app; the other is kept.
            response.headers << qMakePair(QByteArray("Set-Cookie"),
                                          QByteArray("session=ok42; Path=/; Secure; HttpOnly"))
                             << qMakePair(
                                    QByteArray("Set-Cookie"),
                                    QByteArray("remember=yes; Path=/; Secure; Max-Age=86400"));
            return response;
        });
        server().route(QStringLiteral("*"), QStringLiteral("/account"), [](const PlatformRequest&) {
            return PlatformResponse::html("<title>Hisob</title>");
        });
    }

    void onlyCookiesWithAnExpirySurviveARestart()
    {
        QCOMPARE(runApp(QStringLiteral("https://zarvona.test/login")), 0);
        QCOMPARE(runApp(QStringLiteral("https://zarvona.test/account")), 0);
        const QList<PlatformRequest> account = [&] {
            QList<PlatformRequest> found;
            for (const PlatformRequest& r : server().requests())
                if (r.path == QLatin1String("/account"))
                    found << r;
            return found;
        }();
        // A failed QCOMPARE returns from the test, so at(0) below is reached only with exactly one
        // request in the list.
        QCOMPARE(account.size(), 1);
        QVERIFY2(account.at(0).cookie.contains("remember=yes"), account.at(0).cookie.constData());
        QVERIFY2(!account.at(0).cookie.contains("session="), account.at(0).cookie.constData());
    }
};

int main(int argc, char* argv[])
{
    // Decided before anything is built: the child never creates an EngineEnvironment of its own.
    if (qEnvironmentVariableIsSet(childUrlVariable))
        return runChild(argc, argv);
    EngineEnvironment environment;
    QApplication app(argc, argv);
    nameApplication();
    environment.start();
    TestWebPersistence test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_persistence.moc"
