#pragma once

#include "models/service_catalog.h"

#include <QColor>
#include <QList>
#include <QMenu>
#include <QString>

namespace zv {

// One line of the services menu: what choosing it does, with the catalog entry
// of a service, or a divider.
struct MenuEntry {
    enum class Action { Divider, Home, OpenService, Reload, Settings, Exit };

    Action action = Action::Divider;
    QString label;
    bool danger = false;  // drawn in red
    ServiceEntry service; // what OpenService opens

    bool isDivider() const { return action == Action::Divider; }
    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

// The menu's lines for the given flags: home, the current services (and the
// administrator panel while test mode is on and it is unlocked), reload and
// settings, and exit.
QList<MenuEntry> servicesMenuEntries(bool isTestMode, bool isAdminUnlocked);

// The pop-up of the services menu: 48-pixel entries, dividers between groups,
// rounded corners. It yields the chosen entry's value, or nothing when dismissed.
class ServicesMenu : public QMenu {
    Q_OBJECT
public:
    static constexpr int entryHeight = 48;
    static inline const QColor dangerColor = QColor::fromRgba(0xFFE53E3E);
    // Set on the entries drawn in dangerColor.
    static constexpr const char* dangerProperty = "zvDanger";

    ServicesMenu(const QList<MenuEntry>& entries, QWidget* parent);

    // Shows it with its top-right corner at `anchor` (global), kept inside `bounds`.
    void popUpAt(const QPoint& anchor, const QRect& bounds);
    // Where popUpAt puts the menu's top-left corner.
    static QPoint placement(const QPoint& anchor, const QSize& size, const QRect& bounds);

signals:
    void chosen(const zv::MenuEntry& entry);

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace zv
