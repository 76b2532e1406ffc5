#pragma once

#include <QString>

namespace zv {

// How the app names itself, fixed at build time in one place (the top-level
// CMakeLists.txt): the application id is the macOS bundle identifier and the
// desktop entry's name (without ".desktop"), and its first two labels, reversed, the organisation
// domain of the preference store.
struct AppIdentity {
    QString id;           // "uz.zarvona.ZarvonaUz"
    QString name;         // "Zarvona Uz"
    QString organization; // "Zarvona"
    QString version;      // the project's version, "1.0.0"
    QString iconName;     // "zarvona-uz", as the icon theme and the desktop entry know it

    QString organizationDomain() const;
};

const AppIdentity& appIdentity();

} // namespace zv
