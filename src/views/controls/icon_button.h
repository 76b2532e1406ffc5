#pragma once

#include "views/controls/icons.h"
#include "views/controls/pressable.h"

namespace zv {

// An icon-only control: the icon centred in a fixed area, with a hover and press
// highlight of the given shape and a ring while it has the keyboard focus.
// Every instance needs a tooltip and an accessible name, since it shows no text.
class IconButton : public Pressable {
    Q_OBJECT
public:
    enum class Highlight { None, Circle, Rounded };

    IconButton(Icon icon, int iconSize, const QColor& color, QWidget* parent = nullptr);

    void setIcon(Icon icon);
    void setColor(const QColor& color);
    const QColor& color() const { return m_color; }
    Icon shownIcon() const { return m_icon; }
    void setHighlight(Highlight shape, qreal radius = 0);
    // Names it for tooltips and screen readers at once.
    void setLabel(const QString& text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

    // Whether the highlight shows as pressed; subclasses with their own press
    // handling say so here.
    virtual bool looksPressed() const { return isDown(); }

private:
    Icon m_icon;
    int m_iconSize;
    QColor m_color;
    Highlight m_highlight = Highlight::Circle;
    qreal m_radius = 0;
};

// Draws the keyboard-focus ring around a control's shape.
void paintFocusRing(QPainter& painter, const QRectF& shape, qreal radius);
bool showsKeyboardFocus(const QWidget& widget);

} // namespace zv
