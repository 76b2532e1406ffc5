#include "platform/application_naming.h"

#include "config/app_identity.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace zv {

void nameApplication()
{
    const AppIdentity& identity = appIdentity();
    // These three give the preference store its path (on Linux
    // ~/.config/<organisation>/<name>.conf, on macOS
    // ~/Library/Preferences/<reversed domain>.<name>.plist) and the data folder.
    QCoreApplication::setOrganizationName(identity.organization);
    QCoreApplication::setOrganizationDomain(identity.organizationDomain());
    QCoreApplication::setApplicationName(identity.name);
    QCoreApplication::setApplicationVersion(identity.version);
    // Ties the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(identity.id);
}

} // namespace zv
