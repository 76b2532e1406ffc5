/*
 * Shows one icon in a widget of fixed square size; setIcon() stores a new icon and colour for the
 * next repaint.
 */
#include "views/controls/icon_view.h"

#include <QPainter>

namespace zv {

IconView::IconView(Icon icon, int size, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_color(color)
{
    setFixedSize(size, size);
}

void IconView::setIcon(Icon icon, const QColor& color)
{
    m_icon = icon;
    m_color = color;
    update();
}

void IconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintIcon(painter, rect(), m_icon, m_color);
}

} // namespace zv
