/*
 * Draws a button made of an icon alone, with a highlight behind it and a focus ring on top, and
 * offers the ring helpers to other controls. The setters for its looks store a value and ask for a
 * repaint; paintEvent() then works out the shape from those values and the current size.
 */
#include "views/controls/icon_button.h"

#include <QPainter>

namespace zv {

namespace {

const QColor focusColor = QColor::fromRgba(0xFF2563EB);

} // namespace

bool showsKeyboardFocus(const QWidget& widget)
{
    // As the styles do: a ring only once the keyboard has moved the focus.
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void paintFocusRing(QPainter& painter, const QRectF& shape, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(focusColor, 2));
    painter.setBrush(Qt::NoBrush);
    // Half of the 2 px pen falls outside its path, so moving the path in by 1 keeps the ring
    // within `shape`.
    painter.drawRoundedRect(shape.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

IconButton::IconButton(Icon icon, int iconSize, const QColor& color, QWidget* parent)
    // Clicks must not take the focus away from the page.
    : Pressable(Qt::TabFocus, parent)
    , m_icon(icon)
    , m_iconSize(iconSize)
    , m_color(color)
{
}

void IconButton::setIcon(Icon icon)
{
    m_icon = icon;
    update();
}

void IconButton::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void IconButton::setHighlight(Highlight shape, qreal radius)
{
    m_highlight = shape;
    m_radius = radius;
    update();
}

void IconButton::setLabel(const QString& text)
{
    setToolTip(text);
    setAccessibleName(text);
}

QSize IconButton::sizeHint() const
{
    // Leaves 7 px on each side: a 24 px icon asks for 38 by 38.
    return {m_iconSize + 14, m_iconSize + 14};
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    const qreal radius =
        m_highlight == Highlight::Circle ? std::min(width(), height()) / 2.0 : m_radius;
    // A circle is a rounded square on the shorter side: at 60 by 40 the radius is 20 and the box
    // is 40 by 40, starting at x = 10.
    const QRectF shape =
        m_highlight == Highlight::Circle
            ? QRectF(area.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius))
            : area;
    if (m_highlight != Highlight::None && isEnabled()) {
        // Pressed wins over hovered, and an alpha of 0 skips the drawing.
        int alpha = 0;
        if (looksPressed())
            alpha = 31; // 12 %
        else if (underMouse())
            alpha = 15; // 6 %
        if (alpha > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, alpha));
            painter.drawRoundedRect(shape, radius, radius);
        }
    }
    const QRectF iconBox(area.center() - QPointF(m_iconSize / 2.0, m_iconSize / 2.0),
                         QSizeF(m_iconSize, m_iconSize));
    paintIcon(painter, iconBox, m_icon, m_color);
    // Without a highlight there is no shape to follow, so the ring goes round the whole widget
    // with a radius of 6.
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, m_highlight == Highlight::None ? area : shape,
                       m_highlight == Highlight::None ? 6 : radius);
}

} // namespace zv
