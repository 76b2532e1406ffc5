#include "platform/freedesktop_notifications.h"

#include "config/app_identity.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QImage>
#include <QWebEngineNotification>

namespace zv {

namespace {

// More than a desktop shows: a page's text is cut here, not by the service.
constexpr qsizetype maxTitleLength = 200;
constexpr qsizetype maxBodyLength = 2000;

const QString defaultAction = QStringLiteral("default");
const QString openLabel = QStringLiteral("Ochish");
// As SLOT() would spell them. The last argument tells who sent the signal.
const char* const actionInvokedSlot = "1onActionInvoked(uint,QString,QDBusMessage)";
const char* const notificationClosedSlot = "1onNotificationClosed(uint,uint,QDBusMessage)";
const char* const nameOwnerChangedSlot =
    "1onNameOwnerChanged(QString,QString,QString,QDBusMessage)";
const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString busPath = QStringLiteral("/org/freedesktop/DBus");
// Larger page icons are scaled down: the whole image travels in the call.
constexpr int largestIcon = 256;

// The "image-data" hint, (iiibiiay): RGBA rows of 8-bit samples.
struct NotificationImage {
    QImage image;
};

QDBusArgument& operator<<(QDBusArgument& argument, const NotificationImage& data)
{
    const QImage image = data.image.convertToFormat(QImage::Format_RGBA8888);
    argument.beginStructure();
    argument << image.width() << image.height() << int(image.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char*>(image.constBits()),
                           qsizetype(image.sizeInBytes()));
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, NotificationImage& data)
{
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    bool alpha = false;
    int bits = 0;
    int channels = 0;
    QByteArray bytes;
    argument.beginStructure();
    argument >> width >> height >> rowBytes >> alpha >> bits >> channels >> bytes;
    argument.endStructure();
    if (width > 0 && height > 0 && bits == 8 && channels == 4 && rowBytes >= width * 4
        && bytes.size() >= qsizetype(rowBytes) * height)
        data.image = QImage(reinterpret_cast<const uchar*>(bytes.constData()), width, height,
                            rowBytes, QImage::Format_RGBA8888)
                         .copy();
    return argument;
}

} // namespace

} // namespace zv

Q_DECLARE_METATYPE(zv::NotificationImage)

namespace zv {

// One notification on the desktop. Without its page object it is no longer
// wanted, and goes once the service has answered the call under way.
struct FreedesktopNotifications::Shown {
    std::unique_ptr<QWebEngineNotification> page;
    QString key;    // what the app knows it by
    uint id = 0;    // the service's, once it answered
    QString sender; // the service's unique name on the bus, from its answer
    bool sending = false;
    bool resend = false;  // the page replaced it while its call was under way
    bool waiting = false; // for the service's capabilities, asked first
    bool shownToPage = false;
};

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, QObject* parent)
    : DesktopNotifications(parent)
    , m_bus(std::move(bus))
{
    qDBusRegisterMetaType<NotificationImage>();
}

FreedesktopNotifications::~FreedesktopNotifications() = default;

void FreedesktopNotifications::show(std::unique_ptr<QWebEngineNotification> notification)
{
    if (!notification)
        return;
    if (!m_bus.isConnected()) {
        logDropped(*notification, QStringLiteral("no session bus"));
        return;
    }
    askCapabilities();
    // Only a tagged notification replaces another: two untagged ones both stay.
    Shown* shown = nullptr;
    if (!notification->tag().isEmpty()) {
        for (const auto& entry : m_shown) {
            if (entry->page && entry->page->matches(notification.get())) {
                shown = entry.get();
                break;
            }
        }
    }
    if (!shown) {
        m_shown.push_back(std::make_unique<Shown>());
        shown = m_shown.back().get();
        shown->key = QString::number(++m_lastKey);
    }
    shown->page = std::move(notification);
    shown->shownToPage = false;
    connect(shown->page.get(), &QWebEngineNotification::closed, this,
            [this, shown] { closedByPage(shown); });
    if (shown->sending)
        shown->resend = true;
    else if (!m_capabilitiesKnown || !m_ownerKnown)
        shown->waiting = true;
    else
        send(*shown);
}

void FreedesktopNotifications::askCapabilities()
{
    if (std::exchange(m_capabilitiesAsked, true))
        return;
    // Listened to from any sender: naming the service would make QtDBus ask the
    // bus for its owner and wait. Each signal's sender is checked instead.
    m_bus.connect(QString(), path, service, QStringLiteral("ActionInvoked"), this,
                  actionInvokedSlot);
    m_bus.connect(QString(), path, service, QStringLiteral("NotificationClosed"), this,
                  notificationClosedSlot);
    askOwner();
    const QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* answer) {
                answer->deleteLater();
                const QDBusPendingReply<QStringList> reply = *answer;
                if (!reply.isError())
                    m_escapeBody = reply.value().contains(QStringLiteral("body-markup"));
                m_capabilitiesKnown = true;
                sendWaiting();
            });
}

