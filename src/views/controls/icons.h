#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace zv {

// The app's own outlined icons, drawn as vectors so they stay crisp at any size
// and device pixel ratio.
enum class Icon {
    Back,
    Forward,
    Reload,
    Home,
    MoreVertical,
    Plus,
    Globe,
    Close,
    Cart,
    Cube,
    Architecture,
    People,
    WebPage,
    Shield,
    ChevronRight,
    Logout,
    Flask,
    Check,
    CloudOff,
    Broom,
    Trash,
    Lock,
    LockOpen,
    Building,
    AdminSettings,
};

// Draws the icon into the box (square, or centred in it).
void paintIcon(QPainter& painter, const QRectF& box, Icon icon, const QColor& color);

// The icon for menus and other Qt widgets; disabled states are drawn faded.
QIcon makeIcon(Icon icon, const QColor& color);

// A service entry's icon key: "cart", "3d", "architecture", "people"; any other
// key gives the generic web page.
Icon iconFor(const QString& key);

} // namespace zv
