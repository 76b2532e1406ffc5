/*
 * Checks that registerServices() goes through its list in order and that a registration that
 * throws is logged with its name and reason without stopping those after it.
 */
#include "test_environment.h"

#include "app/service_registry.h"

#include <stdexcept>

using namespace zv;

class TestServiceRegistry : public QObject {
    Q_OBJECT

private slots:
    void aFailureIsLoggedAndTheRestStillRun()
    {
        QStringList ran;
        const QList<ServiceRegistration> services{
            {QStringLiteral("first"), [&] { ran << QStringLiteral("first"); }},
            {QStringLiteral("broken"), [] { throw std::runtime_error("no driver"); }},
            {QStringLiteral("nothing to do"), {}},
            {QStringLiteral("last"), [&] { ran << QStringLiteral("last"); }},
        };
        // The expectation has to be set before the call, and the test fails if the message does
        // not come.
        QTest::ignoreMessage(QtWarningMsg, "Service registration failed: broken: no driver");
        // Only the one that threw is counted; an entry with an empty function is passed over
        // without failing.
        QCOMPARE(registerServices(services), 1);
        QCOMPARE(ran, (QStringList{QStringLiteral("first"), QStringLiteral("last")}));
    }
};

ZV_TEST_MAIN(TestServiceRegistry, QCoreApplication)
#include "tst_service_registry.moc"