void FreedesktopNotifications::askOwner()
{
    m_bus.connect(QString(), busPath, busService, QStringLiteral("NameOwnerChanged"), this,
                  nameOwnerChangedSlot);
    QDBusMessage call = QDBusMessage::createMethodCall(busService, busPath, busService,
                                                       QStringLiteral("GetNameOwner"));
    call << service;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* answer) {
                answer->deleteLater();
                const QDBusPendingReply<QString> reply = *answer;
                // A change the bus announced meanwhile is newer.
                if (!reply.isError() && m_owner.isEmpty())
                    m_owner = reply.value();
                m_ownerKnown = true;
                sendWaiting();
            });
}

void FreedesktopNotifications::onNameOwnerChanged(const QString& name, const QString&,
                                                  const QString& newOwner,
                                                  const QDBusMessage& message)
{
    if (name == service && message.service() == busService)
        m_owner = newOwner;
}

void FreedesktopNotifications::sendWaiting()
{
    if (!m_capabilitiesKnown || !m_ownerKnown)
        return;
    // Whatever came meanwhile; without a service each call fails and says so.
    std::vector<Shown*> waiting;
    for (const auto& entry : m_shown) {
        if (std::exchange(entry->waiting, false))
            waiting.push_back(entry.get());
    }
    for (Shown* shown : waiting) {
        if (shown->page)
            send(*shown);
        else
            forget(shown);
    }
}

void FreedesktopNotifications::send(Shown& shown)
{
    const QWebEngineNotification& page = *shown.page;
    const AppIdentity& app = appIdentity();
    QVariantMap hints{{QStringLiteral("desktop-entry"), app.id}};
    QImage icon = page.icon();
    if (!icon.isNull()) {
        if (icon.width() > largestIcon || icon.height() > largestIcon)
            icon = icon.scaled(largestIcon, largestIcon, Qt::KeepAspectRatio,
                               Qt::SmoothTransformation);
        hints.insert(QStringLiteral("image-data"), QVariant::fromValue(NotificationImage{icon}));
    }
    // A service that reads markup in the body would take a page's tags for its own.
    const QString message = page.message().left(maxBodyLength);
    const QString body = m_escapeBody ? message.toHtmlEscaped() : message;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    call << app.name << shown.id << app.iconName << page.title().left(maxTitleLength) << body
         << QStringList{defaultAction, openLabel} << hints << -1;
    shown.sending = true;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, entry = &shown](QDBusPendingCallWatcher* answer) { answered(entry, answer); });
}

void FreedesktopNotifications::answered(Shown* shown, QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    shown->sending = false;
    const QDBusPendingReply<uint> reply = *call;
    if (reply.isError()) {
        if (shown->page)
            logDropped(*shown->page, reply.error().name());
        forget(shown);
        return;
    }
    shown->id = reply.value();
    shown->sender = reply.reply().service();
    if (shown->sender.isEmpty())
        shown->sender = m_owner;
    if (!shown->page) {
        closeOnDesktop(shown->id);
        forget(shown);
        return;
    }
    if (std::exchange(shown->resend, false)) {
        send(*shown);
        return;
    }
    if (!std::exchange(shown->shownToPage, true))
        shown->page->show();
    emit delivered(shown->key, shown->page->origin());
}

void FreedesktopNotifications::closedByPage(Shown* shown)
{
    // Called from the page object's own signal: it goes once that returns, and
    // tells this entry nothing more meanwhile.
    shown->page->disconnect(this);
    shown->page.release()->deleteLater();
    emit settled(shown->key);
    if (shown->sending)
        return;
    if (shown->id)
        closeOnDesktop(shown->id);
    forget(shown);
}

void FreedesktopNotifications::withdrawAll()
{
    std::vector<Shown*> done;
    for (const auto& entry : m_shown) {
        entry->page.reset();
        if (!entry->sending) {
            if (entry->id)
                closeOnDesktop(entry->id);
            done.push_back(entry.get());
        }
    }
    for (Shown* shown : done)
        forget(shown);
}

void FreedesktopNotifications::closeOnDesktop(uint id)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, service, QStringLiteral("CloseNotification"));
    call << id;
    // No answer is awaited: there is nothing to do with it.
    m_bus.send(call);
}

FreedesktopNotifications::Shown* FreedesktopNotifications::find(uint id) const
{
    for (const auto& entry : m_shown) {
        if (entry->id == id && entry->page && !entry->sending)
            return entry.get();
    }
    return nullptr;
}

void FreedesktopNotifications::forget(Shown* shown)
{
    std::erase_if(m_shown, [shown](const auto& entry) { return entry.get() == shown; });
}

void FreedesktopNotifications::onActionInvoked(uint id, const QString& action,
                                               const QDBusMessage& message)
{
    Shown* shown = find(id);
    if (!shown || message.service() != shown->sender || action != defaultAction)
        return;
    const QUrl origin = shown->page->origin();
    const QString key = shown->key;
    shown->page->click();
    emit settled(key);
    emit activated(origin);
}

void FreedesktopNotifications::onNotificationClosed(uint id, uint /*reason*/,
                                                    const QDBusMessage& message)
{
    Shown* shown = find(id);
    if (!shown || message.service() != shown->sender)
        return;
    // Out of the list before the page hears of it, so nothing it does in
    // return finds the entry.
    std::unique_ptr<QWebEngineNotification> page = std::move(shown->page);
    forget(shown);
    page->disconnect(this);
    page->close();
    page.release()->deleteLater();
}

} // namespace zv
