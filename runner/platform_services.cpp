#include "platform_services.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QSqlDatabase>
#include <QStandardPaths>

#include <stdexcept>

namespace zv::runner {

QList<ServiceRegistration> platformServices()
{
    return {
        // Links arrive on the command line, from later launches through the
        // single-instance socket, and as QFileOpenEvent on macOS (runner main).
        {QStringLiteral("deep-link source"), {}},
        // QSysInfo, plus sysctl "hw.model" on macOS: nothing to prepare.
        {QStringLiteral("device information"), {}},
        // The app's persistent web profile is made on first use.
        {QStringLiteral("embedded web view"), {}},
        // QScreen serves the window centring: nothing to prepare.
        {QStringLiteral("screen information"), {}},
        // No part of the app shares anything.
        {QStringLiteral("share sheet"), {}},
        {QStringLiteral("preference store"),
         [] { QSettings::setDefaultFormat(QSettings::NativeFormat); }},
        {QStringLiteral("SQLite database"),
         [] {
             if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
                 throw std::runtime_error("the Qt SQLite driver is not installed");
             const QString folder =
                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
             if (!QDir().mkpath(folder))
                 throw std::runtime_error("cannot create the data folder");
         }},
        // The app hands no address to another program.
        {QStringLiteral("URL launcher"), {}},
        // The top-level window's own API: nothing to prepare.
        {QStringLiteral("window manager"), {}},
    };
}

} // namespace zv::runner
