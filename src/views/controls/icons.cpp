#include "views/controls/icons.h"

#include "platform/icon_pixels.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace zv {

namespace {

// Every icon is drawn on a 24-unit grid with 2-unit round strokes.
constexpr qreal grid = 24.0;

// Joins the points with straight lines and leaves the path open. The first point is read without a
// check, so the list must hold at least one.
QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    auto it = points.begin();
    path.moveTo(*it);
    for (++it; it != points.end(); ++it)
        path.lineTo(*it);
    return path;
}

// The shield shared by the shield and the administrator icons.
QPainterPath shield()
{
    // Runs down the right side to the tip at (12, 21.5) and back up the left, which mirrors the
    // right about x = 12. A change to one side needs the same change on the other.
    QPainterPath p;
    p.moveTo(12, 2.5);
    p.lineTo(19.5, 5.5);
    p.lineTo(19.5, 11);
    p.cubicTo(19.5, 16, 16.5, 19.5, 12, 21.5);
    p.cubicTo(7.5, 19.5, 4.5, 16, 4.5, 11);
    p.lineTo(4.5, 5.5);
    p.closeSubpath();
    return p;
}

QPainterPath circle(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// Two short strokes meeting at the tip, pointing along `direction`.
QPainterPath arrowHead(QPointF tip, qreal degrees, qreal size)
{
    // A wing starts from the reverse of the direction and turns 40 degrees to one side. With y
    // downwards, angles grow clockwise: 60 degrees points down and to the right, and its wings lie
    // at 280 and 200.
    const auto wing = [&](qreal spread) {
        const qreal a = qDegreesToRadians(degrees + 180 + spread);
        return tip + QPointF(std::cos(a), std::sin(a)) * size;
    };
    return polyline({wing(40), tip, wing(-40)});
}

// Collects the outlines of one icon. Each part begins with its own move, so no line joins it to
// the part before. There is no default case: a new Icon value needs a case here, or it gets an
// empty path.
QPainterPath strokes(Icon icon)
{
    QPainterPath p;
    switch (icon) {
    case Icon::Back:
        p.addPath(polyline({{19, 12}, {5, 12}}));
        p.addPath(polyline({{11.5, 18.5}, {5, 12}, {11.5, 5.5}}));
        break;
    case Icon::Forward:
        p.addPath(polyline({{5, 12}, {19, 12}}));
        p.addPath(polyline({{12.5, 5.5}, {19, 12}, {12.5, 18.5}}));
        break;
    case Icon::Reload: {
        // Clockwise from the lower right round to the upper right, where it points on.
        const QRectF ring(4, 4, 16, 16);
        // arcTo() counts degrees anticlockwise from three o'clock, so -30 is the lower right, and
        // a sweep of -300 runs clockwise to -330, the same place as 30.
        p.arcMoveTo(ring, -30);
        p.arcTo(ring, -30, -300);
        // The ring has its centre at (12, 12) and a radius of 8, so the arc ends near (18.9, 8).
        // The sine is subtracted because y grows downwards. Moving clockwise at that point means
        // heading 60 degrees in arrowHead()'s terms.
        const qreal end = qDegreesToRadians(30.0);
        const QPointF tip(12 + 8 * std::cos(end), 12 - 8 * std::sin(end));
        p.addPath(arrowHead(tip, 60, 4.5));
        break;
    }
    case Icon::Home:
        p.addPath(polyline({{3, 11}, {12, 3.5}, {21, 11}}));
        p.addPath(polyline({{5.5, 9.2}, {5.5, 20}, {18.5, 20}, {18.5, 9.2}}));
        p.addPath(polyline({{10, 20}, {10, 14.5}, {14, 14.5}, {14, 20}}));
        break;
    case Icon::Plus:
        p.addPath(polyline({{12, 5}, {12, 19}}));
        p.addPath(polyline({{5, 12}, {19, 12}}));
        break;
    case Icon::Globe:
        p.addPath(circle({12, 12}, 9));
        p.addPath(polyline({{3, 12}, {21, 12}}));
        p.addEllipse(QPointF(12, 12), 4, 9);
        break;
    case Icon::Close:
        p.addPath(polyline({{6, 6}, {18, 18}}));
        p.addPath(polyline({{18, 6}, {6, 18}}));
        break;
    case Icon::Cart:
        p.addPath(polyline({{2, 3}, {5, 3}, {7.6, 15.2}, {18.2, 15.2}, {20.6, 7}, {5.8, 7}}));
        p.addPath(circle({9, 19.6}, 1.5));
        p.addPath(circle({17, 19.6}, 1.5));
        break;
    case Icon::Cube: {
        QPainterPath hexagon =
            polyline({{12, 2.5}, {20.5, 7.2}, {20.5, 16.8}, {12, 21.5}, {3.5, 16.8}, {3.5, 7.2}});
        // Closing adds the sixth edge, from (3.5, 7.2) to the top, and gives the top corner a
        // proper join.
        hexagon.closeSubpath();
        p.addPath(hexagon);
        p.addPath(polyline({{3.5, 7.2}, {12, 12}, {20.5, 7.2}}));
        p.addPath(polyline({{12, 12}, {12, 21.5}}));
        break;
    }
    case Icon::Architecture: {
        // A pair of compasses with its arc.
        p.addPath(circle({12, 5}, 2));
        p.addPath(polyline({{12, 1.5}, {12, 3}}));
        p.addPath(polyline({{10.9, 6.7}, {5.5, 21}}));
        p.addPath(polyline({{13.1, 6.7}, {18.5, 21}}));
        QPainterPath arc;
        arc.moveTo(6.6, 15);
        arc.quadTo(12, 18.5, 17.4, 15);
        p.addPath(arc);
        break;
    }
    case Icon::People: {
        p.addPath(circle({9, 7.5}, 3.5));
        QPainterPath front;
        front.moveTo(2.5, 20);
        front.cubicTo(2.5, 16, 5.4, 13.8, 9, 13.8);
        front.cubicTo(12.6, 13.8, 15.5, 16, 15.5, 20);
        p.addPath(front);
        QPainterPath back;
        back.moveTo(15.2, 4.3);
        back.cubicTo(18.6, 4.6, 19.4, 9.6, 16, 10.9);
        // Lifts the pen, so the second figure's head and shoulder stay two separate curves.
        back.moveTo(17.6, 14.2);
        back.cubicTo(20, 14.8, 21.5, 16.8, 21.5, 20);
        p.addPath(back);
        break;
    }
    case Icon::WebPage:
        p.addRoundedRect(QRectF(3, 4.5, 18, 15), 2, 2);
        p.addPath(polyline({{3, 9}, {21, 9}}));
        break;
    case Icon::Shield:
        p.addPath(shield());
        break;
    case Icon::ChevronRight:
        p.addPath(polyline({{9, 5.5}, {15.5, 12}, {9, 18.5}}));
        break;
    case Icon::Logout:
        p.addPath(polyline({{10, 4}, {5.5, 4}, {5.5, 20}, {10, 20}}));
        p.addPath(polyline({{10.5, 12}, {20.5, 12}}));
        p.addPath(polyline({{16.5, 8}, {20.5, 12}, {16.5, 16}}));
        break;
    case Icon::Flask:
        p.addPath(polyline({{8.5, 3}, {15.5, 3}}));
        // One open outline, down the left of the neck, round the base and up the right; both ends
        // touch the rim line at y = 3.
        p.moveTo(10.2, 3);
        p.lineTo(10.2, 9.3);
        p.lineTo(4.9, 18.4);
        p.quadTo(4.2, 20.5, 6.4, 20.5);
        p.lineTo(17.6, 20.5);
        p.quadTo(19.8, 20.5, 19.1, 18.4);
        p.lineTo(13.8, 9.3);
        p.lineTo(13.8, 3);
        p.addPath(polyline({{7.3, 14.5}, {16.7, 14.5}}));
        break;
    case Icon::Check:
        p.addPath(polyline({{5, 12.5}, {10, 17.5}, {19, 7}}));
        break;
    case Icon::CloudOff:
        // The cloud is two open pieces, with gaps where the slash from (3, 3) to (21, 21) crosses
        // its edge.
        p.moveTo(8.5, 6.2);
        p.cubicTo(12.5, 3.8, 17.6, 6.3, 18.1, 11);
        p.cubicTo(21.6, 11.6, 22, 16, 19.6, 17.5);
        p.moveTo(16.5, 19);
        p.lineTo(6.5, 19);
        p.cubicTo(1.8, 19, 1.6, 12.2, 6, 11.6);
        p.cubicTo(6.1, 10.6, 6.4, 9.8, 6.9, 9.1);
        p.addPath(polyline({{3, 3}, {21, 21}}));
        break;
    case Icon::Broom:
        p.addPath(polyline({{19.5, 2.5}, {13, 11}}));
        p.moveTo(8.8, 10.4);
        p.lineTo(14.6, 14.8);
        p.lineTo(12.6, 21.2);
        p.lineTo(3.4, 14.2);
        p.closeSubpath();
        p.addPath(polyline({{6.2, 16.3}, {8.6, 13.4}}));
        p.addPath(polyline({{9.4, 18.8}, {11.6, 15.8}}));
        break;
    case Icon::Trash:
        p.addPath(polyline({{4, 6.5}, {20, 6.5}}));
        p.addPath(polyline({{9.5, 6.5}, {9.5, 3.5}, {14.5, 3.5}, {14.5, 6.5}}));
        p.moveTo(6, 6.5);
        p.lineTo(7, 19.5);
        p.quadTo(7.2, 21, 8.6, 21);
        p.lineTo(15.4, 21);
        p.quadTo(16.8, 21, 17, 19.5);
        p.lineTo(18, 6.5);
        p.addPath(polyline({{10.2, 10.5}, {10.2, 17}}));
        p.addPath(polyline({{13.8, 10.5}, {13.8, 17}}));
        break;
    case Icon::Lock:
    case Icon::LockOpen: {
        p.addRoundedRect(QRectF(5, 10.5, 14, 10.5), 2, 2);
        QPainterPath shackle;
        shackle.moveTo(8, 10.5);
        shackle.lineTo(8, 7.5);
        shackle.cubicTo(8, 2.2, 16, 2.2, 16, 7.5);
        // Both locks share the body and the arch. The closed one brings the right leg down to the
        // body at y = 10.5; the open one stops at 7.5, which leaves a gap of 3 units.
        if (icon == Icon::Lock)
            shackle.lineTo(16, 10.5);
        p.addPath(shackle);
        p.addPath(polyline({{12, 14.5}, {12, 17}}));
        break;
    }
    case Icon::Building:
        p.addPath(polyline({{3, 21}, {21, 21}}));
        p.addPath(polyline({{5, 21}, {5, 4}, {14, 4}, {14, 21}}));
        p.addPath(polyline({{14, 9}, {19, 9}, {19, 21}}));
        // Three rows of two windows. Each is a stroke only half a unit long, which the wide round
        // pen turns into a dot.
        for (const qreal y : {8.0, 12.0, 16.0}) {
            p.addPath(polyline({{8, y}, {8.5, y}}));
            p.addPath(polyline({{10.5, y}, {11, y}}));
        }
        break;
    case Icon::AdminSettings:
        p.addPath(shield());
        p.addPath(circle({12, 9.8}, 2.2));
        p.moveTo(8.2, 16.2);
        p.cubicTo(9, 13.8, 15, 13.8, 15.8, 16.2);
        break;
    case Icon::MoreVertical:
        break; // dots, filled below
    }
    return p;
}

// Parts drawn filled rather than stroked.
QPainterPath fills(Icon icon)
{
    // Stays empty for icons without solid parts, and drawing an empty path paints nothing.
    QPainterPath p;
    if (icon == Icon::MoreVertical) {
        for (const qreal y : {5.0, 12.0, 19.0})
            p.addPath(circle({12, y}, 2));
    } else if (icon == Icon::WebPage) {
        // Two dots in the page's title bar: 6.75 is halfway between the frame's top at 4.5 and the
        // line at 9.
        p.addPath(circle({6, 6.75}, 0.9));
        p.addPath(circle({8.7, 6.75}, 0.9));
    }
    return p;
}

class VectorIconEngine final : public QIconEngine {
public:
    VectorIconEngine(Icon icon, QColor color)
        : m_icon(icon)
        , m_color(std::move(color))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = m_color;
        // Scales the colour's own alpha, so a colour at 0.5 fades to 0.19 and does not become
        // stronger.
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.38);
        paintIcon(*painter, rect, m_icon, color);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // Drawn at the device's resolution, not scaled up from a smaller pixmap.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        const QSize pixels = iconPixels(size, scale);
        QPixmap pixmap(pixels);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(), pixels), mode, state);
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QIconEngine* clone() const override { return new VectorIconEngine(m_icon, m_color); }

