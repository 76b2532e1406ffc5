/*
 * Draws the accent colours as round buttons and places them by hand in a wrapping grid, without a
 * layout. perLine is the shared rule: heightForWidth uses it to ask for height and resizeEvent to
 * place the circles, so the two agree on the number of lines. A click only emits colorChosen; the
 * mark moves when setSelectedText is called.
 */
#include "screens/settings/accent_palette.h"

#include "models/theme_model.h"
#include "views/controls/icon_button.h"
#include "views/controls/icons.h"

#include <QPainter>
#include <QRadialGradient>

namespace zv {

namespace {

// Room around each circle for the selected one's glow.
constexpr int glow = 8;

} // namespace

ColorCircle::ColorCircle(const QColor& color, QWidget* parent)
    : Pressable(Qt::StrongFocus, parent)
    , m_color(color)
{
    // 48 plus a glow of 8 on both sides makes a 64 by 64 widget, selected or not, so selecting a
    // circle never shifts the others.
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("Rang ") + ThemeModel::hexFromColor(color));
    setToolTip(ThemeModel::hexFromColor(color));
    setCheckable(false);
}

QSize ColorCircle::sizeHint() const
{
    return {diameter + 2 * glow, diameter + 2 * glow};
}

void ColorCircle::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setAccessibleDescription(selected ? QStringLiteral("Tanlangan") : QString());
    update();
}

void ColorCircle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(glow, glow, diameter, diameter);
    if (m_selected) {
        // A soft shadow in its own colour, at half opacity, all around.
        QColor shade = m_color;
        shade.setAlphaF(0.5);
        // The same colour at zero alpha, so the halo fades out without shifting towards another
        // hue.
        QColor clear = m_color;
        clear.setAlphaF(0);
        QRadialGradient halo(circle.center(), diameter / 2.0 + glow);
        // The gradient's radius is 24 + 8 = 32, so 48 / 64 = 0.75 is the circle's edge: the shade
        // is strongest there and gone at the widget's border.
        halo.setColorAt(double(diameter) / (diameter + 2 * glow), shade);
        halo.setColorAt(1, clear);
        painter.setPen(Qt::NoPen);
        painter.setBrush(halo);
        painter.drawEllipse(circle.center(), diameter / 2.0 + glow, diameter / 2.0 + glow);
    }
    const qreal border = m_selected ? 3 : 1;
    painter.setPen(QPen(m_selected ? QColor(Qt::black) : QColor::fromRgba(0xFFE0E0E0), border));
    painter.setBrush(m_color);
    // A pen is centred on its path, so the shape shrinks by half the border (1.5 when selected,
    // 0.5 otherwise) to keep the outline within the 48 diameter.
    painter.drawEllipse(circle.adjusted(border / 2, border / 2, -border / 2, -border / 2));
    if (m_selected)
        paintIcon(painter, QRectF(circle.center() - QPointF(12, 12), QSizeF(24, 24)), Icon::Check,
                  QColor::fromRgba(0x8A000000));
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, rect(), diameter / 2.0 + glow);
}

AccentPalette::AccentPalette(const QList<QColor>& colors, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("accentPalette"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag a parent layout would not ask heightForWidth, and wrapped lines could get
    // no room.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const QColor& color : colors) {
        auto* circle = new ColorCircle(color, this);
        circle->setObjectName(QStringLiteral("color_") + ThemeModel::hexFromColor(color).mid(1));
        connect(circle, &ColorCircle::clicked, this, [this, color] { emit colorChosen(color); });
        m_circles << circle;
    }
}

void AccentPalette::setSelectedText(const QString& hex)
{
    // Every circle is visited, so the old mark is cleared in the same pass; a text that matches
    // none leaves all unmarked. The comparison is case-sensitive.
    for (ColorCircle* circle : std::as_const(m_circles))
        circle->setSelected(ThemeModel::hexFromColor(circle->color()) == hex);
}

int AccentPalette::perLine(int width) const
{
    // The glow room overlaps the gaps: circles stand `gap` apart edge to edge.
    const int step = ColorCircle::diameter + gap;
    // n circles take 48n + 12(n - 1), hence the one gap added back before dividing by 60. A width
    // of 400 gives 380 / 60 = 6; the minimum of 1 keeps the divisions and remainders by this value
    // valid on very narrow widths.
    return std::max(1, (width - 2 * padding + gap) / step);
}

int AccentPalette::heightForWidth(int width) const
{
    // Division rounded up: 7 circles at width 400 give (7 + 5) / 6 = 2 lines, and a height of 32 +
    // 96 + 12 = 140.
    const int lines = int((m_circles.size() + perLine(width) - 1) / perLine(width));
    return 2 * padding + lines * ColorCircle::diameter + (lines - 1) * gap;
}

QSize AccentPalette::sizeHint() const
{
    return {400, heightForWidth(400)};
}

void AccentPalette::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int columns = perLine(width());
    const int step = ColorCircle::diameter + gap;
    for (int i = 0; i < m_circles.size(); ++i) {
        const int x = padding + (i % columns) * step - glow;
        const int y = padding + (i / columns) * step - glow;
        m_circles.at(i)->move(x, y);
    }
}

} // namespace zv
