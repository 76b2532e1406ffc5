#include "screens/browser/browser_screen.h"

#include "models/browser_model.h"
#include "models/page_controller.h"
#include "models/service_catalog.h"
#include "models/service_flags.h"
#include "models/theme_model.h"
#include "screens/browser/browser_controls.h"
#include "screens/browser/exit_dialog.h"
#include "screens/browser/header_bar.h"
#include "screens/browser/home_page.h"
#include "screens/browser/startup_tasks.h"
#include "screens/browser/tab_strip.h"
#include "utils/deep_links.h"
#include "utils/navigation.h"
#include "views/controls/message_bar.h"

#include <QCoreApplication>
#include <QLabel>

#include <utility>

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

// Where an animated value stands: on its way while running, else at its end.
int positionOf(const QVariantAnimation& animation)
{
    return animation.state() == QAbstractAnimation::Running ? animation.currentValue().toInt()
                                                            : animation.endValue().toInt();
}

} // namespace

BrowserScreen::BrowserScreen(BrowserModel& model, ServiceFlags& flags, ThemeModel& theme,
                             MessageBar& messages, Collaborators collaborators, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_flags(flags)
    , m_theme(theme)
    , m_messages(messages)
    , m_timers(collaborators.timers ? collaborators.timers : &TimerSource::system())
    , m_tabViews(collaborators.tabViews ? std::move(collaborators.tabViews)
                                        : TabStack::ViewFactory(placeholderTabView))
    , m_preparePage(std::move(collaborators.preparePage))
    // The event loop ends and the application object goes away, which lets
    // queued disk work finish (see DatabaseService) before the process ends.
    , m_exitAction(collaborators.exitAction
                       ? std::move(collaborators.exitAction)
                       : std::function<void()>([] { QCoreApplication::exit(0); }))
    , m_header(new HeaderBar(model, BrowserControls::menuButtonKey, this))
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

    // What each change touches, and nothing more: a title is its strip item's
    // own, and a scroll changes nothing on screen.
    // One change may tell several of these (a tab added and made current): the
    // content follows once, when the model says the change is complete.
    const auto contentChanged = [this] { m_contentStale = true; };
    connect(&m_model, &BrowserModel::tabAdded, this, contentChanged);
    connect(&m_model, &BrowserModel::tabClosed, this, contentChanged);
    connect(&m_model, &BrowserModel::allTabsClosed, this, contentChanged);
    connect(&m_model, &BrowserModel::currentTabChanged, this, contentChanged);
    connect(&m_model, &BrowserModel::changed, this, [this] {
        if (!m_restoring && std::exchange(m_contentStale, false))
            showContent();
    });
    connect(&m_model, &BrowserModel::fullscreenChanged, this, &BrowserScreen::followHeader);
    // Only the accent colour matters here, not the theme mode.
    connect(&m_theme, &ThemeModel::changed, this,
            [this] { m_header->setAccent(m_theme.themeColor()); });

    TabStrip* strip = m_header->tabStrip();
    connect(strip, &TabStrip::tabClicked, this, &BrowserScreen::showTab);
    connect(strip, &TabStrip::tabCloseClicked, this, &BrowserScreen::closeTab);
    connect(strip, &TabStrip::newTabClicked, this, &BrowserScreen::goHome);
    connect(m_homePage, &HomePage::serviceChosen, this, &BrowserScreen::openService);
    connect(m_homePage, &HomePage::exitRequested, this, &BrowserScreen::confirmExit);

    m_controls = std::make_unique<BrowserControls>(*this, model, flags, messages,
                                                   collaborators.browsingData);
    m_startup = std::make_unique<StartupTasks>(
        *this, model, flags, std::move(collaborators.settings), collaborators.deepLinks,
        std::move(collaborators.restoredSession), collaborators.restoreWithheld);
    m_header->setAccent(m_theme.themeColor());
    m_header->raise();
    showContent();
}

// No link opens a tab once the screen is gone; the hold timer goes with it.
BrowserScreen::~BrowserScreen() = default;

void BrowserScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_startup->run();
}

bool BrowserScreen::isShowingHomePage() const
{
    return m_showHomePage || m_model.tabs().isEmpty();
}

WebViewModel* BrowserScreen::shownTab() const
{
    return isShowingHomePage() ? nullptr : m_model.currentTab();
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
    m_showHomePage = false;
    if (WebViewModel* tab = m_model.addTab(address))
        tab->setServiceName(name);
}

void BrowserScreen::preparePage(const QUrl& address)
{
    if (m_preparePage)
        m_preparePage(address);
}

void BrowserScreen::showTab(int index)
{
    if (index < 0 || index >= m_model.tabs().size())
        return;
    const bool fromHome = m_showHomePage;
    const bool switching = index != m_model.currentIndex();
    m_showHomePage = false;
    m_model.switchTab(index);
    // Back from the home page to the current tab: the model has nothing to say.
    if (fromHome && !switching)
        showContent();
}

void BrowserScreen::closeTab(int index)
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
        const qsizetype at = screen->m_model.tabs().indexOf(closing.data());
        // The last one closed: the home page, as "home" shows it.
        if (at >= 0 && screen->m_model.tabs().size() == 1)
            screen->m_showHomePage = true;
        screen->m_model.closeTab(int(at));
    };
    // A live page has its say first (a leave-page question); a discarded one has none.
    PageController* controller = controllerFor(tab->id());
    if (!controller)
        return close();
    controller->requestClose(close);
}

