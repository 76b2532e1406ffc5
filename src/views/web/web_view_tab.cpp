#include "views/web/web_view_tab.h"

#include "models/web_view_model.h"
#include "utils/theme.h"
#include "views/controls/outlined_button.h"
#include "views/web/notice_panel.h"
#include "views/web/page_context_menu.h"
#include "views/web/permission_bar.h"
#include "views/web/web_page.h"
#include "views/web/web_view_controller.h"

#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindow>

namespace zv {

namespace {

// What the unreachable panel adds for a page that comes back by itself.
QString comingBackNote(const LoadOutcome& outcome)
{
    if (!outcome.comesBackByItself())
        return {};
    QString note = QStringLiteral("Ulanish tiklanganda sahifa o'zi yuklanadi.");
    if (const std::optional<int> seconds = outcome.secondsToRetry())
        note += QStringLiteral("\n%1 soniyadan keyin qayta urinamiz").arg(*seconds);
    return note;
}

} // namespace

WebViewTab::WebViewTab(WebViewModel& tab, WebProfile& profile, QWidget* parent, PageStart start,
                       TabPageCollaborators with, std::unique_ptr<QWebEngineView> prepared)
    : QWidget(parent)
    , m_stack(new QStackedLayout)
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // A permission bar, when one is asked for, goes above the stack.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(m_stack, 1);
    m_stack->setStackingMode(QStackedLayout::StackAll);
    if (!tab.url())
        return;

    m_scrollTimer.setSingleShot(true);
    m_scrollTimer.setInterval(scrollIntervalMs);
    connect(&m_scrollTimer, &QTimer::timeout, this, [this] { emit scrolled(m_lastScrollY); });

    m_life =
        std::make_unique<TabPage>(tab, profile, *this, start, std::move(with), std::move(prepared));
    m_controller = new WebViewController(*this);
    TabPage* life = m_life.get();
    connect(life, &TabPage::viewWanted, this, &WebViewTab::joinView);
    connect(life, &TabPage::scrolled, this, &WebViewTab::onScroll);
    connect(life, &TabPage::contextMenuWanted, this, &WebViewTab::showContextMenu);
    connect(life, &TabPage::loadBegan, this, &WebViewTab::pageLoadBegan);
    connect(life, &TabPage::loadEnded, this, &WebViewTab::pageLoadEnded);
    connect(life, &TabPage::visited, this, &WebViewTab::visited);
    connect(life, &TabPage::printEnded, this, [this](bool ok) {
        if (ok)
            emit messageRequested(QStringLiteral("Chop etildi"), status::green);
        else
            emit messageRequested(QStringLiteral("Chop etib bo'lmadi"), status::red);
    });
    connect(&life->outcome(), &LoadOutcome::panelChanged, this, &WebViewTab::showOutcome);
    connect(&life->outcome(), &LoadOutcome::countdownChanged, this, [this] {
        if (m_unreachable && m_life->outcome().panel() == LoadOutcome::Panel::Unreachable)
            m_unreachable->setNote(comingBackNote(m_life->outcome()));
    });
    connect(&life->permissions(), &PermissionQueue::barWanted, this,
            &WebViewTab::showPermissionBar);
    connect(&life->permissions(), &PermissionQueue::barDone, this, [this] {
        if (m_permissionBar)
            m_permissionBar->hide();
    });
}

WebViewTab::~WebViewTab()
{
    // No scroll report may follow a closed tab.
    m_scrollTimer.stop();
}

void WebViewTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_life)
        return;
    const QWindow* handle = window()->windowHandle();
    m_life->tabShown(handle && handle->isExposed());
    m_life->permissions().setTabShown(true);
}

void WebViewTab::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!m_life)
        return;
    m_life->tabHidden();
    m_life->permissions().setTabShown(false);
}

void WebViewTab::showPermissionBar(const PermissionRequest& request)
{
    if (!m_permissionBar) {
        m_permissionBar = new PermissionBar(this);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_permissionBar);
        PermissionQueue& queue = m_life->permissions();
        connect(m_permissionBar, &PermissionBar::allowed, &queue, [&queue] { queue.answer(true); });
        connect(m_permissionBar, &PermissionBar::denied, &queue, [&queue] { queue.answer(false); });
    }
    m_permissionBar->ask(request.host(), request.ask);
    m_permissionBar->show();
}

