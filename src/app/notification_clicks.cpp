#include "app/notification_clicks.h"

#include "models/browser_model.h"
#include "screens/browser/browser_screen.h"

#include <QUrl>

namespace zv {

void showNotificationOrigin(BrowserScreen& screen, const BrowserModel& model, const QUrl& origin)
{
    if (WebViewModel* tab = model.lastUsedTab(origin)) {
        screen.bringForward(int(model.tabs().indexOf(tab)));
        return;
    }
    QUrl address;
    address.setScheme(origin.scheme());
    address.setHost(origin.host());
    address.setPort(origin.port());
    address.setPath(QStringLiteral("/"));
    // Only a platform address opens, as with any link from outside.
    screen.handleDeepLink(address);
}

} // namespace zv