private:
    Icon m_icon;
    QColor m_color;
};

} // namespace

void paintIcon(QPainter& painter, const QRectF& box, Icon icon, const QColor& color)
{
    // The shorter side sets the scale, so the icon is never stretched: a box 48 wide and 24 high
    // gives a side of 24, a scale of 1 and an offset of 12 from the left.
    const qreal side = std::min(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving before scaling keeps the offset in the box's own units.
    painter.translate(box.center() - QPointF(side / 2, side / 2));
    painter.scale(side / grid, side / grid);
    // The pen is scaled with the grid: at a side of 48 its 2 units become 4 px.
    painter.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(strokes(icon));
    // Without a pen the solid parts keep their exact size; a stroke would make them wider.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(fills(icon));
    painter.restore();
}

QIcon makeIcon(Icon icon, const QColor& color)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new VectorIconEngine(icon, color));
}

// The match is exact and case-sensitive, so "Cart" gives the web page as well.
Icon iconFor(const QString& key)
{
    if (key == QLatin1String("cart"))
        return Icon::Cart;
    if (key == QLatin1String("3d"))
        return Icon::Cube;
    if (key == QLatin1String("architecture"))
        return Icon::Architecture;
    if (key == QLatin1String("people"))
        return Icon::People;
    return Icon::WebPage;
}

} // namespace zv
