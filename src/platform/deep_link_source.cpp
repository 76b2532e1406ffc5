/*
 * Picks addresses out of start arguments, messages from later launches and file-open events, using
 * asAddress as the common test. A later launch builds its text with messageFor and the running one
 * reads it with takeMessage, so both must agree on raiseMessage.
 */
#include "platform/deep_link_source.h"

#include <QCoreApplication>
#include <QFileOpenEvent>

namespace zv {

DeepLinkSource::DeepLinkSource(QStringList arguments, QObject* parent)
    : QObject(parent)
    , m_arguments(std::move(arguments))
{
    // macOS hands links to a running app as open events.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

std::optional<QUrl> DeepLinkSource::asAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> DeepLinkSource::initialLink() const
{
    for (const QString& argument : m_arguments) {
        if (const std::optional<QUrl> url = asAddress(argument))
            return url;
    }
    return std::nullopt;
}

QString DeepLinkSource::messageFor(const QStringList& arguments)
{
    // The temporary object also installs an event filter, which Qt removes when it is destroyed
    // after this statement.
    const std::optional<QUrl> link = DeepLinkSource(arguments).initialLink();
    return link ? link->toString(QUrl::FullyEncoded) : raiseMessage;
}

void DeepLinkSource::takeMessage(const QString& message)
{
    if (message == raiseMessage) {
        emit raiseRequested();
        return;
    }
    // Anything but one address is dropped.
    if (const std::optional<QUrl> link = asAddress(message)) {
        emit linkArrived(*link);
        emit raiseRequested();
    }
}

bool DeepLinkSource::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        const QUrl url = static_cast<QFileOpenEvent*>(event)->url();
        if (const std::optional<QUrl> link = asAddress(url.toString(QUrl::FullyEncoded))) {
            emit linkArrived(*link);
            return true;
        }
    }
    // An event for a local file has no host, so it lands here and is not consumed.
    return QObject::eventFilter(watched, event);
}

} // namespace zv
