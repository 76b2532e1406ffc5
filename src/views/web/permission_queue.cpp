#include "views/web/permission_queue.h"

namespace zv {

PermissionQueue::PermissionQueue(Remembered remembered, QObject* parent)
    : QObject(parent)
    , m_remembered(std::move(remembered))
{
}

void PermissionQueue::ask(const PermissionRequest& request)
{
    // The same question twice is one question, answered once.
    if (m_requests.contains(request))
        return;
    m_requests.append(request);
    showNext();
}

void PermissionQueue::cancel(const PermissionRequest& request)
{
    const qsizetype index = m_requests.indexOf(request);
    if (index < 0)
        return;
    const bool wasShown = m_showing && index == 0;
    m_requests.removeAt(index);
    if (!wasShown)
        return;
    m_showing = false;
    if (m_requests.isEmpty())
        emit barDone();
    showNext();
}

void PermissionQueue::answer(bool granted)
{
    if (!m_showing || m_requests.isEmpty())
        return;
    m_showing = false;
    const PermissionRequest request = m_requests.takeFirst();
    if (m_requests.isEmpty())
        emit barDone();
    emit answered(request, granted, true);
    showNext();
}

void PermissionQueue::setTabShown(bool shown)
{
    m_tabShown = shown;
    showNext();
}

void PermissionQueue::answersChanged()
{
    if (!m_remembered)
        return;
    QList<std::pair<PermissionRequest, bool>> settled;
    bool shownSettled = false;
    for (qsizetype i = 0; i < m_requests.size();) {
        if (const std::optional<bool> given = m_remembered(m_requests.at(i))) {
            shownSettled = shownSettled || (i == 0 && m_showing);
            settled.append({m_requests.takeAt(i), *given});
        } else {
            ++i;
        }
    }
    if (settled.isEmpty())
        return;
    if (shownSettled) {
        m_showing = false;
        if (m_requests.isEmpty())
            emit barDone();
    }
    for (const auto& [request, granted] : settled)
        emit answered(request, granted, true);
    showNext();
}

void PermissionQueue::pageGone()
{
    if (m_requests.isEmpty())
        return;
    const QList<PermissionRequest> left = std::exchange(m_requests, {});
    m_showing = false;
    emit barDone();
    for (const PermissionRequest& request : left)
        emit answered(request, false, false);
}

std::optional<PermissionRequest> PermissionQueue::shown() const
{
    if (!m_showing || m_requests.isEmpty())
        return std::nullopt;
    return m_requests.first();
}

void PermissionQueue::showNext()
{
    // A tab not in front keeps its questions until it is shown.
    if (m_showing || !m_tabShown || m_requests.isEmpty())
        return;
    if (const std::optional<bool> given =
            m_remembered ? m_remembered(m_requests.first()) : std::nullopt) {
        const PermissionRequest request = m_requests.takeFirst();
        if (m_requests.isEmpty())
            emit barDone();
        emit answered(request, *given, true);
        showNext();
        return;
    }
    m_showing = true;
    emit barWanted(m_requests.first());
}

} // namespace zv
