#include "views/web/web_view_controller.h"

#include "views/web/web_page.h"
#include "views/web/web_view_tab.h"

#include <QWebEngineHistory>

namespace zv {

WebViewController::WebViewController(WebViewTab& tab)
    : PageController(&tab)
    , m_tab(tab)
{
}

// A page still waiting for its frame has no history yet.
void WebViewController::canGoBack(std::function<void(bool)> answer)
{
    const WebPage* page = m_tab.page();
    answer(page && page->history()->canGoBack());
}

void WebViewController::canGoForward(std::function<void(bool)> answer)
{
    const WebPage* page = m_tab.page();
    answer(page && page->history()->canGoForward());
}

// A closed tab makes no page: what it is asked then does nothing.
void WebViewController::back()
{
    m_tab.stepThroughHistory(-1);
}

void WebViewController::forward()
{
    m_tab.stepThroughHistory(1);
}

void WebViewController::reload()
{
    m_tab.reload();
}

void WebViewController::load(const QUrl& url)
{
    if (WebPage* page = m_tab.ensurePage())
        page->load(url);
}

void WebViewController::reloadBypassingCache()
{
    m_tab.reload(true);
}

void WebViewController::reloadAndWait(std::function<void()> ended)
{
    // The load that ends is the one the reload began, not one it cut short; the
    // page may be replaced meanwhile (a new profile), so the view reports both.
    auto began = std::make_shared<QMetaObject::Connection>();
    auto finished = std::make_shared<QMetaObject::Connection>();
    *began = connect(&m_tab, &WebViewTab::pageLoadBegan, this, [this, began, finished, ended] {
        disconnect(*began);
        *finished = connect(&m_tab, &WebViewTab::pageLoadEnded, this, [finished, ended] {
            disconnect(*finished);
            ended();
        });
    });
    reload();
}

void WebViewController::requestClose(std::function<void()> close)
{
    WebPage* page = m_tab.page();
    // No page yet, or no renderer (not started, or crashed): nobody to ask.
    if (!page || page->renderProcessPid() <= 0)
        return close();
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

void WebViewController::exitFullScreen()
{
    m_tab.exitFullScreen();
}

QByteArray WebViewController::history() const
{
    return m_tab.history();
}

} // namespace zv
