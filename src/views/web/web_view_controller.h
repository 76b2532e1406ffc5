#pragma once

#include "models/page_controller.h"

namespace zv {

class WebViewTab;

// The header's handle on one tab's page. It lives as long as the tab's view and
// follows the view to a new page when the profile is replaced.
class WebViewController final : public PageController {
    Q_OBJECT
public:
    explicit WebViewController(WebViewTab& tab);

    void canGoBack(std::function<void(bool)> answer) override;
    void canGoForward(std::function<void(bool)> answer) override;
    void back() override;
    void forward() override;
    void reload() override;
    void reloadBypassingCache() override;
    void reloadAndWait(std::function<void()> ended) override;
    void load(const QUrl& url) override;
    void requestClose(std::function<void()> close) override;
    void print() override;
    void exitFullScreen() override;
    QByteArray history() const override;

private:
    WebViewTab& m_tab;
};

} // namespace zv
