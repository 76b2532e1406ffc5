#include "app/tab_views.h"

#include "models/browser_model.h"
#include "services/history_service.h"
#include "views/web/web_view_tab.h"

#include <QWebEngineView>

namespace zv {

WebViewTab* makeTabView(WebViewModel& tab, BrowserModel& browser, WebProfile& profile,
                        QWidget* parent, PageStart start, TabPageCollaborators with,
                        std::unique_ptr<QWebEngineView> prepared)
{
    auto* view = new WebViewTab(tab, profile, parent, start, std::move(with), std::move(prepared));
    QObject::connect(view, &WebViewTab::scrolled, &browser, &BrowserModel::onScroll);
    // The page never waits for the history.
    QObject::connect(
        view, &WebViewTab::visited, view,
        [](const QString& address, const QString& title) { HistoryService::add(address, title); });
    return view;
}

} // namespace zv
