/*
 * Turns a press of the left button into tapDown, ended by either tapUp or tapCancel, with m_held
 * marking the time between. The handlers change m_held before they emit, so a press ends only
 * once.
 */
#include "views/controls/reload_control.h"

#include <QMouseEvent>

namespace zv {

ReloadControl::ReloadControl(QWidget* parent)
    : IconButton(Icon::Reload, 17, QColor::fromRgba(0xFF333333), parent)
{
    setHighlight(Highlight::None);
}

void ReloadControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_held) {
        event->ignore();
        return;
    }
    m_held = true;
    update();
    emit tapDown();
}

void ReloadControl::mouseMoveEvent(QMouseEvent* event)
{
    // Leaving the control ends the press for good: coming back with the button still down does
    // nothing, as m_held is already false.
    if (m_held && !rect().contains(event->position().toPoint()))
        cancel();
}

void ReloadControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_held)
        return;
    m_held = false;
    update();
    emit tapUp();
}

void ReloadControl::changeEvent(QEvent* event)
{
    IconButton::changeEvent(event);
    // A disabled widget gets no mouse release, so a held press has to end here.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        cancel();
}

void ReloadControl::hideEvent(QHideEvent* event)
{
    IconButton::hideEvent(event);
    cancel();
}

void ReloadControl::cancel()
{
    if (!m_held)
        return;
    m_held = false;
    update();
    emit tapCancel();
}

} // namespace zv
