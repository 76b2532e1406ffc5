#pragma once

#include "views/web/web_view_tab.h"

class QWidget;

namespace zv {

class BrowserModel;
class WebProfile;
class WebViewModel;

// A tab's web view with what it reports wired to the rest of the app: its
// scrolling and full screen to the browser model, its visits to the history.
WebViewTab* makeTabView(WebViewModel& tab, BrowserModel& browser, WebProfile& profile,
                        QWidget* parent, PageStart start = PageStart::Now,
                        TabPageCollaborators with = {},
                        std::unique_ptr<QWebEngineView> prepared = nullptr);

} // namespace zv
