/*
 * Checks the user agent text and the Mac model name that goes into it. Both functions under test
 * take their source as an argument, a callable or a DeviceInfo, so the tests can feed them fixed
 * answers; just the last test asks the real machine. The finished text is cached for the whole
 * process, so init empties the cache before each test and data row, or a later test would get an
 * earlier device's text.
 */
#include "test_environment.h"

#include "config/deployment.h"
#include "platform/device_info.h"
#include "platform/user_agent.h"

#include <QSysInfo>

#include <cstring>

using namespace zv;

namespace {

// Gives fixed answers and counts the questions for the model, which tells a text that was built
// from one that came out of the cache.
class FakeDevice final : public DeviceInfo {
public:
    FakeDevice(QString model, QString release)
        : m_model(std::move(model))
        , m_release(std::move(release))
    {
    }
    QString modelIdentifier() const override
    {
        ++queries;
        return m_model;
    }
    QString osRelease() const override { return m_release; }

    // Mutable because modelIdentifier() is const and the tests hold const devices.
    mutable int queries = 0;

private:
    QString m_model;
    QString m_release;
};

} // namespace

class TestUserAgent : public QObject {
    Q_OBJECT

private slots:
    void init() { testing::resetUserAgentCache(); }

    // What macOS's sysctl "hw.model" may answer, and the model identifier made of it.
    void modelFromSysctl_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<int>("length"); // what the call reports it wrote
        QTest::addColumn<QString>("model");
        // Asked from the running machine, so the fallback rows hold on each architecture.
        const QString fallback = QSysInfo::currentCpuArchitecture();
        // The length is passed because a plain C string would end before the zero: 14 characters
        // and the zero make 15.
        QTest::newRow("as macOS answers")
            << true << QByteArray("MacBookPro18,3\0", 15) << 15 << QStringLiteral("MacBookPro18,3");
        QTest::newRow("without the ending zero")
            << true << QByteArray("Mac14,2") << 7 << QStringLiteral("Mac14,2");
        QTest::newRow("padded") << true << QByteArray("  Mac14,2 \0", 11) << 11
                                << QStringLiteral("Mac14,2");
        QTest::newRow("failed") << false << QByteArray() << 0 << fallback;
        QTest::newRow("empty") << true << QByteArray("\0", 1) << 1 << fallback;
        // Reports 100000 bytes although 7 were written. Reading by that length would run past the
        // buffer, so the answer counts as a failure.
        QTest::newRow("a length beyond the buffer")
            << true << QByteArray("Mac14,2") << 100000 << fallback;
    }

    void modelFromSysctl()
    {
        QFETCH(bool, succeeds);
        QFETCH(QByteArray, written);
        QFETCH(int, length);
        QFETCH(QString, model);
        // Behaves like sysctl: *size holds the room in the buffer on entry and the reported length
        // on return.
        const QString found = DeviceInfo::modelFromSysctl([&](char* buffer, size_t* size) {
            if (size_t(written.size()) > *size)
                return false;
            std::memcpy(buffer, written.constData(), size_t(written.size()));
            *size = size_t(length);
            return succeeds;
        });
        QCOMPARE(found, model);
    }

    void exactText_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("release");
        QTest::newRow("plain") << QStringLiteral("MacBookPro18,3") << QStringLiteral("14.2.1");
        // Unlike modelFromSysctl, the builder does not trim what the device says.
        QTest::newRow("spaces and parentheses kept")
            << QStringLiteral(" Mac (Studio) ") << QStringLiteral("15.0 (beta) ");
    }

    void exactText()
    {
        QFETCH(QString, model);
        QFETCH(QString, release);
        const FakeDevice device(model, release);
        const QString text = buildUserAgent(device);
        // For the first row: "MacBookPro18,3; macOS 14.2.1; ZVBrowser/1.0.0 Token/" and then the
        // deployment's token.
        QCOMPARE(text, model + QStringLiteral("; macOS ") + release
                           + QStringLiteral("; ZVBrowser/1.0.0 Token/") + deployment().accessToken);
        QCOMPARE(text.count(QStringLiteral("; ")), 2);
        QCOMPARE(cachedUserAgent(), text);
    }

    void builtOnceAndShared()
    {
        QVERIFY(cachedUserAgent().isEmpty());
        const FakeDevice device(QStringLiteral("Mac14,2"), QStringLiteral("13.6"));
        const QString first = buildUserAgent(device);
        const FakeDevice other(QStringLiteral("Other"), QStringLiteral("1"));
        const QString second = buildUserAgent(other);
        // The second call never asks its device; the cached text wins even though the device
        // differs.
        QCOMPARE(device.queries, 1);
        QCOMPARE(other.queries, 0);
        // Equal data pointers mean that both strings share one buffer, not just equal text.
        QCOMPARE(second.constData(), first.constData());
    }

    void systemDeviceGivesAModel()
    {
        const QString text = buildUserAgent();
        // A text that starts with "; " would have an empty model.
        QVERIFY(!text.startsWith(QStringLiteral("; ")));
        QVERIFY(text.endsWith(QStringLiteral(" Token/") + deployment().accessToken));
    }
};

ZV_TEST_MAIN(TestUserAgent, QCoreApplication)
#include "tst_user_agent.moc"
