#pragma once

#include "models/site_permission.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

namespace zv {

// One question a page put to the user: what it asks for, from which origin.
struct PermissionRequest {
    QUrl origin;
    PermissionAsk ask = PermissionAsk::Notifications;
    // The engine's own name for it, for the page that answers; the queue only
    // tells requests apart by it.
    int feature = -1;

    QString host() const { return origin.host(); }
    bool operator==(const PermissionRequest&) const = default;
};

// A tab's questions, one at a time: the first shows in the tab's bar (once the
// tab is in front), later ones wait behind it. An answer the user gives is the
// user's; a question still open when its page goes (a navigation, a replaced
// page, the tab closed) is refused, unanswered. The page withdrawing a
// question drops it, and an answer the user gives another tab answers a
// question like it here. No engine here: the page asks and applies the answer.
class PermissionQueue : public QObject {
    Q_OBJECT
public:
    // The answer the user has already given to a question like it, if any.
    using Remembered = std::function<std::optional<bool>(const PermissionRequest&)>;

    // `remembered` is asked as a question comes to the front: an answer given
    // meanwhile (in another tab) answers it without the bar.
    explicit PermissionQueue(Remembered remembered = {}, QObject* parent = nullptr);

    void ask(const PermissionRequest& request);
    // The page withdrew it.
    void cancel(const PermissionRequest& request);
    // The user's answer to the question on show.
    void answer(bool granted);
    void setTabShown(bool shown);
    // The remembered answers changed (another tab's question was answered):
    // every question one answers now goes, the one on show included.
    void answersChanged();
    // Every question left is refused, unanswered.
    void pageGone();

    // The question on show, if any.
    std::optional<PermissionRequest> shown() const;
    qsizetype waiting() const { return m_requests.size(); }

signals:
    // The bar shows this question now.
    void barWanted(const PermissionRequest& request);
    // Nothing to ask any more: the bar goes.
    void barDone();
    // `byUser`: the user's own answer, to remember; otherwise a refusal of a
    // question nobody answered.
    void answered(const PermissionRequest& request, bool granted, bool byUser);

private:
    void showNext();

    Remembered m_remembered;
    QList<PermissionRequest> m_requests;
    bool m_tabShown = false;
    bool m_showing = false;
};

} // namespace zv
