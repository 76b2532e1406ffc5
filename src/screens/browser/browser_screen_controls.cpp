// The browser screen's controls: back and forward, reload and the held hard
// reload, home, the services menu and the keyboard shortcuts.
#include "screens/browser/browser_screen.h"

#include "models/browser_model.h"
#include "models/page_controller.h"
#include "models/service_catalog.h"
#include "models/service_flags.h"
#include "screens/browser/header_bar.h"
#include "screens/browser/services_menu.h"
#include "services/stored_data_clearing.h"
#include "utils/theme.h"
#include "views/controls/message_bar.h"

#include <QShortcut>

namespace zv {

PageController* BrowserScreen::liveController() const
{
    // Every page control is inert while the home page covers the tabs.
    WebViewModel* tab = isShowingHomePage() ? nullptr : m_model.currentTab();
    return tab ? controllerFor(tab->id()) : nullptr;
}

void BrowserScreen::_goBack()
{
    stepThroughHistory(&PageController::canGoBack, &PageController::back);
}

void BrowserScreen::_goForward()
{
    stepThroughHistory(&PageController::canGoForward, &PageController::forward);
}

void BrowserScreen::stepThroughHistory(void (PageController::*can)(std::function<void(bool)>),
                                       void (PageController::*go)())
{
    // The engine is asked first; a page without that step does nothing, silently.
    PageController* controller = liveController();
    if (!controller)
        return;
    (controller->*can)([controller = QPointer<PageController>(controller), go](bool yes) {
        if (yes && controller)
            (controller.data()->*go)();
    });
}

void BrowserScreen::goHome()
{
    m_model.showHeader();
    m_showHomePage = true;
    rebuild();
}

void BrowserScreen::_reload()
{
    if (PageController* controller = liveController())
        controller->reload();
}

void BrowserScreen::reloadBypassingCache()
{
    if (PageController* controller = liveController())
        controller->reloadBypassingCache();
}

void BrowserScreen::_onReloadTapDown()
{
    if (m_showHomePage)
        return;
    m_reloadHold.press();
}

void BrowserScreen::_onReloadTapUp()
{
    m_reloadHold.release();
}

void BrowserScreen::_onReloadTapCancel()
{
    m_reloadHold.cancel();
}

void BrowserScreen::hardReload()
{
    QPointer<PageController> controller = liveController();
    if (!controller)
        return;
    // Once started it runs to its end, on the page it found first, whatever the
    // user does meanwhile; only the message needs the screen, and it comes once
    // the reload has ended.
    QPointer<BrowserScreen> screen(this);
    clearStoredData(m_browsingData, [screen, controller](const ClearingOutcome& outcome) {
        const auto report = [screen, outcome] {
            if (!screen)
                return;
            if (const std::optional<QString> shortfall = clearingShortfall(outcome))
                screen->m_messages.showMessage(*shortfall, status::red);
            else
                screen->m_messages.showMessage(hardReloadMessage, MessageBar::defaultBackground,
                                               std::chrono::seconds(2));
        };
        if (controller)
            controller->reloadAndWait(report);
        else if (!outcome.complete())
            report();
    });
}

void BrowserScreen::_showServicesMenu()
{
    showServicesPopupMenu();
}

void BrowserScreen::showServicesPopupMenu()
{
    auto* button = findChild<QWidget*>(m_menuButtonKey);
    if (!button || !button->isVisible())
        return;
    auto* menu = new ServicesMenu(
        servicesMenuEntries(m_flags.isTestMode(), m_flags.isAdminUnlocked()), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Handled once the menu has closed, so a dialog it leads to opens on its own.
    connect(menu, &ServicesMenu::chosen, this, &BrowserScreen::onServicesMenuChoice,
            Qt::QueuedConnection);
    const QWidget* window = this->window();
    menu->popUpAt(button->mapToGlobal(QPoint(button->width(), button->height())),
                  QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
}

void BrowserScreen::onServicesMenuChoice(const MenuEntry& entry)
{
    switch (entry.action) {
    case MenuEntry::Action::Home:
        return goHome();
    case MenuEntry::Action::OpenService:
        return openService(entry.service.url, entry.service.name);
    case MenuEntry::Action::Reload:
        return _reload();
    case MenuEntry::Action::Settings:
        return openSettings();
    case MenuEntry::Action::Exit:
        return confirmExit();
    case MenuEntry::Action::Divider:
        return;
    }
}

void BrowserScreen::openSettings()
{
    // The app pushes the settings page and hands its result to settingsClosed().
    leaveFullScreen(shownTab());
    emit settingsRequested();
}

void BrowserScreen::settingsClosed(SettingsResult result)
{
    // Whatever the result: a change made there (a locked panel) shows here too.
    _loadAdminState();
    _loadTestMode();
    switch (result) {
    case SettingsResult::OpenAdmin:
        openService(adminService().url, adminService().name);
        break;
    case SettingsResult::TestModeOn:
    case SettingsResult::TestModeOff:
        // No tab of the old servers stays open.
        m_model.closeAllTabs();
        m_showHomePage = true;
        rebuild();
        break;
    case SettingsResult::None:
        break;
    }
}

void BrowserScreen::printCurrentPage()
{
    if (PageController* page = liveController())
        page->print();
}

void BrowserScreen::closeCurrentTab()
{
    if (m_showHomePage || !m_model.currentTab())
        return;
    onTabCloseClicked(m_model.currentIndex());
}

void BrowserScreen::showAdjacentTab(int step)
{
    const int count = int(m_model.tabs().size());
    if (count == 0)
        return;
    const int from = std::max(m_model.currentIndex(), 0);
    onTabClicked(((from + step) % count + count) % count);
}

void BrowserScreen::installShortcuts()
{
    const auto add = [this](const QList<QKeySequence>& keys, auto action) {
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, this);
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, action);
        }
    };
    add({QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_F5)}, &BrowserScreen::_reload);
    // As in every browser: the page again from the server, and nothing cleared
    // (the full clearing stays on the reload control's hold and the settings page).
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), QKeySequence(Qt::SHIFT | Qt::Key_F5)},
        &BrowserScreen::reloadBypassingCache);
    add({QKeySequence(Qt::ALT | Qt::Key_Left)}, &BrowserScreen::_goBack);
    add({QKeySequence(Qt::ALT | Qt::Key_Right)}, &BrowserScreen::_goForward);
    add({QKeySequence(Qt::ALT | Qt::Key_Home)}, &BrowserScreen::goHome);
    add({QKeySequence(Qt::ALT | Qt::Key_F)}, &BrowserScreen::_showServicesMenu);
    add({QKeySequence(Qt::CTRL | Qt::Key_W)}, &BrowserScreen::closeCurrentTab);
    add({QKeySequence(Qt::CTRL | Qt::Key_P)}, &BrowserScreen::printCurrentPage);
    // Only while a page is full screen: otherwise Escape is the page's.
    m_exitFullScreenKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_exitFullScreenKey->setContext(Qt::WindowShortcut);
    m_exitFullScreenKey->setEnabled(false);
    connect(m_exitFullScreenKey, &QShortcut::activated, this,
            [this] { leaveFullScreen(shownTab()); });
    add({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        [this] { showAdjacentTab(1); });
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        [this] { showAdjacentTab(-1); });
}

} // namespace zv
