/*
 * Turns header clicks, reload presses, menu choices and keyboard shortcuts into actions on the
 * shown page, the tabs or the screen. Page actions look up the shown page at the moment they run
 * and do nothing when there is none. Presses on the reload control pass through m_reloadHold,
 * which signals back either a plain reload or a hard one; the hard one clears stored data first,
 * then reloads and reports the result in the message bar. Work that finishes later holds guarded
 * pointers, since the page or the screen may be gone by then.
 */
#include "screens/browser/browser_controls.h"

#include "models/browser_model.h"
#include "models/page_controller.h"
#include "models/service_catalog.h"
#include "models/service_flags.h"
#include "screens/browser/browser_screen.h"
#include "screens/browser/header_bar.h"
#include "screens/browser/services_menu.h"
#include "services/stored_data_clearing.h"
#include "utils/theme.h"
#include "views/controls/icon_button.h"
#include "views/controls/message_bar.h"
#include "views/controls/reload_control.h"

#include <QPointer>
#include <QShortcut>

namespace zv {

BrowserControls::BrowserControls(BrowserScreen& screen, BrowserModel& model, ServiceFlags& flags,
                                 MessageBar& messages, BrowsingData* browsingData)
    : m_screen(screen)
    , m_model(model)
    , m_flags(flags)
    , m_messages(messages)
    , m_browsingData(browsingData)
    , m_reloadHold(screen.timers())
{
    HeaderBar* header = screen.header();
    connect(header, &HeaderBar::backClicked, this, &BrowserControls::_goBack);
    connect(header, &HeaderBar::forwardClicked, this, &BrowserControls::_goForward);
    connect(header, &HeaderBar::homeClicked, &screen, &BrowserScreen::goHome);
    connect(header, &HeaderBar::menuClicked, this, &BrowserControls::_showServicesMenu);
    ReloadControl* reload = header->reloadControl();
    connect(reload, &ReloadControl::tapDown, this, &BrowserControls::_onReloadTapDown);
    connect(reload, &ReloadControl::tapUp, this, &BrowserControls::_onReloadTapUp);
    connect(reload, &ReloadControl::tapCancel, this, &BrowserControls::_onReloadTapCancel);
    // The keyboard and screen readers click it: a press and a release at once.
    connect(reload, &ReloadControl::clicked, this, [this] {
        _onReloadTapDown();
        _onReloadTapUp();
    });
    connect(&m_reloadHold, &ReloadHold::reloadRequested, this, &BrowserControls::_reload);
    connect(&m_reloadHold, &ReloadHold::hardReloadRequested, this, &BrowserControls::hardReload);
    // Must come before the connection below, which uses the Escape shortcut made here as its
    // context object.
    installShortcuts();
    // Escape leaves full screen only while the header is out of view. An enabled shortcut would
    // otherwise take the key from whatever has the focus.
    connect(&screen, &BrowserScreen::headerInViewChanged, m_exitFullScreenKey,
            [this](bool inView) { m_exitFullScreenKey->setEnabled(!inView); });
}

// May be null, as when no tab is shown, so callers check the result.
PageController* BrowserControls::shownPage() const
{
    const WebViewModel* tab = m_screen.shownTab();
    return tab ? m_screen.controllerFor(tab->id()) : nullptr;
}

void BrowserControls::_goBack()
{
    stepThroughHistory(&PageController::canGoBack, &PageController::back);
}

void BrowserControls::_goForward()
{
    stepThroughHistory(&PageController::canGoForward, &PageController::forward);
}

// Back and forward differ only in the question and the step, so both are passed in as member
// pointers.
void BrowserControls::stepThroughHistory(void (PageController::*can)(std::function<void(bool)>),
                                         void (PageController::*go)())
{
    // The engine is asked first; a page without that step does nothing, silently.
    PageController* controller = shownPage();
    if (!controller)
        return;
    (controller->*can)([controller = QPointer<PageController>(controller), go](bool yes) {
        // The answer may come after the page has gone, hence the guarded pointer. The step goes to
        // the page that was asked, even if another tab is shown by now.
        if (yes && controller)
            (controller.data()->*go)();
    });
}

void BrowserControls::_reload()
{
    if (PageController* controller = shownPage())
        controller->reload();
}

void BrowserControls::reloadBypassingCache()
{
    if (PageController* controller = shownPage())
        controller->reloadBypassingCache();
}

void BrowserControls::_onReloadTapDown()
{
    // Only the press is held back on the home page. The release or cancel that follows still
    // reaches m_reloadHold, which therefore gets it without a press before it.
    if (m_screen.isShowingHomePage())
        return;
    m_reloadHold.press();
}

void BrowserControls::_onReloadTapUp()
{
    m_reloadHold.release();
}

void BrowserControls::_onReloadTapCancel()
{
    m_reloadHold.cancel();
}

void BrowserControls::hardReload()
{
    QPointer<PageController> controller = shownPage();
    // Checked before the clearing starts: without a page, nothing is cleared either.
    if (!controller)
        return;
    // Once started it runs to its end, on the page it found first, whatever the
    // user does meanwhile; only the message needs the screen, and it comes once
    // the reload has ended.
    QPointer<BrowserScreen> screen(&m_screen);
    // A plain pointer, used only after the check that the screen still exists, so the message bar
    // must live at least as long as the screen.
    MessageBar* messages = &m_messages;
    // The callback does not capture `this`, so it can still run after these controls have gone.
    clearStoredData(m_browsingData, [screen, messages, controller](const ClearingOutcome& outcome) {
        const auto report = [screen, messages, outcome] {
            if (!screen)
                return;
            if (const std::optional<QString> shortfall = clearingShortfall(outcome))
                messages->showMessage(*shortfall, status::red);
            else
                messages->showMessage(hardReloadMessage, MessageBar::defaultBackground,
                                      std::chrono::seconds(2));
        };
        // If the page is still there, the report waits for its reload, whatever the clearing's
        // outcome. If the page has gone, only an incomplete clearing is reported, at once; a
        // complete one ends without a message.
        if (controller)
            controller->reloadAndWait(report);
        else if (!outcome.complete())
            report();
    });
}

void BrowserControls::_showServicesMenu()
{
    showServicesPopupMenu();
}

void BrowserControls::showServicesPopupMenu()
{
    QWidget* button = m_screen.header()->menuButton();
    // The keyboard shortcut gets here even when the header is hidden, and the menu takes its
    // position from the button.
    if (!button->isVisible())
        return;
    auto* menu = new ServicesMenu(
        servicesMenuEntries(m_flags.isTestMode(), m_flags.isAdminUnlocked()), &m_screen);
    // The menu's parent is the screen, so without this each opening would leave a closed menu
    // behind until the screen goes. The queued connection below copies the chosen entry, so the
    // choice does not depend on the menu still existing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Handled once the menu has closed, so a dialog it leads to opens on its own.
    connect(menu, &ServicesMenu::chosen, this, &BrowserControls::onServicesMenuChoice,
            Qt::QueuedConnection);
    // Both arguments are in global coordinates: the button's bottom right corner, then the
    // rectangle of the whole window.
    const QWidget* window = m_screen.window();
    menu->popUpAt(button->mapToGlobal(QPoint(button->width(), button->height())),
                  QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
}

// The switch has no default, so a compiler that checks enum switches can point out an action added
// later without a case.
void BrowserControls::onServicesMenuChoice(const MenuEntry& entry)
{
    switch (entry.action) {
    case MenuEntry::Action::Home:
        return m_screen.goHome();
    case MenuEntry::Action::OpenService:
        return m_screen.openService(entry.service.url, entry.service.name);
    case MenuEntry::Action::Reload:
        return _reload();
    case MenuEntry::Action::Settings:
        return m_screen.openSettings();
    case MenuEntry::Action::Exit:
        return m_screen.confirmExit();
    case MenuEntry::Action::Divider:
        return;
    }
}

void BrowserControls::printShownPage()
{
    if (PageController* page = shownPage())
        page->print();
}

void BrowserControls::closeShownTab()
{
    // The index comes from the model but the check from the screen, so nothing is closed while no
    // tab is on show.
    if (m_screen.shownTab())
        m_screen.closeTab(m_model.currentIndex());
}

void BrowserControls::showAdjacentTab(int step)
{
    const int count = int(m_model.tabs().size());
    if (count == 0)
        return;
    // A negative index, meaning no current tab, counts as the first one.
    const int from = std::max(m_model.currentIndex(), 0);
    // Adding `count` before the second remainder keeps the index from going negative, as C++
    // remainders take the sign of the left side. With three tabs, stepping -1 from 0 gives -1,
    // then 2, and stepping 1 from 2 gives 0.
    m_screen.showTab(((from + step) % count + count) % count);
}

void BrowserControls::installShortcuts()
{
    const auto add = [this](const QList<QKeySequence>& keys, auto action) {
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, &m_screen);
            // Window context lets the keys work wherever the focus is within the window, not just
            // on the screen widget itself.
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, action);
        }
    };
    add({QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_F5)}, &BrowserControls::_reload);
    // As in every browser: the page again from the server, and nothing cleared
    // (the full clearing stays on the reload control's hold and the settings page).
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), QKeySequence(Qt::SHIFT | Qt::Key_F5)},
        &BrowserControls::reloadBypassingCache);
    add({QKeySequence(Qt::ALT | Qt::Key_Left)}, &BrowserControls::_goBack);
    add({QKeySequence(Qt::ALT | Qt::Key_Right)}, &BrowserControls::_goForward);
    add({QKeySequence(Qt::ALT | Qt::Key_Home)}, [this] { m_screen.goHome(); });
    add({QKeySequence(Qt::ALT | Qt::Key_F)}, &BrowserControls::_showServicesMenu);
    add({QKeySequence(Qt::CTRL | Qt::Key_W)}, &BrowserControls::closeShownTab);
    add({QKeySequence(Qt::CTRL | Qt::Key_P)}, &BrowserControls::printShownPage);
    add({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        [this] { showAdjacentTab(1); });
    // Qt usually reports Shift+Tab as Key_Backtab, so both forms are listed.
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        [this] { showAdjacentTab(-1); });
    // Made apart from the others because it is switched on and off. It starts disabled, and
    // headerInViewChanged enables it once the header leaves the view.
    m_exitFullScreenKey = new QShortcut(QKeySequence(Qt::Key_Escape), &m_screen);
    m_exitFullScreenKey->setContext(Qt::WindowShortcut);
    m_exitFullScreenKey->setEnabled(false);
    connect(m_exitFullScreenKey, &QShortcut::activated, this,
            [this] { m_screen.leaveFullScreen(); });
}

} // namespace zv
