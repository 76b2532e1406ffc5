#include "views/web/prepared_page.h"

#include "platform/first_frame.h"
#include "platform/web_profile.h"
#include "views/web/web_page.h"

#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

namespace zv {

PreparedPage::PreparedPage(QUrl address, WebProfile& profile, QWidget& window,
                           SitePermissions* permissions)
    : m_address(std::move(address))
    , m_profile(profile)
    , m_window(&window)
    , m_permissions(permissions)
{
    // The profile, the page and its renderer hold the UI thread for tens of
    // milliseconds: not before the window's first frame.
    const QPointer<PreparedPage> self(this);
    const QWindow* handle = window.windowHandle();
    if (window.isVisible() && handle && handle->isExposed())
        QTimer::singleShot(0, this, &PreparedPage::make);
    else
        afterFirstFrame(window, false, [self] {
            if (self)
                self->make();
        });
    // Its pages must move to the fresh profile or go, at once.
    connect(&profile, &WebProfile::profileReplaced, this,
            [this] { delete std::exchange(m_view, nullptr); });
}

PreparedPage::~PreparedPage()
{
    // The page goes before the profile it uses.
    delete m_view;
}

void PreparedPage::make()
{
    if (m_view)
        return;
    m_view = new QWebEngineView;
    m_view->setObjectName(QStringLiteral("preparedEngineView"));
    if (m_window)
        m_view->resize(m_window->size());
    auto* page = new WebPage(m_profile.profile(), m_view, m_permissions);
    m_view->setPage(page);
    page->startRenderer();
}

WebPage* PreparedPage::page() const
{
    return m_view ? static_cast<WebPage*>(m_view->page()) : nullptr;
}

std::unique_ptr<QWebEngineView> PreparedPage::takeView()
{
    return std::unique_ptr<QWebEngineView>(std::exchange(m_view, nullptr));
}

} // namespace zv
