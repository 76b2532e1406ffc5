#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QWebEngineView;

namespace zv {

class BrowserModel;
class WebPage;
class WebProfile;
class WebViewModel;

// Shows one tab: an engine view for the tab's address, whose events update the
// tab's model, the browser model and the history. A tab without an address shows
// a white area and no engine view.
class WebViewTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int scrollIntervalMs = 100;

    WebViewTab(WebViewModel& tab, BrowserModel& browser, WebProfile& profile,
               QWidget* parent = nullptr);
    ~WebViewTab() override;

    QWebEngineView* view() const { return m_view; }
    WebPage* page() const { return m_page; }

signals:
    // The offset handed to BrowserModel::onScroll, at most once per interval.
    void scrollReported(int y);

private:
    void wirePage();
    void onLoadEnded(const QUrl& url, bool answered);
    void onScroll(int y);
    void onRendererCrashed();
    void showCrashMessage();

    QPointer<WebViewModel> m_tab;
    BrowserModel& m_browser;
    QWebEngineView* m_view = nullptr;
    WebPage* m_page = nullptr;
    QWidget* m_crashMessage = nullptr;
    QTimer m_scrollTimer;
    int m_lastScrollY = 0;
    bool m_recoveredOnce = false;
};

} // namespace zv
