#include "screens/browser/browser_screen.h"

#include "models/browser_model.h"
#include "models/page_controller.h"
#include "models/service_flags.h"
#include "models/theme_model.h"
#include "screens/browser/exit_dialog.h"
#include "screens/browser/header_bar.h"
#include "screens/browser/home_page.h"
#include "screens/browser/tab_strip.h"
#include "views/controls/message_bar.h"
#include "views/controls/reload_control.h"

#include <QCoreApplication>
#include <QLabel>
#include <QShortcut>

namespace zv {

namespace {

TabView placeholderTabView(WebViewModel& tab, QWidget* parent, PageStart)
{
    auto* view = new QLabel(parent);
    view->setAlignment(Qt::AlignCenter);
    view->setAutoFillBackground(true);
    view->setText(tab.url() ? tab.url()->toString() : QString());
    return {view, nullptr};
}

} // namespace

BrowserScreen::BrowserScreen(BrowserModel& model, ServiceFlags& flags, ThemeModel& theme,
                             MessageBar& messages, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_flags(flags)
    , m_theme(theme)
    , m_messages(messages)
    , m_tabViewFactory(placeholderTabView)
    // The event loop ends and the application object goes away, which lets
    // queued disk work finish (see DatabaseService) before the process ends.
    , m_exitAction([] { QCoreApplication::exit(0); })
    , m_header(new HeaderBar(model, m_menuButtonKey, this))
    , m_homePage(new HomePage(flags, this))
{
    setObjectName(QStringLiteral("browserScreen"));
    for (QVariantAnimation* animation : {&m_headerTop, &m_contentInset}) {
        animation->setDuration(slideDurationMs);
        animation->setEasingCurve(QEasingCurve::InOutCubic);
        connect(animation, &QVariantAnimation::valueChanged, this, &BrowserScreen::layoutRegions);
    }
    m_headerTop.setStartValue(0);
    m_headerTop.setEndValue(0);
    m_contentInset.setStartValue(headerHeightHome);
    m_contentInset.setEndValue(headerHeightHome);

    connect(&m_model, &BrowserModel::changed, this, &BrowserScreen::rebuild);
    // Only the accent colour matters here, not the theme mode.
    connect(&m_theme, &ThemeModel::changed, this, [this] {
        if (m_theme.themeColor() != m_accentColor)
            rebuild();
    });

    connect(m_header, &HeaderBar::backClicked, this, &BrowserScreen::_goBack);
    connect(m_header, &HeaderBar::forwardClicked, this, &BrowserScreen::_goForward);
    connect(m_header, &HeaderBar::homeClicked, this, &BrowserScreen::goHome);
    connect(m_header, &HeaderBar::menuClicked, this, &BrowserScreen::_showServicesMenu);
    ReloadControl* reload = m_header->reloadControl();
    connect(reload, &ReloadControl::tapDown, this, &BrowserScreen::_onReloadTapDown);
    connect(reload, &ReloadControl::tapUp, this, &BrowserScreen::_onReloadTapUp);
    connect(reload, &ReloadControl::tapCancel, this, &BrowserScreen::_onReloadTapCancel);
    connect(&m_reloadHold, &ReloadHold::reloadRequested, this, [this] {
        if (!m_showHomePage)
            _reload();
    });
    connect(&m_reloadHold, &ReloadHold::hardReloadRequested, this, &BrowserScreen::hardReload);
    // The keyboard and screen readers click it: a press and a release at once.
    connect(reload, &ReloadControl::clicked, this, [this] {
        _onReloadTapDown();
        _onReloadTapUp();
    });
    TabStrip* strip = m_header->tabStrip();
    connect(strip, &TabStrip::tabClicked, this, &BrowserScreen::onTabClicked);
    connect(strip, &TabStrip::tabCloseClicked, this, &BrowserScreen::onTabCloseClicked);
    connect(strip, &TabStrip::newTabClicked, this, &BrowserScreen::goHome);

    connect(m_homePage, &HomePage::serviceChosen, this, &BrowserScreen::openService);
    connect(m_homePage, &HomePage::exitRequested, this, &BrowserScreen::confirmExit);
    installShortcuts();
    m_header->raise();
    rebuild();
}

BrowserScreen::~BrowserScreen()
{
    // No link opens a tab once the screen is gone; the hold timer goes with it.
    disconnect(m_deepLinkSubscription);
}

void BrowserScreen::setTabViewFactory(TabStack::ViewFactory factory)
{
    m_tabViewFactory = std::move(factory);
}

void BrowserScreen::setExitAction(std::function<void()> action)
{
    m_exitAction = std::move(action);
}

void BrowserScreen::setBrowsingData(BrowsingData* browsingData)
{
    m_browsingData = browsingData;
}

void BrowserScreen::setSettingsReader(SettingsReader reader)
{
    m_settings = std::move(reader);
}

void BrowserScreen::setDeepLinkSource(DeepLinkSource* source)
{
    m_deepLinks = source;
}

void BrowserScreen::setTimerSource(const TimerSource& timers)
{
    m_timers = &timers;
    m_reloadHold.setTimerSource(timers);
}

bool BrowserScreen::isShowingHomePage() const
{
    return m_showHomePage || m_model.tabs().isEmpty();
}

PageController* BrowserScreen::controllerFor(const QString& tabId) const
{
    // The pages live on behind the home page.
    return m_tabStack ? m_tabStack->controllerFor(tabId) : nullptr;
}

void BrowserScreen::openService(const QString& address, const QString& name)
{
    // At the limit the model would hand back the current tab: renaming it, or
    // leaving the home page for it, would show the user something they did not ask for.
    if (m_model.tabs().size() >= BrowserModel::maxTabs) {
        m_messages.showMessage(tabLimitMessage);
        return;
    }
    if (WebViewModel* tab = m_model.addTab(address))
        tab->setServiceName(name);
    m_showHomePage = false;
    rebuild();
}

void BrowserScreen::showExitDialog(std::function<void(std::optional<bool>)> done)
{
    auto* dialog = new ExitDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this,
            [done = std::move(done)](int result) { done(ExitDialog::toChoice(result)); });
    dialog->openOver();
}

void BrowserScreen::confirmExit()
{
    showExitDialog([this](std::optional<bool> confirmed) {
        if (confirmed.value_or(false))
            m_exitAction();
    });
}

void BrowserScreen::onTabClicked(int index)
{
    m_model.switchTab(index);
    m_showHomePage = false;
    rebuild();
}

void BrowserScreen::onTabCloseClicked(int index)
{
    WebViewModel* tab = m_model.tabs().value(index);
    if (!tab)
        return;
    const QPointer<BrowserScreen> screen(this);
    const QPointer<WebViewModel> closing(tab);
    const auto close = [screen, closing] {
        if (!screen || !closing)
            return;
        // The tab may have moved while its page was asked.
        screen->m_model.closeTab(int(screen->m_model.tabs().indexOf(closing.data())));
        if (screen->m_model.tabs().isEmpty()) {
            screen->m_showHomePage = true;
            screen->rebuild();
        }
    };
    // A live page has its say first (a leave-page question); a discarded one has none.
    PageController* controller = controllerFor(tab->id());
    if (!controller)
        return close();
    controller->requestClose(close);
}

void BrowserScreen::rebuild()
{
    m_accentColor = m_theme.themeColor();
    _buildHeader();
    _buildHomePage();

    const bool showTabs = !isShowingHomePage();
    if (m_model.tabs().isEmpty()) {
        // Not at once: the last tab may close from inside its own page's signal
        // (its leave-page question answered).
        if (m_tabStack) {
            // Its pages let go first, as a closed tab's does: nothing they ask
            // on their way out reaches the user.
            m_tabStack->sync(m_model);
            m_tabStack->hide();
            m_tabStack->deleteLater();
            m_tabStack = nullptr;
        }
    } else if (!m_tabStack && showTabs) {
        m_tabStack = new TabStack(m_tabViewFactory, this);
        m_tabStack->show();
    }
    if (m_tabStack) {
        // The home page covers the tabs without discarding them: their pages stay
        // as the user left them (a half-filled form, the scroll position), hidden
        // like a background tab's, and show again at once.
        // Brought up to date while out of sight, so the page shown once it
        // returns is the only one to show.
        if (!showTabs)
            m_tabStack->hide();
        m_tabStack->sync(m_model);
        if (showTabs)
            m_tabStack->show();
    }
    m_homePage->setVisible(!showTabs);
    followShownTab();

    const int headerHeight = m_showHomePage ? headerHeightHome : headerHeightTabs;
    // Out of view only while the page on screen is full screen, whatever left
    // it there.
    const WebViewModel* shown = shownTab();
    const bool headerInView = !shown || !shown->isFullscreen();
    m_exitFullScreenKey->setEnabled(!headerInView);
    if (m_headerWasInView && !headerInView)
        m_messages.showMessage(fullScreenMessage);
    m_header->setFixedHeight(headerHeight);
    // The slide in and out of full screen animates. The header's room for the
    // progress bar (42 or 45 pixels) comes at once: animated, it resized the page
    // every frame while it loaded, which held the first page back by about a
    // fifth of a second and kept a set of buffers per size.
    const bool slide = headerInView != m_headerWasInView;
    m_headerWasInView = headerInView;
    moveTo(m_headerTop, headerInView ? 0 : -headerHeight, slide);
    moveTo(m_contentInset, headerInView ? headerHeight : 0, slide);
    m_header->raise();
    layoutRegions();
}

WebViewModel* BrowserScreen::shownTab() const
{
    return isShowingHomePage() ? nullptr : m_model.currentTab();
}

void BrowserScreen::followShownTab()
{
    WebViewModel* shown = shownTab();
    if (m_shownTab == shown)
        return;
    leaveFullScreen(m_shownTab);
    m_shownTab = shown;
}

void BrowserScreen::leaveFullScreen(WebViewModel* tab)
{
    if (!tab || !tab->isFullscreen())
        return;
    if (PageController* controller = controllerFor(tab->id()))
        controller->exitFullScreen();
    // Said at once: the page's own word may never come (a renderer that hangs).
    tab->setFullscreen(false);
}

void BrowserScreen::_buildHeader()
{
    m_header->showState(m_model, m_showHomePage, m_accentColor);
}

void BrowserScreen::_buildHomePage()
{
    // The home page follows the flags by itself.
}

namespace {

// Where an animated value stands: on its way while running, else at its end.
int positionOf(const QVariantAnimation& animation)
{
    return animation.state() == QAbstractAnimation::Running ? animation.currentValue().toInt()
                                                            : animation.endValue().toInt();
}

} // namespace

void BrowserScreen::moveTo(QVariantAnimation& animation, int to, bool animated)
{
    if (animation.endValue().toInt() == to)
        return;
    const int from = positionOf(animation);
    {
        // Each value set reports a position; for a jump the first one is the old
        // end, which resized every page there and back.
        const QSignalBlocker quiet(&animation);
        animation.stop();
        animation.setStartValue(animated ? from : to);
        animation.setEndValue(to);
    }
    if (animated)
        animation.start();
}

void BrowserScreen::layoutRegions()
{
    const int inset = positionOf(m_contentInset);
    const QRect content(0, inset, width(), std::max(0, height() - inset));
    m_homePage->setGeometry(content);
    if (m_tabStack) {
        // Behind the home page (whose header is lower) the tabs keep the size they
        // show at: every page would lay out again for nothing, twice per visit.
        const int tabsInset = m_tabStack->isVisibleTo(this) ? inset : headerHeightTabs;
        m_tabStack->setGeometry(0, tabsInset, width(), std::max(0, height() - tabsInset));
    }
    m_header->setGeometry(0, positionOf(m_headerTop), width(), m_header->height());
}

void BrowserScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutRegions();
}

} // namespace zv
