/*
 * Makes a flat push button whose style sheet takes the text colour from the caller, or leaves it
 * to the theme when the colour is invalid.
 */
#include "views/controls/text_button.h"

#include <QPushButton>

namespace zv {

QPushButton* makeTextButton(const QString& label, const QColor& color, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    button->setFlat(true);
    // Return presses the button that has the focus.
    button->setAutoDefault(true);
    button->setCursor(Qt::PointingHandCursor);
    // HexArgb keeps the alpha: opaque red puts "color: #ffff0000; " in front of the font weight.
    const QString colour = color.isValid()
                               ? QStringLiteral("color: %1; ").arg(color.name(QColor::HexArgb))
                               : QString();
    button->setStyleSheet(
        QStringLiteral("QPushButton { %1font-weight: 600; padding: 8px 14px; }").arg(colour));
    return button;
}

} // namespace zv
