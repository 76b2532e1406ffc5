#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace zv {

// One service of the platform, as shown on the home page and in the menu.
struct ServiceEntry {
    QString id;
    QString name;
    QString url;
    QString desc;
    QString icon;
    QString gradient_from; // "0xAARRGGBB"
    QString gradient_to;

    friend bool operator==(const ServiceEntry&, const ServiceEntry&) = default;
};

// The fixed catalog, built once from the deployment values.
const QList<ServiceEntry>& productionServices();
const QList<ServiceEntry>& testServices();
const ServiceEntry& adminService();

// The list a view shows for its copy of the test-mode flag.
const QList<ServiceEntry>& currentServices(bool isTestMode);

// The entry a stored start page names: the first of the current list, followed by
// the administrator panel while test mode is on and it is unlocked, with that id.
std::optional<ServiceEntry> startPageEntry(const QString& id, bool isTestMode,
                                           bool isAdminUnlocked);

// Reads a catalog colour "0xAARRGGBB"; an unreadable text gives an invalid colour.
QColor catalogColor(const QString& text);

} // namespace zv
