/*
 * Lets Return and Enter press the button with the animated click and repaints it as the pointer
 * comes and goes, on top of what QAbstractButton already does.
 */
#include "views/controls/pressable.h"

#include <QKeyEvent>

namespace zv {

Pressable::Pressable(Qt::FocusPolicy focus, QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(focus);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt send the hover events that event() turns into repaints.
    setAttribute(Qt::WA_Hover);
}

void Pressable::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (isEnabled())
            animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

bool Pressable::event(QEvent* event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    return QAbstractButton::event(event);
}

} // namespace zv
