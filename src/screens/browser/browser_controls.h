#pragma once

#include "screens/browser/reload_hold.h"

#include <QObject>
#include <QString>

#include <functional>

class QShortcut;

namespace zv {

class BrowserModel;
class BrowserScreen;
class BrowsingData;
class MessageBar;
class PageController;
class ServiceFlags;
struct MenuEntry;

// The header's controls and the keyboard's: back, forward, reload and its
// 10-second hold, home, the services menu, and every shortcut. They act on the
// page on screen, through its controller, and on the screen's own operations.
// One rule makes a page control inert: no page on screen (the home page covers
// the tabs, or no tab is open), see shownPage().
class BrowserControls : public QObject {
    Q_OBJECT
public:
    static inline const QString hardReloadMessage =
        QStringLiteral("Cache tozalandi va sahifa yangilandi");
    // The name by which the menu button is found again, to place the menu at it.
    static inline const QString menuButtonKey = QStringLiteral("menuButton");

    // browsingData: the engine's stored site data, which a hard reload clears;
    // none: nothing to clear.
    BrowserControls(BrowserScreen& screen, BrowserModel& model, ServiceFlags& flags,
                    MessageBar& messages, BrowsingData* browsingData);

    // Clears the engine's stored data and cookies, reloads the page on screen and
    // says how it went.
    void hardReload();
    void showServicesPopupMenu();
    // Ctrl+P: the print dialog of the page on screen.
    void printShownPage();

private:
    // The page the user sees; none while the home page covers the tabs. Every
    // page control acts through it.
    PageController* shownPage() const;

    void _goBack();
    void _goForward();
    void _reload();
    void _onReloadTapDown();
    void _onReloadTapUp();
    void _onReloadTapCancel();
    void _showServicesMenu();

    void stepThroughHistory(void (PageController::*can)(std::function<void(bool)>),
                            void (PageController::*go)());
    void reloadBypassingCache();
    void closeShownTab();
    void showAdjacentTab(int step);
    void onServicesMenuChoice(const MenuEntry& entry);
    void installShortcuts();

    BrowserScreen& m_screen;
    BrowserModel& m_model;
    ServiceFlags& m_flags;
    MessageBar& m_messages;
    BrowsingData* m_browsingData;
    ReloadHold m_reloadHold;
    // Escape leaves a page's full screen, and only then: otherwise it is the page's.
    QShortcut* m_exitFullScreenKey = nullptr;
};

} // namespace zv
