#pragma once

#include "views/page_controller.h"

#include <QPointer>

class QWebEnginePage;

namespace zv {

class WebProfile;

// The header's handle on one tab's page.
class WebViewController final : public PageController {
    Q_OBJECT
public:
    WebViewController(QWebEnginePage& page, WebProfile& profile, QObject* parent);

    void canGoBack(std::function<void(bool)> answer) override;
    void canGoForward(std::function<void(bool)> answer) override;
    void back() override;
    void forward() override;
    void reload() override;
    void load(const QUrl& url) override;
    void clearCache(std::function<void(bool ok)> done) override;

private:
    QWebEnginePage& m_page;
    WebProfile& m_profile;
};

} // namespace zv
