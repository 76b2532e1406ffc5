#pragma once

#include "models/page_controller.h"

namespace zv {

class WebProfile;
class WebViewTab;

// The header's handle on one tab's page. It lives as long as the tab's view and
// follows the view to a new page when the profile is replaced.
class WebViewController final : public PageController {
    Q_OBJECT
public:
    WebViewController(WebViewTab& tab, WebProfile& profile);

    void canGoBack(std::function<void(bool)> answer) override;
    void canGoForward(std::function<void(bool)> answer) override;
    void back() override;
    void forward() override;
    void reload() override;
    void load(const QUrl& url) override;
    void clearCache(std::function<void(bool ok)> done) override;
    void requestClose(std::function<void()> close) override;
    void print() override;

private:
    WebViewTab& m_tab;
    WebProfile& m_profile;
};

} // namespace zv
