#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>

class QWebEngineView;
class QWidget;

namespace zv {

class SitePermissions;
class WebPage;
class WebProfile;

// The page of a tab still to open at a known address, got ready while the user
// looks at something else: its engine view (hidden, in no window, at the
// window's size), its WebPage on the profile, and the renderer that page will
// load in, started with nothing loaded. It is made once `window` has shown its
// first frame, which never waits for it. The tab that opens at the address
// takes the view; whatever nobody took goes with this object, and so does a
// page whose profile a clearing replaced.
class PreparedPage : public QObject {
    Q_OBJECT
public:
    PreparedPage(QUrl address, WebProfile& profile, QWidget& window,
                 SitePermissions* permissions = nullptr);
    ~PreparedPage() override;

    const QUrl& address() const { return m_address; }
    // The page, once made.
    WebPage* page() const;
    // Hands the view, with the page in it, to the tab; none when it is not made
    // yet, or has gone.
    std::unique_ptr<QWebEngineView> takeView();

private:
    void make();

    QUrl m_address;
    WebProfile& m_profile;
    QPointer<QWidget> m_window;
    SitePermissions* m_permissions;
    QWebEngineView* m_view = nullptr;
};

} // namespace zv
