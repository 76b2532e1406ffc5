#include "views/controls/browser_progress_indicator.h"

#include "models/browser_model.h"

#include <QPainter>

#include <cmath>

namespace zv {

BrowserProgressIndicator::BrowserProgressIndicator(BrowserModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("progressIndicator"));
    setFixedHeight(barHeight);
    m_sweep.setInterval(sweepStepMs);
    connect(&m_sweep, &QTimer::timeout, this, [this] {
        m_sweepPhase = std::fmod(m_sweepPhase + double(sweepStepMs) / sweepPeriodMs, 1.0);
        update();
    });
    // The bar follows the current tab, and that tab's own notifications.
    connect(&m_model, &BrowserModel::currentTabChanged, this,
            &BrowserProgressIndicator::followCurrentTab);
    followCurrentTab();
}

void BrowserProgressIndicator::followCurrentTab()
{
    WebViewModel* current = m_model.currentTab();
    if (current != m_tab) {
        if (m_tab)
            disconnect(m_tab, nullptr, this, nullptr);
        m_tab = current;
        if (m_tab)
            connect(m_tab, &WebViewModel::changed, this, &BrowserProgressIndicator::refresh);
    }
    refresh();
}

void BrowserProgressIndicator::refresh()
{
    State state = State::Empty;
    double value = 0.0;
    if (m_tab && m_tab->isLoading()) {
        const double progress = m_tab->progress();
        if (std::isnan(progress) || progress <= 0.0) {
            state = State::Indeterminate;
        } else {
            state = State::Determinate;
            value = std::min(progress, 1.0);
        }
    }
    // Painted only when what it shows has moved by a step a user can see: each
    // repaint composes the whole window again, page included.
    const bool visibleChange = state != m_state || std::abs(value - m_value) >= 0.05
                               || (state == State::Determinate && value >= 1.0);
    m_state = state;
    if (visibleChange)
        m_value = value;
    sweepWhileShown();
    if (visibleChange)
        update();
}

void BrowserProgressIndicator::sweepWhileShown()
{
    // Nothing moves while nobody can see it.
    if (m_state == State::Indeterminate && isVisible()) {
        if (!m_sweep.isActive())
            m_sweep.start();
    } else {
        m_sweep.stop();
    }
}

void BrowserProgressIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    sweepWhileShown();
}

void BrowserProgressIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    sweepWhileShown();
}

void BrowserProgressIndicator::paintEvent(QPaintEvent*)
{
    if (m_state == State::Empty)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), trackColor);
    if (m_state == State::Determinate) {
        painter.fillRect(QRectF(0, 0, width() * m_value, height()), barColor);
        return;
    }
    // A segment a third of the width sweeping from left to right.
    const double segment = width() / 3.0;
    const double x = m_sweepPhase * (width() + segment) - segment;
    painter.fillRect(QRectF(x, 0, segment, height()), barColor);
}

} // namespace zv