QWebEngineView* WebViewTab::view() const
{
    return m_life ? m_life->view() : nullptr;
}

WebPage* WebViewTab::page() const
{
    return m_life ? m_life->page() : nullptr;
}

WebPage* WebViewTab::ensurePage()
{
    return m_life ? m_life->ensurePage() : nullptr;
}

bool WebViewTab::isLoadUnderway() const
{
    return m_life && m_life->outcome().isLoadUnderway();
}

bool WebViewTab::hasShownPage() const
{
    return m_life && m_life->outcome().hasShownPage();
}

bool WebViewTab::hasJoinedView() const
{
    // A view made in the tab is its child before it is laid out and shown.
    QWebEngineView* engineView = view();
    return engineView && m_stack->indexOf(engineView) >= 0;
}

void WebViewTab::joinView()
{
    QWebEngineView* engineView = view();
    if (!engineView || hasJoinedView())
        return;
    m_stack->insertWidget(0, engineView);
    // Below a notice already shown in the page's place.
    engineView->lower();
    engineView->show();
}

void WebViewTab::leave()
{
    // Drops a scroll offset still waiting to be reported. m_life itself stays, so later calls
    // still reach it.
    m_scrollTimer.stop();
    if (m_life)
        m_life->leave();
}

void WebViewTab::reload(bool bypassCache)
{
    if (m_life)
        m_life->reload(bypassCache);
}

void WebViewTab::print()
{
    if (m_life)
        m_life->print();
}

void WebViewTab::exitFullScreen()
{
    if (m_life)
        m_life->exitFullScreen();
}

void WebViewTab::stepThroughHistory(int offset)
{
    if (m_life)
        m_life->stepThroughHistory(offset);
}

QByteArray WebViewTab::history() const
{
    return m_life ? m_life->history() : QByteArray();
}

void WebViewTab::showOutcome()
{
    const LoadOutcome& outcome = m_life->outcome();
    switch (outcome.panel()) {
    case LoadOutcome::Panel::None:
        if (m_unreachable)
            m_unreachable->hide();
        return;
    case LoadOutcome::Panel::Unreachable: {
        NoticePanel* shown =
            panel(m_unreachable, Icon::CloudOff, QStringLiteral("unreachablePanel"),
                  QStringLiteral("Qayta urinish"), QStringLiteral("retryButton"));
        shown->setTexts(QStringLiteral("Sahifa ochilmadi"), outcome.reason());
        shown->setNote(comingBackNote(outcome));
        shown->show();
        shown->raise();
        return;
    }
    case LoadOutcome::Panel::Crash: {
        NoticePanel* shown =
            panel(m_crashMessage, Icon::WebPage, QStringLiteral("crashMessage"),
                  QStringLiteral("Qayta yuklash"), QStringLiteral("crashReloadButton"));
        shown->setTexts(QString(), outcome.reason());
        shown->show();
        shown->raise();
        return;
    }
    }
}

NoticePanel* WebViewTab::panel(NoticePanel*& panel, Icon icon, const QString& name,
                               const QString& buttonText, const QString& buttonName)
{
    if (panel)
        return panel;
    panel = new NoticePanel(icon, buttonText, this);
    panel->setObjectName(name);
    panel->button()->setObjectName(buttonName);
    connect(panel, &NoticePanel::buttonClicked, this, [this, shown = panel] {
        shown->hide();
        m_life->retry();
    });
    m_stack->addWidget(panel);
    return panel;
}

void WebViewTab::showContextMenu(const QPoint& position)
{
    if (QWebEngineView* engineView = view())
        showPageContextMenu(*engineView, *page(), position, this,
                            [this](const QUrl& link) { emit openInNewTabRequested(link); });
}

void WebViewTab::onScroll(int y)
{
    m_lastScrollY = y;
    // A running timer is not restarted, or steady scrolling would postpone the report for as long
    // as it lasted. With offsets 10, 50 and 120 arriving at 0, 40 and 90 ms, one report goes out
    // at about 100 ms, carrying 120.
    if (!m_scrollTimer.isActive())
        m_scrollTimer.start();
}

} // namespace zv
