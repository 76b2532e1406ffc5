#pragma once

class QUrl;

namespace zv {

class BrowserModel;
class BrowserScreen;

// A click on a page's notification, once the window is in front: shows the tab
// of its origin that was used last, or, with none of that origin open any more,
// opens the origin's address in a new tab (within the tab limit, which the
// screen tells of); an open settings page closes for the tab.
void showNotificationOrigin(BrowserScreen& screen, const BrowserModel& model, const QUrl& origin);

} // namespace zv
