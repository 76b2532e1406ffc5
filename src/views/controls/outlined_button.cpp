/*
 * Paints a text button with a thin border, an optional icon before the text, and a tint while
 * hovered or pressed. sizeHint() and paintEvent() measure the text with the same labelFont(), so
 * the content fits the size asked for.
 */
#include "views/controls/outlined_button.h"

#include "views/controls/icon_button.h"

#include <QPainter>

namespace zv {

namespace {

const QColor textColor = QColor::fromRgba(0xFF6B7280);
constexpr int glyphSize = 16;
constexpr int iconGap = 8;
constexpr qreal radius = 10;

} // namespace

OutlinedButton::OutlinedButton(const QString& text, std::optional<Icon> icon, QWidget* parent)
    : Pressable(Qt::StrongFocus, parent)
    , m_icon(icon)
{
    setText(text);
}

QFont OutlinedButton::labelFont() const
{
    QFont font = this->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    return font;
}

QSize OutlinedButton::sizeHint() const
{
    const int textWidth = QFontMetrics(labelFont()).horizontalAdvance(text());
    const int iconWidth = m_icon ? glyphSize + iconGap : 0;
    // With an icon and a text 60 px wide this is 20 + 24 + 60 + 20 = 124.
    return {20 + iconWidth + textWidth + 20, 40};
}

void OutlinedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half of the 1.5 px pen lies outside its path, so the inset of 0.75 keeps the border within
    // the widget.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QColor fill = Qt::transparent;
    if (isDown())
        fill = QColor(0, 0, 0, 20);
    else if (underMouse())
        fill = QColor(0, 0, 0, 8);
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.08), 1.5));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);

    const QFont font = labelFont();
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    const int contentWidth = (m_icon ? glyphSize + iconGap : 0) + textWidth;
    // Icon and text are centred as one group: 84 px of content in a button 160 wide starts at 38.
    qreal x = (width() - contentWidth) / 2.0;
    if (m_icon) {
        paintIcon(painter, QRectF(x, (height() - glyphSize) / 2.0, glyphSize, glyphSize), *m_icon,
                  textColor);
        x += glyphSize + iconGap;
    }
    painter.setFont(font);
    painter.setPen(textColor);
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, rect(), radius);
}

} // namespace zv
