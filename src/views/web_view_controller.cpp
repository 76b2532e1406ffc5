/*
 * Turns the header's commands into engine actions for one tab. Page commands ask the tab for its
 * page on every call instead of keeping a pointer, so they reach the page it has now. Questions
 * about the history are answered before the call returns, while a close waits for the page to
 * agree.
 */
#include "views/web_view_controller.h"

#include "platform/web_profile.h"
#include "views/web_page.h"
#include "views/web_view_tab.h"

#include <QWebEngineHistory>
#include <QWebEngineProfile>

namespace zv {

WebViewController::WebViewController(WebViewTab& tab, WebProfile& profile)
    : PageController(&tab)
    , m_tab(tab)
    , m_profile(profile)
{
}

void WebViewController::canGoBack(std::function<void(bool)> answer)
{
    answer(m_tab.page()->history()->canGoBack());
}

void WebViewController::canGoForward(std::function<void(bool)> answer)
{
    answer(m_tab.page()->history()->canGoForward());
}

void WebViewController::back()
{
    m_tab.page()->triggerAction(QWebEnginePage::Back);
}

void WebViewController::forward()
{
    m_tab.page()->triggerAction(QWebEnginePage::Forward);
}

void WebViewController::reload()
{
    m_tab.page()->triggerAction(QWebEnginePage::Reload);
}

void WebViewController::load(const QUrl& url)
{
    m_tab.page()->load(url);
}

void WebViewController::clearCache(std::function<void(bool ok)> done)
{
    // The engine keeps one HTTP cache per profile, not per view.
    m_profile.profile()->clearHttpCache();
    done(true);
}

void WebViewController::requestClose(std::function<void()> close)
{
    // The engine may first let the page ask about unsaved work, so `close` runs only after
    // windowCloseRequested.
    WebPage* page = m_tab.page();
    // No renderer (not started, or crashed): nobody to ask.
    if (page->renderProcessPid() <= 0)
        return close();
    // The slot must disconnect itself, but connect() returns its handle after the lambda is built,
    // hence the shared holder.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(page, &QWebEnginePage::windowCloseRequested, this, [once, close] {
        disconnect(*once);
        close();
    });
    page->triggerAction(QWebEnginePage::RequestClose);
}

void WebViewController::print()
{
    m_tab.print();
}

} // namespace zv
