/*
 * Paints a service's card by hand: a gradient band with an icon tile, the name on one line, and up
 * to two lines of description. forEntry() turns a catalogue entry into a card that keeps its own
 * texts, icon and colours. On each repaint paintEvent() asks descriptionLines() for the text
 * wrapped to the current width, and ends with paintCardFeedback(), which adds the pressed, hover
 * and focus looks to any button passed to it.
 */
#include "screens/browser/service_card.h"

#include "models/service_catalog.h"
#include "views/controls/icon_button.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace zv {

namespace {

constexpr int innerMargin = 12;
constexpr qreal descriptionLineHeight = 1.35;

} // namespace

QFont cardFont(const QFont& base, int pixels, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

void paintCardFeedback(QPainter& painter, const QAbstractButton& card, qreal radius)
{
    const QRectF box = card.rect();
    int alpha = 0;
    // Down wins over hover: a pressed card under the mouse gets 26 of 255, about a tenth black,
    // and not 10.
    if (card.isDown())
        alpha = 26;
    else if (card.underMouse())
        alpha = 10;
    if (alpha > 0) {
        QPainterPath shape;
        shape.addRoundedRect(box, radius, radius);
        painter.fillPath(shape, QColor(0, 0, 0, alpha));
    }
    if (showsKeyboardFocus(card))
        paintFocusRing(painter, box, radius);
}

ServiceCard::ServiceCard(QString name, QString description, QString iconKey, QColor startColour,
                         QColor endColour, QWidget* parent)
    : Pressable(Qt::StrongFocus, parent)
    , m_name(std::move(name))
    , m_description(std::move(description))
    , m_icon(iconFor(iconKey))
    , m_start(std::move(startColour))
    , m_end(std::move(endColour))
{
    setAccessibleName(m_name);
    setAccessibleDescription(m_description);
    setToolTip(m_description);
}

ServiceCard* ServiceCard::forEntry(const ServiceEntry& entry, QWidget* parent)
{
    auto* card =
        new ServiceCard(entry.name, entry.desc, entry.icon, catalogColor(entry.gradient_from),
                        catalogColor(entry.gradient_to), parent);
    card->setObjectName(QStringLiteral("card_") + entry.id);
    return card;
}

QStringList ServiceCard::descriptionLines() const
{
    // This must be the font paintEvent() draws the description with, or the lines would break and
    // elide at the wrong width.
    const QFont font = cardFont(this->font(), 12);
    const QFontMetricsF metrics(font);
    // A card 160 wide leaves 136 for the text; one narrower than its two margins gives 0, not a
    // negative width.
    const qreal width = std::max(0, this->width() - 2 * innerMargin);
    QTextLayout layout(m_description, font);
    layout.beginLayout();
    QStringList lines;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        // No text is left: a description that fits on one line gives a single entry.
        if (!line.isValid())
            break;
        // The width decides where the line breaks, so it is set before textLength() is read and
        // before the next line is created.
        line.setLineWidth(width);
        const int start = line.textStart();
        // simplified() turns line breaks in the remaining text into spaces, which keeps it on one
        // line.
        if (lines.size() == 1) {
            // The second line takes the rest, cut to fit.
            lines << metrics.elidedText(m_description.mid(start).simplified(), Qt::ElideRight,
                                        width);
            break;
        }
        lines << m_description.mid(start, line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void ServiceCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    // Rounds the band and the white body together; without the clip their square corners would
    // show outside the card's outline.
    painter.setClipPath(shape);
    painter.fillRect(box, Qt::white);

    const QRectF band(0, 0, box.width(), bandHeight);
    QLinearGradient gradient(band.topLeft(), band.bottomRight());
    gradient.setColorAt(0, m_start);
    gradient.setColorAt(1, m_end);
    painter.fillRect(band, gradient);
    const QRectF tile(band.center() - QPointF(23, 23), QSizeF(46, 46));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.2));
    painter.drawRoundedRect(tile, 13, 13);
    paintIcon(painter, QRectF(tile.center() - QPointF(12, 12), QSizeF(24, 24)), m_icon, Qt::white);

    const QFont nameFont = cardFont(font(), 15, QFont::DemiBold);
    const QFontMetricsF nameMetrics(nameFont);
    const qreal textWidth = box.width() - 2 * innerMargin;
    qreal y = bandHeight + innerMargin;
    painter.setFont(nameFont);
    painter.setPen(cardTitleColour);
    painter.drawText(QRectF(innerMargin, y, textWidth, nameMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(m_name, Qt::ElideRight, textWidth));
    y += nameMetrics.height() + 3;

    const QFont descriptionFont = cardFont(font(), 12);
    // 12 times 1.35 is 16.2, so the second line starts 16.2 below the first, whatever height the
    // font itself reports.
    const qreal lineHeight = 12 * descriptionLineHeight;
    painter.setFont(descriptionFont);
    painter.setPen(cardTextColour);
    for (const QString& line : descriptionLines()) {
        painter.drawText(QRectF(innerMargin, y, textWidth, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    // The feedback is drawn unclipped, so the rounded clip cannot cut into the focus ring.
    painter.setClipping(false);
    paintCardFeedback(painter, *this, cornerRadius);
}

} // namespace zv
