#include "platform/portal_appearance.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace zv {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString group = QStringLiteral("org.freedesktop.appearance");
const QString key = QStringLiteral("color-scheme");
constexpr uint prefersDark = 1;
constexpr uint prefersLight = 2;
// As SLOT() would spell it. The slot takes the whole message: QtDBus does not
// hand a variant argument to a slot on this Qt.
const char* const settingChangedSlot = "1onSettingChanged(QDBusMessage)";

// Read() wraps the value in one more variant than the signal does.
QVariant unwrap(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

PortalAppearance::PortalAppearance(bool fallbackIsDark, QDBusConnection bus, QObject* parent)
    : SystemAppearance(parent)
    , m_fallbackIsDark(fallbackIsDark)
{
    if (!bus.isConnected())
        return;
    bus.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                settingChangedSlot);
    // Asked without waiting: the answer comes back to the event loop.
    QDBusMessage read =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Read"));
    read << group << key;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *call;
                if (!reply.isError())
                    take(reply.value().variant());
            });
}

bool PortalAppearance::isDark() const
{
    if (m_scheme == prefersDark)
        return true;
    if (m_scheme == prefersLight)
        return false;
    return m_fallbackIsDark;
}

void PortalAppearance::onSettingChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() == 3 && arguments.at(0).toString() == group
        && arguments.at(1).toString() == key)
        take(arguments.at(2));
}

void PortalAppearance::take(const QVariant& value)
{
    bool ok = false;
    const uint scheme = unwrap(value).toUInt(&ok);
    if (!ok)
        return;
    const bool wasDark = isDark();
    m_scheme = scheme;
    if (isDark() != wasDark)
        emit changed();
}

} // namespace zv
