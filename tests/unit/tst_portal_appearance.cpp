/*
 * Checks that PortalAppearance follows the desktop's colour scheme over D-Bus and falls back to a
 * given default without an answer. The test starts a private dbus-daemon and opens separate
 * connections to it, so questions, answers and signals cross a real bus. On one side a fake portal
 * answers Read() and announces changes; on the other the tested object turns them into isDark()
 * and changed().
 */
#include "settle.h"
#include "test_environment.h"

#include "platform/portal_appearance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>

using namespace zv;

namespace {

// The part of the desktop portal that the app asks: one setting, changed at will.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 0;

    void change(uint to)
    {
        scheme = to;
        // The signal carries the number in a single variant, unlike the reply of Read(), which
        // nests one variant in another. The receiver has to unwrap both forms.
        emit SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                            QStringLiteral("color-scheme"), QDBusVariant(to));
    }

public slots:
    QDBusVariant Read(const QString& group, const QString& key)
    {
        if (group == QLatin1String("org.freedesktop.appearance")
            && key == QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
        // Any other setting is answered with an empty string, not with a D-Bus error.
        return QDBusVariant(QString());
    }

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

} // namespace

class TestPortalAppearance : public QObject {
    Q_OBJECT

private:
    QProcess m_bus;
    QString m_address;

private slots:
    // A session bus of the test's own.
    void initTestCase()
    {
        // With --nofork the daemon stays the direct child of this process, so that kill() in
        // cleanupTestCase() ends it. With --print-address=1 it writes its address to standard
        // output, where readLine() picks it up.
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
        QVERIFY(m_bus.waitForStarted());
        QVERIFY(m_bus.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
    }

    void cleanupTestCase()
    {
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void followsThePortalLive()
    {
        QDBusConnection portalSide =
            QDBusConnection::connectToBus(m_address, QStringLiteral("portal"));
        FakePortal portal;
        // The scheme is set before the app side exists, so its very first question is answered
        // with dark, while its fallback is light.
        portal.scheme = 1;
        // The object is registered before the service name is taken, so whoever sees the name on
        // the bus finds the object already there.
        QVERIFY(portalSide.registerObject(
            QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(portalSide.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

        QDBusConnection appSide = QDBusConnection::connectToBus(m_address, QStringLiteral("app"));
        PortalAppearance appearance(false, appSide);
        QSignalSpy changed(&appearance, &SystemAppearance::changed);
        QTRY_VERIFY(appearance.isDark()); // the answer to its question
        QCOMPARE(changed.size(), 1);

        portal.change(2);
        QTRY_VERIFY(!appearance.isDark());
        portal.change(1);
        QTRY_VERIFY(appearance.isDark());
        // No preference: the fallback decides.
        portal.change(0);
        QTRY_VERIFY(!appearance.isDark());
        // Four changes in all: light to dark with the first answer, to light with 2, to dark with
        // 1, and to light with 0, where the fallback is false.
        QCOMPARE(changed.size(), 4);
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    }

    void withoutAPortalTheFallbackStands()
    {
        QDBusConnection appSide =
            QDBusConnection::connectToBus(m_address, QStringLiteral("lonely"));
        PortalAppearance dark(true, appSide);
        // A connection made from an unknown name is not connected. This one covers a missing bus,
        // while the one above covers a bus without a portal.
        PortalAppearance light(false, QDBusConnection(QStringLiteral("not connected")));
        test::settle(std::chrono::milliseconds(300)); // the question goes unanswered
        QVERIFY(dark.isDark());
        QVERIFY(!light.isDark());
        // No scheme was learned, so the darkness reported above comes from the fallback alone.
        QVERIFY(!dark.scheme());
        QDBusConnection::disconnectFromBus(QStringLiteral("lonely"));
    }
};

ZV_TEST_MAIN(TestPortalAppearance, QCoreApplication)
#include "tst_portal_appearance.moc"
