#include "screens/browser/tab_stack.h"

#include "models/browser_model.h"
#include "models/page_controller.h"
#include "platform/first_frame.h"

#include <QApplication>
#include <QSet>
#include <QStackedLayout>

namespace zv {

TabStack::TabStack(ViewFactory factory, QWidget* parent)
    : QStackedWidget(parent)
    , m_factory(std::move(factory))
{
    setObjectName(QStringLiteral("tabStack"));
    // The stack shows and hides its views itself: an engine view's page takes
    // several milliseconds to show, and where a tab comes or goes that waits
    // for the frame that shows the strip's change.
    static_cast<QStackedLayout*>(layout())->setStackingMode(QStackedLayout::StackAll);
}

PageController* TabStack::controllerFor(const QString& tabId) const
{
    return m_views.value(tabId).controller;
}

void TabStack::sync(const BrowserModel& model)
{
    syncViews(model);
    emit synced();
}

void TabStack::syncViews(const BrowserModel& model)
{
    QSet<QString> open;
    for (WebViewModel* tab : model.tabs())
        open.insert(tab->id());

    // Behind the home page nothing is on screen to wait for: a closed tab's
    // page goes at once.
    const bool onScreen = isVisible();
    QWidget* shown = currentWidget();
    bool shownClosed = false;
    for (auto it = m_views.begin(); it != m_views.end();) {
        if (open.contains(it.key())) {
            ++it;
            continue;
        }
        if (QWidget* view = it.value().widget) {
            // The page shown stays up until the frame that shows its tab gone.
            if (view == shown && onScreen) {
                shownClosed = true;
                leave(view);
            } else {
                retire(view, onScreen);
            }
        }
        it = m_views.erase(it);
    }

    const PageStart start = m_views.isEmpty() ? PageStart::Now : PageStart::AfterNextFrame;
    QSet<QWidget*> made;
    for (WebViewModel* tab : model.tabs()) {
        Entry& entry = m_views[tab->id()];
        if (entry.widget)
            continue;
        const TabView view = m_factory(*tab, this, start);
        entry = {view.widget, view.controller};
        view.widget->setObjectName(QStringLiteral("webview_") + tab->id());
        // Out of sight until chosen; the layout would show it later otherwise.
        view.widget->hide();
        addWidget(view.widget);
        made.insert(view.widget);
    }

    WebViewModel* current = model.tabs().value(std::max(model.currentIndex(), 0));
    QWidget* next = current ? m_views.value(current->id()).widget.data() : nullptr;
    if (!next) {
        if (shownClosed)
            settleAfterFrame(); // the last tab's page goes after the frame all the same
        return;
    }
    // Shown already, or to be shown after the frame already waited for.
    if ((next == shown || next == m_pending) && !shownClosed)
        return;
    if (shownClosed) {
        m_pending = next;
        settleAfterFrame();
    } else if (made.contains(next) && onScreen) {
        // A new tab has no page yet: it covers the one shown at once, which
        // is hidden after the frame.
        m_pending = nullptr;
        setCurrentWidget(next);
        settleAfterFrame();
    } else {
        showView(next);
    }
}

namespace {

// A closed tab reports nothing more, listens to nothing and starts nothing new,
// though it may stay up until the frame.
void detach(QWidget* view)
{
    view->setObjectName(QString());
    QObject::disconnect(view, nullptr, nullptr, nullptr);
    if (auto* tab = qobject_cast<WebViewTab*>(view))
        tab->leave();
}

} // namespace

void TabStack::leave(QWidget* view)
{
    detach(view);
    m_leaving << view;
}

void TabStack::settleAfterFrame()
{
    if (m_settleQueued)
        return;
    m_settleQueued = true;
    afterNextFrame(*this, [this] { settle(); });
}

void TabStack::settle()
{
    m_settleQueued = false;
    if (QWidget* next = std::exchange(m_pending, nullptr))
        showView(next);
    // Views left up under the shown one go out of sight.
    QWidget* shown = currentWidget();
    for (int i = 0; i < count(); ++i) {
        QWidget* view = widget(i);
        if (view != shown && view->isVisibleTo(this))
            hideFor(view, shown);
    }
    for (const QPointer<QWidget>& view : std::exchange(m_leaving, {})) {
        if (view)
            retire(view, true);
    }
}

void TabStack::retire(QWidget* view, bool afterFrame)
{
    // The closed tab is out of sight and reports nothing more at once; the
    // engine tears its page down after the frame, when one is coming.
    removeWidget(view);
    view->hide();
    detach(view);
    // Never deleted outright: the call may come inside one of its page's own
    // signals or nested loops.
    if (afterFrame)
        afterNextFrame(*this, [view = QPointer<QWidget>(view)] {
            if (view)
                view->deleteLater();
        });
    else
        view->deleteLater();
}

namespace {

bool holdsFocus(const QWidget* view)
{
    const QWidget* focused = QApplication::focusWidget();
    return view && focused && view->isAncestorOf(focused);
}

// The keyboard stays in the pages, as the stacked layout would keep it.
void focusInto(QWidget* view)
{
    if (QWidget* inner = view->focusWidget())
        inner->setFocus();
    else
        view->setFocus();
}

} // namespace

void TabStack::hideFor(QWidget* view, QWidget* shown)
{
    const bool hadFocus = holdsFocus(view);
    view->hide();
    if (hadFocus && shown)
        focusInto(shown);
}

void TabStack::showView(QWidget* view)
{
    m_pending = nullptr;
    QWidget* old = currentWidget();
    if (view == old)
        return;
    // The outgoing pages are hidden before the incoming one shows: the other
    // way round costs the engine several times more.
    bool hadFocus = false;
    for (int i = 0; i < count(); ++i) {
        QWidget* other = widget(i);
        if (other != view && other->isVisibleTo(this)) {
            hadFocus = hadFocus || holdsFocus(other);
            other->hide();
        }
    }
    view->show();
    setCurrentWidget(view);
    if (hadFocus)
        focusInto(view);
}

} // namespace zv
