#include "views/web_view_controller.h"

#include "platform/web_profile.h"

#include <QWebEngineHistory>
#include <QWebEnginePage>

namespace zv {

WebViewController::WebViewController(QWebEnginePage& page, WebProfile& profile, QObject* parent)
    : PageController(parent)
    , m_page(page)
    , m_profile(profile)
{
}

void WebViewController::canGoBack(std::function<void(bool)> answer)
{
    answer(m_page.history()->canGoBack());
}

void WebViewController::canGoForward(std::function<void(bool)> answer)
{
    answer(m_page.history()->canGoForward());
}

void WebViewController::back()
{
    m_page.triggerAction(QWebEnginePage::Back);
}

void WebViewController::forward()
{
    m_page.triggerAction(QWebEnginePage::Forward);
}

void WebViewController::reload()
{
    m_page.triggerAction(QWebEnginePage::Reload);
}

void WebViewController::load(const QUrl& url)
{
    m_page.load(url);
}

void WebViewController::clearCache(std::function<void(bool ok)> done)
{
    // The engine keeps one HTTP cache per profile, not per view.
    m_profile.clearAllCaches();
    done(true);
}

} // namespace zv
