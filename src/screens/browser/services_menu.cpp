/*
 * Builds the list of menu entries from two flags and shows such a list as a styled pop-up. The
 * constructor turns entries into actions or separators, and a triggered action closes the menu and
 * emits its entry through chosen. Colour travels from the entry's danger flag to a property on the
 * action, from there into the style option's palette, and MenuStyle paints the text with it. Size
 * and position are settled in popUpAt, before the menu appears.
 */
#include "screens/browser/services_menu.h"

#include "models/service_catalog.h"

#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace zv {

namespace {

// Shared by the painted panel and the window's mask, so that the outline and the cut corners
// follow the same curve.
constexpr int cornerRadius = 8;

// Draws the menu's panel and entries: tall entries, red ones where marked, and a
// rounded panel.
class MenuStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_MenuItem) {
            const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            if (item && item->menuItemType == QStyleOptionMenuItem::Separator)
                return {result.width(), 9};
            // A base width of 150 becomes 174 and is raised to 200; one of 190 becomes 214. The
            // extra 24 makes room for the text insets in drawControl.
            return {std::max(result.width() + 24, 200), ServicesMenu::entryHeight};
        }
        return result;
    }

    // With no panel width or side margin, an entry's highlight runs the full width of the menu;
    // the 6 pixels keep the first and last entries off the rounded corners.
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        switch (metric) {
        case PM_MenuPanelWidth:
            return 0;
        case PM_MenuVMargin:
            return 6;
        case PM_MenuHMargin:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelMenu || element == PE_FrameMenu) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(QColor(0, 0, 0, 30), 1));
            painter->setBrush(option->palette.color(QPalette::Window));
            // The half-pixel inset centres the 1-pixel outline on whole pixels, so it stays sharp
            // and inside the rectangle.
            painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5),
                                     cornerRadius, cornerRadius);
            painter->restore();
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item)
            return QProxyStyle::drawControl(element, option, painter, widget);
        painter->save();
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            const int y = item->rect.center().y();
            painter->setPen(QColor(0, 0, 0, 31));
            painter->drawLine(item->rect.left(), y, item->rect.right(), y);
        } else {
            const bool selected = item->state & State_Selected;
            if (selected)
                painter->fillRect(item->rect, QColor(0, 0, 0, 18));
            // This colour was put in the palette by ServicesMenu::initStyleOption, which is how a
            // marked entry turns red without the style knowing about the mark.
            painter->setPen(item->palette.color(QPalette::WindowText));
            QFont font = item->font;
            font.setPixelSize(14);
            painter->setFont(font);
            painter->drawText(item->rect.adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft,
                              item->text);
        }
        painter->restore();
    }
};

// A default MenuEntry has the Divider action, so appending one ends the current group.
QList<MenuEntry> divided(QList<MenuEntry> entries)
{
    entries.append(MenuEntry{});
    return entries;
}

} // namespace

QList<MenuEntry> servicesMenuEntries(bool isTestMode, bool isAdminUnlocked)
{
    using Action = MenuEntry::Action;
    QList<MenuEntry> entries{{Action::Home, QStringLiteral("Bosh sahifa"), false, {}}};
    entries = divided(entries);
    for (const ServiceEntry& service : currentServices(isTestMode))
        entries.append({Action::OpenService, service.name, false, service});
    // Both flags are needed: an unlocked panel stays out of the menu while test mode is off. Its
    // entry opens like a service but carries the danger mark.
    if (isTestMode && isAdminUnlocked)
        entries.append({Action::OpenService, adminService().name, true, adminService()});
    entries = divided(entries);
    entries.append({Action::Reload, QStringLiteral("Yangilash"), false, {}});
    entries.append({Action::Settings, QStringLiteral("Sozlamalar"), false, {}});
    entries = divided(entries);
    entries.append({Action::Exit, QStringLiteral("Chiqish"), true, {}});
    return entries;
}

ServicesMenu::ServicesMenu(const QList<MenuEntry>& entries, QWidget* parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("servicesMenu"));
    setAccessibleName(QStringLiteral("Xizmatlar menyusi"));
    auto* style = new MenuStyle;
    // setStyle does not take ownership, so the menu is made the style's parent and deletes it.
    style->setParent(this);
    setStyle(style);
    for (const MenuEntry& entry : entries) {
        if (entry.isDivider()) {
            addSeparator();
            continue;
        }
        QAction* action = addAction(entry.label);
        // Read back in initStyleOption when the entry is measured or painted.
        action->setProperty(dangerProperty, entry.danger);
        // However the entry was chosen (a screen reader triggers the action
        // without closing the menu), the menu closes before the choice goes out.
        connect(action, &QAction::triggered, this, [this, entry] {
            close();
            emit chosen(entry);
        });
    }
}

// Aligns the menu's right edge with the anchor, then pushes it inside the bounds. With bounds from
// 0 to 799 and a menu 200 wide, an anchor at 500 gives a left edge of 300, one at 100 gives -100
// and is moved to 0, and one at 900 gives 700 and is moved to 600.
QPoint ServicesMenu::placement(const QPoint& anchor, const QSize& size, const QRect& bounds)
{
    QPoint topLeft(anchor.x() - size.width(), anchor.y());
    // QRect::right() is the last pixel inside, hence the + 1. The inner max keeps the upper limit
    // from falling below the lower one, which std::clamp does not allow; a menu wider than the
    // bounds therefore starts at their left edge.
    topLeft.setX(std::clamp(topLeft.x(), bounds.left(),
                            std::max(bounds.left(), bounds.right() - size.width() + 1)));
    topLeft.setY(std::clamp(topLeft.y(), bounds.top(),
                            std::max(bounds.top(), bounds.bottom() - size.height() + 1)));
    return topLeft;
}

void ServicesMenu::popUpAt(const QPoint& anchor, const QRect& bounds)
{
    // The size is needed before the menu is first shown, so the style and font must be applied
    // before sizeHint measures the entries.
    ensurePolished();
    popup(placement(anchor, sizeHint(), bounds));
}

void ServicesMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    // The base call fills the option, palette included, so the red has to be set after it or it
    // would be overwritten.
    QMenu::initStyleOption(option, action);
    if (action->property(dangerProperty).toBool())
        option->palette.setColor(QPalette::WindowText, dangerColor);
}

void ServicesMenu::resizeEvent(QResizeEvent* event)
{
    QMenu::resizeEvent(event);
    // A pop-up window has square corners unless its shape says otherwise.
    QPainterPath shape;
    // Recomputed at every resize, as a mask keeps its old shape when the window's size changes.
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

} // namespace zv
