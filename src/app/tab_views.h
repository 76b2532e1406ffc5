#pragma once

#include "views/web/web_view_tab.h"

class QWidget;

namespace zv {

class BrowserModel;
class NetworkReachability;
class PermissionStore;
class WebProfile;
class WebViewModel;

// A tab's web view with what it reports wired to the rest of the app: its
// scrolling and full screen to the browser model, its visits to the history.
// `network`, if any, tells a page that could not be reached that it may be now;
// `saveSession` writes the session file before a reopened list reaches the engine.
WebViewTab* makeTabView(WebViewModel& tab, BrowserModel& browser, WebProfile& profile,
                        QWidget* parent, PageStart start = PageStart::Now,
                        const TimerSource& timers = TimerSource::system(),
                        NetworkReachability* network = nullptr,
                        PermissionStore* permissions = nullptr, SaveSession saveSession = {});

} // namespace zv
