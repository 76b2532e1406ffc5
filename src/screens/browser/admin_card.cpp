/*
 * Paints the whole card by hand in one paint event, placing everything from the current width and
 * height, while the Pressable base supplies the interaction. The painted words are not widgets, so
 * the constructor repeats them as accessible name and description; a change to one needs the
 * other.
 */
#include "screens/browser/admin_card.h"

#include "screens/browser/service_card.h"
#include "views/controls/icons.h"

#include <QPainter>

namespace zv {

AdminCard::AdminCard(QWidget* parent)
    : Pressable(Qt::StrongFocus, parent)
{
    setObjectName(QStringLiteral("adminCard"));
    setAccessibleName(QStringLiteral("Admin Panel"));
    setAccessibleDescription(QStringLiteral("Tizim boshqaruvi va sozlamalar"));
}

QSize AdminCard::sizeHint() const
{
    // The 44-pixel tile with 14 above and below gives a height of 72.
    return {300, 44 + 2 * 14};
}

void AdminCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on whole pixels, where antialiasing would
    // otherwise smear it over two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.06), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(box, 14, 14);

    const QRectF tile(14, (height() - 44) / 2.0, 44, 44);
    QLinearGradient gradient(tile.topLeft(), tile.bottomRight());
    gradient.setColorAt(0, QColor::fromRgba(0xFFEF4444));
    gradient.setColorAt(1, QColor::fromRgba(0xFFB91C1C));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(tile, 12, 12);
    paintIcon(painter, QRectF(tile.center() - QPointF(11, 11), QSizeF(22, 22)), Icon::Shield,
              Qt::white);

    const qreal textLeft = tile.right() + 14;
    // Chevron width plus right margin: at width 300 it starts at 272, and the text runs from 72 to
    // there.
    const qreal chevronLeft = width() - 14 - 14;
    const QFont title = cardFont(font(), 15, QFont::DemiBold);
    const QFont subtitle = cardFont(font(), 12);
    const qreal titleHeight = QFontMetricsF(title).height();
    const qreal subtitleHeight = QFontMetricsF(subtitle).height();
    // Centres both lines and their 2-pixel gap as one block.
    qreal y = (height() - titleHeight - 2 - subtitleHeight) / 2;
    painter.setFont(title);
    painter.setPen(cardTitleColour);
    painter.drawText(QRectF(textLeft, y, chevronLeft - textLeft, titleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Admin Panel"));
    y += titleHeight + 2;
    painter.setFont(subtitle);
    painter.setPen(cardTextColour);
    painter.drawText(QRectF(textLeft, y, chevronLeft - textLeft, subtitleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Tizim boshqaruvi va sozlamalar"));
    paintIcon(painter, QRectF(chevronLeft, (height() - 14) / 2.0, 14, 14), Icon::ChevronRight,
              QColor::fromRgba(0xFF9CA3AF));
    // Painted last, over the finished card, with the card's own corner radius.
    paintCardFeedback(painter, *this, 14);
}

} // namespace zv
