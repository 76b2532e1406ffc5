/*
 * Puts itself in place as Qt's message handler and sorts messages by category. The handler is a
 * plain function, so it reaches the object through the active pointer, which allows one capture at
 * a time.
 */
#include "log_capture.h"

#include <QLoggingCategory>

namespace zv::test {

namespace {
LogCapture* active = nullptr;
}

LogCapture::LogCapture()
{
    QLoggingCategory::setFilterRules(QStringLiteral("zarvona*.debug=true"));
    active = this;
    m_previous = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture()
{
    // The old handler returns before active is cleared, so no new message meets this handler
    // without an object to pass it on.
    qInstallMessageHandler(m_previous);
    active = nullptr;
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    LogCapture* self = active;
    if (self && context.category && QByteArray(context.category).startsWith("zarvona")) {
        const QMutexLocker lock(&self->m_mutex);
        self->m_lines << message;
        return;
    }
    if (self && self->m_previous)
        self->m_previous(type, context, message);
}

QStringList LogCapture::lines() const
{
    const QMutexLocker lock(&m_mutex);
    return m_lines;
}

int LogCapture::count(const QString& prefix) const
{
    const QMutexLocker lock(&m_mutex);
    int n = 0;
    for (const QString& line : m_lines)
        n += line.startsWith(prefix) ? 1 : 0;
    return n;
}

void LogCapture::clear()
{
    const QMutexLocker lock(&m_mutex);
    m_lines.clear();
}

} // namespace zv::test
