#include "views/controls/app_icon.h"

#include "platform/icon_pixels.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zv {

namespace {

// On a 512-unit square, as in packaging/zarvona-uz.svg.
constexpr qreal grid = 512;

class AppIconEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        paintAppIcon(*painter, rect);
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
    QIconEngine* clone() const override { return new AppIconEngine; }
};

} // namespace

void paintAppIcon(QPainter& painter, const QRectF& box)
{
    const qreal side = std::min(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the largest square that fits: a 100 by 60 box gives side 60 and an origin at (20,
    // 0). From here on coordinates are grid units, pen width included.
    painter.translate(box.center() - QPointF(side / 2, side / 2));
    painter.scale(side / grid, side / grid);

    QLinearGradient gradient(0, 0, grid, grid);
    gradient.setColorAt(0, QColor::fromRgba(0xFF3B82F6));
    gradient.setColorAt(1, QColor::fromRgba(0xFF1E3A8A));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(16, 16, 480, 480), 108, 108);

    QPainterPath letter;
    letter.moveTo(160, 168);
    letter.lineTo(352, 168);
    letter.lineTo(160, 344);
    letter.lineTo(352, 344);
    painter.setPen(QPen(Qt::white, 44, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(letter);
    painter.restore();
}

QIcon appIcon()
{
    // QIcon takes ownership of the engine.
    return QIcon(new AppIconEngine);
}

} // namespace zv
