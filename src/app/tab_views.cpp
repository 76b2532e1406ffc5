#include "app/tab_views.h"

#include "models/browser_model.h"
#include "services/history_service.h"
#include "views/web/web_view_tab.h"

namespace zv {

WebViewTab* makeTabView(WebViewModel& tab, BrowserModel& browser, WebProfile& profile,
                        QWidget* parent, PageStart start, const TimerSource& timers,
                        NetworkReachability* network, PermissionStore* permissions,
                        SaveSession saveSession)
{
    auto* view = new WebViewTab(tab, profile, parent, start, timers, network, permissions,
                                std::move(saveSession));
    QObject::connect(view, &WebViewTab::scrolled, &browser, &BrowserModel::onScroll);
    // The page never waits for the history.
    QObject::connect(
        view, &WebViewTab::visited, view,
        [](const QString& address, const QString& title) { HistoryService::add(address, title); });
    return view;
}

} // namespace zv
