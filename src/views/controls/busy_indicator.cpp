/*
 * Shows a turning arc while the widget is visible. An endless animation supplies the angle and
 * each new value requests a repaint; showing and hiding start and stop it, so a hidden indicator
 * costs no work.
 */
#include "views/controls/busy_indicator.h"

#include <QPainter>

namespace zv {

BusyIndicator::BusyIndicator(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(40, 40);
    setAccessibleName(QStringLiteral("Yuklanmoqda"));
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(1000);
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void BusyIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_turn.start();
}

void BusyIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_turn.stop();
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 4, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise; the minus sign turns it
    // clockwise, so 90 degrees gives -1440.
    const int start = int(-m_turn.currentValue().toDouble() * 16);
    // The inset leaves room for the 4-pixel pen, half of which falls outside the arc's line.
    painter.drawArc(QRectF(rect()).adjusted(4, 4, -4, -4), start, 270 * 16);
}

} // namespace zv