void BrowserScreen::goHome()
{
    m_model.showHeader();
    if (m_showHomePage)
        return;
    m_showHomePage = true;
    showContent();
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

void BrowserScreen::openSettings()
{
    // The app pushes the settings page and hands its result to settingsClosed().
    leaveFullScreen();
    emit settingsRequested();
}

void BrowserScreen::settingsClosed(SettingsResult result)
{
    // Whatever the result: a change made there (a locked panel) shows here too.
    m_startup->loadFlags();
    switch (result) {
    case SettingsResult::OpenAdmin:
        openService(adminService().url, adminService().name);
        break;
    case SettingsResult::TestModeOn:
    case SettingsResult::TestModeOff:
        // No tab of the old servers stays open.
        m_showHomePage = true;
        m_model.closeAllTabs();
        break;
    case SettingsResult::None:
        break;
    }
}

void BrowserScreen::bringForward(int index)
{
    if (index < 0 || index >= m_model.tabs().size())
        return;
    showTab(index);
    emit calledForward();
}

WebViewModel* BrowserScreen::handleDeepLink(const QUrl& link)
{
    WebViewModel* opened = openLink(link);
    if (opened)
        emit calledForward();
    return opened;
}

WebViewModel* BrowserScreen::openLink(const QUrl& link)
{
    // Nothing else happens to a link before this test.
    const QString text = link.toString(QUrl::FullyEncoded);
    if (!isAllowedDomain(text))
        return nullptr;
    const qsizetype before = m_model.tabs().size();
    openService(text, deepLinkServiceName(link.host()));
    return m_model.tabs().size() > before ? m_model.currentTab() : nullptr;
}

void BrowserScreen::openLinkInNewTab(const QUrl& link)
{
    // A page's own doing: a page over this screen stays.
    openLink(link);
}

void BrowserScreen::leaveFullScreen()
{
    takeOutOfFullScreen(shownTab());
}

void BrowserScreen::restoreTabs(const SessionState& session)
{
    // Opened behind the home page, so that no tab is shown, and so loads, on its
    // way: only the one the user sees at the end.
    m_showHomePage = true;
    // Laid out once, at the end.
    m_restoring = true;
    const int first = int(m_model.tabs().size());
    for (const SessionTab& saved : session.tabs) {
        if (m_model.tabs().size() >= BrowserModel::maxTabs)
            break;
        WebViewModel* tab = m_model.addTab(saved.address.toString(QUrl::FullyEncoded));
        tab->setServiceName(saved.serviceName);
        tab->setRestoredHistory(saved.history);
    }
    if (session.currentIndex >= 0)
        m_model.switchTab(first + session.currentIndex);
    m_showHomePage = session.showingHomePage;
    m_restoring = false;
    m_contentStale = false;
    showContent();
    m_messages.showMessage(restoredMessage);
}

void BrowserScreen::tellRestoreWithheld()
{
    m_messages.showMessage(withheldMessage);
}

void BrowserScreen::showContent()
{
    const bool showTabs = !isShowingHomePage();
    // The header first, as it shows the change the pages below then follow.
    m_header->showHomePage(m_showHomePage);
    m_header->tabStrip()->sync(m_model, m_showHomePage);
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
        // Shown once filled: a visible stack would show its first tab on the
        // way, and a reopened tab starts its page when first shown.
        m_tabStack = new TabStack(m_tabViews, this);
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
    // The header's room for the progress bar (42 or 45 pixels) comes at once:
    // animated, it resized the page every frame while it loaded, which held the
    // first page back by about a fifth of a second and kept a set of buffers per
    // size.
    m_header->setFixedHeight(m_showHomePage ? headerHeightHome : headerHeightTabs);
    followHeader();
    m_header->raise();
    layoutRegions();
}

void BrowserScreen::followHeader()
{
    // Out of view only while the page on screen is full screen, whatever left
    // it there.
    const WebViewModel* shown = shownTab();
    const bool inView = !shown || !shown->isFullscreen();
    const int height = m_header->height();
    // The slide in and out of full screen animates.
    const bool slide = inView != m_headerInView;
    moveTo(m_headerTop, inView ? 0 : -height, slide);
    moveTo(m_contentInset, inView ? height : 0, slide);
    if (!slide)
        return;
    m_headerInView = inView;
    if (!inView)
        m_messages.showMessage(fullScreenMessage);
    emit headerInViewChanged(inView);
}

void BrowserScreen::followShownTab()
{
    WebViewModel* shown = shownTab();
    if (m_shownTab == shown)
        return;
    takeOutOfFullScreen(m_shownTab);
    m_shownTab = shown;
    emit shownTabChanged(shown);
}

void BrowserScreen::takeOutOfFullScreen(WebViewModel* tab)
{
    if (!tab || !tab->isFullscreen())
        return;
    if (PageController* controller = controllerFor(tab->id()))
        controller->exitFullScreen();
    // Said at once: the page's own word may never come (a renderer that hangs).
    tab->setFullscreen(false);
}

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
    emit laidOut();
}

void BrowserScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutRegions();
}

} // namespace zv
