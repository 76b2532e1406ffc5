#include "screens/tab_stack.h"

#include "models/browser_model.h"
#include "models/page_controller.h"
#include "platform/first_frame.h"

#include <QApplication>
#include <QSet>

namespace zv {

TabStack::TabStack(ViewFactory factory, QWidget* parent)
    : QStackedWidget(parent)
    , m_factory(std::move(factory))
{
    setObjectName(QStringLiteral("tabStack"));
}

PageController* TabStack::pageFor(const QString& tabId) const
{
    return m_views.value(tabId).page;
}

void TabStack::sync(const BrowserModel& model)
{
    QSet<QString> open;
    for (WebViewModel* tab : model.tabs())
        open.insert(tab->id());

    // The tab shown next comes in before a closed one leaves: the stacked layout,
    // losing its current view, would show a neighbour while the closed page was
    // still up, which costs the engine several times more.
    const auto currentView = [&]() -> QWidget* {
        WebViewModel* tab = model.tabs().value(std::max(model.currentIndex(), 0));
        return tab ? m_views.value(tab->id()).widget.data() : nullptr;
    };
    if (QWidget* next = currentView())
        showView(next);

    for (auto it = m_views.begin(); it != m_views.end();) {
        if (!open.contains(it.key())) {
            if (QWidget* view = it.value().widget)
                retire(view);
            it = m_views.erase(it);
        } else {
            ++it;
        }
    }

    const PageStart start = count() > 0 ? PageStart::AfterNextFrame : PageStart::Now;
    for (int i = 0; i < model.tabs().size(); ++i) {
        WebViewModel* tab = model.tabs().at(i);
        Entry& entry = m_views[tab->id()];
        if (!entry.widget) {
            const TabView made = m_factory(*tab, this, start);
            entry = {made.widget, made.page};
            made.widget->setObjectName(QStringLiteral("webview_") + tab->id());
        }
        QWidget* view = entry.widget;
        if (indexOf(view) != i) {
            removeWidget(view);
            insertWidget(i, view);
        }
    }

    if (QWidget* next = currentView())
        showView(next);
}

void TabStack::retire(QWidget* view)
{
    // The closed tab is out of sight and reports nothing more at once; the
    // engine tears its page down after the frame.
    removeWidget(view);
    view->hide();
    view->setObjectName(QString());
    QObject::disconnect(view, nullptr, nullptr, nullptr);
    afterNextFrame(*this, [view = QPointer<QWidget>(view)] { delete view; });
}

void TabStack::showView(QWidget* view)
{
    QWidget* old = currentWidget();
    if (!view || view == old)
        return setCurrentWidget(view);
    // The outgoing page is hidden before the incoming one shows: the other way
    // round, as the stacked layout does it, costs the engine several times more.
    const QWidget* focused = QApplication::focusWidget();
    const bool hadFocus = old && focused && old->isAncestorOf(focused);
    if (old)
        old->hide();
    view->show();
    setCurrentWidget(view);
    // The keyboard stays in the pages, as the stacked layout would keep it.
    if (hadFocus) {
        if (QWidget* inner = view->focusWidget())
            inner->setFocus();
        else
            view->setFocus();
    }
}

} // namespace zv
